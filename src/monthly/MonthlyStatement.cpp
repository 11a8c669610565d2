#include "monthly/MonthlyStatement.h"
#include "data/Regional.h"
#include "data/SqlFunctions.h"
#include "data/SqlValue.h"
#include "monthly/SqliteRows.h"
#include <algorithm>
#include <numeric>

namespace {

// A database without the configuration table reads as one without the row: the
// statement still opens (with no configured hours) and only the table's own
// dataset reports the missing table.
QVariant readMonthlyHours(Connection& c) {
    SqliteRows table(c, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'configuration' COLLATE NOCASE");
    if (!table.next()) return QVariant();
    SqliteRows q(c, "SELECT HeuresMensuelles FROM configuration WHERE ID = 1");
    return q.next() ? q.realValue(0) : QVariant();
}

// Null first, then the database's text order.
int compareNullable(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    return SqlValue::compareText(StatementEmployees::text(a), StatementEmployees::text(b));
}

} // namespace

const QList<FieldDef>& MonthlyStatement::fields() {
    static const QList<FieldDef> defs = [] {
        QList<FieldDef> f;
        auto add = [&](const QString& name, FieldType type) { f.push_back(FieldDef{name, type, false}); };
        for (const char* n : {"MATRICULE", "NOM", "PRENOM", "REGIME", "CENTRE_DE_FRAIS", "LIBELLE_CF", "ParamMonth", "ParamYear"})
            add(QString::fromLatin1(n), FieldType::String);
        for (int d = 1; d <= 31; ++d) add(QStringLiteral("IsWeekend%1").arg(d), FieldType::Integer);
        add(QStringLiteral("ParamPT"), FieldType::String);
        for (int d = 1; d <= 31; ++d) add(QStringLiteral("J%1").arg(d), FieldType::String);
        for (const char* n : {"Total_Jours", "Total_Heures", "Total_General_Jours", "Total_General_Heures",
                              "Heures_Mensuelles_Config", "Heures_Reelles_Travaillees", "Taux_Presence_Pourcentage"})
            add(QString::fromLatin1(n), FieldType::Float);
        add(QStringLiteral("PANIER_TRANSPORT"), FieldType::String);
        add(QStringLiteral("PANIER_RESTANT"), FieldType::Float);
        add(QStringLiteral("BLOCK"), FieldType::Boolean);
        return f;
    }();
    return defs;
}

QVariant MonthlyStatement::monthName(int month) {
    static const char* const names[] = {"Janvier", "Février", "Mars", "Avril", "Mai", "Juin", "Juillet",
                                        "Août", "Septembre", "Octobre", "Novembre", "Décembre"};
    if (month < 1 || month > 12) return QVariant();
    return QString::fromUtf8(names[month - 1]);
}

QString MonthlyStatement::numberText(double value, QChar decimalSeparator) {
    return SqlValue::shortestNumber(value, decimalSeparator);
}

MonthlyStatement MonthlyStatement::compute(Connection& c, int month, int year, std::optional<double> allowance) {
    MonthlyStatement s;
    s.m_month = month;
    s.m_year = year;
    s.m_allowance = allowance;
    s.m_decimalSeparator = Regional::decimalSeparator();
    for (int d = 1; d <= 31; ++d) {
        // Days past the month's end roll over into the next month, as DATESERIAL does.
        const QDate date = SqlFunctions::dateSerial(year, month, d);
        const int wd = date.isValid() ? SqlFunctions::weekday(date) : 0;
        s.m_weekend[size_t(d - 1)] = wd == 6 || wd == 7 ? 1 : 0;
    }
    s.m_monthlyHours = readMonthlyHours(c);
    s.m_natures = AbsenceNatures::load(c);
    s.m_employees = StatementEmployees::load(c);

    const auto& employees = s.m_employees.all();
    std::vector<int> rowOf(employees.size(), -1);
    for (size_t i = 0; i < employees.size(); ++i) {
        if (employees[i].blocked) continue;
        rowOf[i] = int(s.m_rows.size());
        Row r;
        r.employee = int(i);
        r.dayAbsence.fill(-1);
        s.m_rows.push_back(r);
    }
    MonthAbsences::read(c, month, year, s.m_natures, [&](const char* matricule, int bytes, const MonthAbsence& a) {
        const int e = s.m_employees.findUtf8(matricule, bytes);
        if (e >= 0 && rowOf[size_t(e)] >= 0) s.addAbsence(s.m_rows[size_t(rowOf[size_t(e)])], a);
    });
    s.sortRows();
    return s;
}

void MonthlyStatement::addAbsence(Row& row, const MonthAbsence& a) {
    row.hasAbsence = true;
    // Several absences on one day: the cell shows the first one entered.
    qint32& cell = row.dayAbsence[size_t(a.day - 1)];
    if (cell < 0 || m_absences[size_t(cell)].id > a.id) {
        cell = qint32(m_absences.size());
        m_absences.push_back(a);
    }
    if (a.nature < 0) return;
    const AbsenceNature& n = m_natures.at(a.nature);
    if (!n.realAbsence) return;
    const double amount = a.amount.value_or(0.0);
    if (n.unitKind == AbsenceNature::Unit::Days) row.realDays += amount;
    else if (n.unitKind == AbsenceNature::Unit::Hours) row.realHours += amount;
    if (n.countsAgainstAllowance(a.amount)) ++row.allowanceDeductions;
}

void MonthlyStatement::sortRows() {
    // Cost centre (null first), then surname; the matricule keeps equal rows in a fixed order.
    std::vector<int> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [this](int x, int y) {
        const StatementEmployee& a = m_employees.at(m_rows[size_t(x)].employee);
        const StatementEmployee& b = m_employees.at(m_rows[size_t(y)].employee);
        int c = compareNullable(a.centre, b.centre);
        if (c == 0) c = compareNullable(a.nom, b.nom);
        if (c == 0) c = compareNullable(a.matricule, b.matricule);
        return c < 0;
    });
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    for (int i : order) sorted.push_back(m_rows[size_t(i)]);
    m_rows = std::move(sorted);
}

QVariant MonthlyStatement::dayCell(const Row& r, int day) const {
    const qint32 index = r.dayAbsence[size_t(day - 1)];
    if (index < 0) return QVariant();
    const MonthAbsence& a = m_absences[size_t(index)];
    if (a.nature < 0) return QStringLiteral("8");
    const AbsenceNature& n = m_natures.at(a.nature);
    switch (n.unitKind) {
    case AbsenceNature::Unit::Hours:
        // The hours worked that day.
        return a.amount ? QVariant(numberText(HoursPerDay - *a.amount, m_decimalSeparator)) : QVariant();
    case AbsenceNature::Unit::Days:
        return QString(n.code + QStringLiteral(" (") + (a.amount ? numberText(*a.amount, m_decimalSeparator) : QString()) +
                       QLatin1Char(')'));
    case AbsenceNature::Unit::Other:
        break;
    }
    return QStringLiteral("8");
}

std::vector<QVariant> MonthlyStatement::values(const Row& r) const {
    std::vector<QVariant> v;
    v.reserve(size_t(fields().size()));
    const StatementEmployee& e = employee(r);
    v.insert(v.end(), {e.matricule, e.nom, e.prenom, e.regime, e.centre, e.libelleCf, monthName(m_month),
                       QString::number(m_year)});
    for (int d = 1; d <= 31; ++d) v.emplace_back(qlonglong(m_weekend[size_t(d - 1)]));
    const QVariant allowanceText = m_allowance ? QVariant(numberText(*m_allowance, m_decimalSeparator)) : QVariant();
    v.push_back(allowanceText);
    for (int d = 1; d <= 31; ++d) v.push_back(dayCell(r, d));

    // No absence at all in the month: null totals; absences that are none of them real: 0.
    const auto total = [&](double x) { return r.hasAbsence ? QVariant(x) : QVariant(); };
    const double absentHours = r.realDays * HoursPerDay + r.realHours;
    v.push_back(total(r.realDays));
    v.push_back(total(r.realHours));
    v.push_back(total(r.realDays + r.realHours / HoursPerDay));
    v.push_back(total(absentHours));

    const bool hasHours = !m_monthlyHours.isNull();
    const double h = m_monthlyHours.toDouble();
    v.push_back(m_monthlyHours);
    v.push_back(hasHours ? QVariant(h - absentHours) : QVariant());
    v.push_back(hasHours && h > 0 ? (h - absentHours) / h * 100.0 : 0.0);
    v.push_back(allowanceText);
    v.push_back(m_allowance ? QVariant(*m_allowance - r.allowanceDeductions) : QVariant());
    v.push_back(e.block);
    return v;
}
