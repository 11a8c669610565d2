#include "monthly/MonthlyStatement.h"
#include "data/Regional.h"
#include "data/SqlFunctions.h"
#include "data/SqlValue.h"
#include "data/Connection.h"
#include "data/RowReader.h"
#include <algorithm>
#include <cstring>

namespace {

// A database without the configuration table reads as one without the row: the
// statement still opens (with no configured hours) and only the table's own
// dataset reports the missing table.
QVariant readMonthlyHours(Connection& c) {
    if (!c.hasTable(QStringLiteral("configuration"))) return QVariant();
    RowReader q(c, "SELECT HeuresMensuelles FROM configuration WHERE ID = 1");
    return q.next() ? q.realValue(0) : QVariant();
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
    s.m_monthName = monthName(month);
    s.m_yearText = QString::number(year);
    if (allowance) s.m_allowanceText = numberText(*allowance, s.m_decimalSeparator);
    for (int d = 1; d <= 31; ++d) {
        // Days past the month's end roll over into the next month, as DATESERIAL does.
        const QDate date = SqlFunctions::dateSerial(year, month, d);
        const int wd = date.isValid() ? SqlFunctions::weekday(date) : 0;
        s.m_weekend[size_t(d - 1)] = wd == 6 || wd == 7 ? 1 : 0;
    }
    s.m_monthlyHours = readMonthlyHours(c);
    s.m_natures = AbsenceNatures::load(c);
    s.m_employees = StatementEmployees::load(c);

    // Rows are laid out in statement order before the absences are added.
    const std::vector<int> order = s.statementOrder();
    std::vector<int> rowOf(size_t(s.m_employees.size()), -1);
    s.m_rows.resize(order.size());
    for (size_t k = 0; k < order.size(); ++k) {
        rowOf[size_t(order[k])] = int(k);
        s.m_rows[k].employee = order[k];
    }
    s.addMonthAbsences(c, rowOf);
    return s;
}

void MonthlyStatement::addMonthAbsences(Connection& c, const std::vector<int>& rowOf) {
    // Each absence goes through three steps, one absence apart: its employee's slot
    // is requested from memory, then looked up (and the statement row requested),
    // then added. The waits for memory overlap the reading of the next absences.
    struct Pending {
        MonthAbsence absence;
        std::string matricule;
        bool isNull = true;
        size_t hash = 0;
        int row = -1;
    };
    std::array<Pending, 3> ring;
    auto resolve = [&](Pending& p) {
        const int e = m_employees.find(p.matricule, p.isNull, p.hash);
        p.row = e >= 0 ? rowOf[size_t(e)] : -1;   // blocked employees have no row
        if (p.row < 0) return;
        const char* row = reinterpret_cast<const char*>(&m_rows[size_t(p.row)]);
        for (size_t line = 0; line < sizeof(Row); line += 64) __builtin_prefetch(row + line);
    };
    auto add = [&](const Pending& p) {
        if (p.row >= 0) addAbsence(m_rows[size_t(p.row)], p.absence);
    };
    MonthAbsences absences(c, m_month, m_year, m_natures);
    size_t count = 0;
    for (;; ++count) {
        Pending& p = ring[count % 3];
        std::string_view matricule;
        if (!absences.next(p.absence, matricule, p.isNull)) break;
        p.matricule.assign(matricule);
        p.hash = StatementEmployees::matriculeHash(p.matricule);
        m_employees.prefetch(p.hash);
        if (count >= 1) resolve(ring[(count - 1) % 3]);
        if (count >= 2) add(ring[(count - 2) % 3]);
    }
    if (count >= 2) add(ring[(count - 2) % 3]);
    if (count >= 1) {
        resolve(ring[(count - 1) % 3]);
        add(ring[(count - 1) % 3]);
    }
}

void MonthlyStatement::addAbsence(Row& row, const MonthAbsence& a) {
    row.hasAbsence = true;
    CellAbsence cell;
    cell.id = a.id;
    cell.nature = a.nature;
    cell.day = quint8(a.day);
    cell.hasAmount = a.amount.has_value();
    cell.amount = a.amount.value_or(0.0);
    row.cells.add(cell, m_overflow);
    if (a.nature < 0) return;
    const AbsenceNature& n = m_natures.at(a.nature);
    if (!n.realAbsence) return;
    const double amount = a.amount.value_or(0.0);
    if (n.unitKind == AbsenceNature::Unit::Days) row.realDays += amount;
    else if (n.unitKind == AbsenceNature::Unit::Hours) row.realHours += amount;
    if (n.countsAgainstAllowance(a.amount)) ++row.allowanceDeductions;
}

namespace {

// A matricule of at most eight letters, digits or blanks, folded to lower case and
// packed into a number that sorts as the collation orders such texts; 0 otherwise.
quint64 packedMatricule(std::string_view m) {
    if (m.empty() || m.size() > 8) return 0;
    quint64 packed = 0;
    for (size_t i = 0; i < 8; ++i) {
        unsigned char ch = i < m.size() ? static_cast<unsigned char>(m[i]) : 0;
        if (i < m.size()) {
            if (ch >= 'A' && ch <= 'Z') ch = static_cast<unsigned char>(ch + 32);
            else if (!((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == ' ')) return 0;
        }
        packed = packed << 8 | ch;
    }
    return packed;
}

} // namespace

std::vector<int> MonthlyStatement::statementOrder() const {
    // Employees who are not blocked, by cost centre (null first), then surname, in
    // the database's text order; the matricule keeps rows equal on both in a fixed order.
    struct Key {
        int centre, surname;
        quint64 packed;
        std::string_view matricule;
        int employee;
    };
    const std::vector<int> centre = m_employees.centreRanks(), surname = m_employees.surnameRanks();
    std::vector<Key> keys;
    keys.reserve(size_t(m_employees.size()));
    for (int i = 0; i < m_employees.size(); ++i) {
        if (m_employees.blocked(i)) continue;
        const std::string_view m = m_employees.utf8(i, StatementEmployees::Matricule);
        keys.push_back({centre[size_t(i)], surname[size_t(i)], packedMatricule(m), m, i});
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.centre != b.centre) return a.centre < b.centre;
        if (a.surname != b.surname) return a.surname < b.surname;
        if (a.packed && b.packed) return a.packed < b.packed;
        return SqlValue::compareUtf8(a.matricule.data(), int(a.matricule.size()), b.matricule.data(),
                                     int(b.matricule.size())) < 0;
    });
    std::vector<int> order;
    order.reserve(keys.size());
    for (const Key& k : keys) order.push_back(k.employee);
    return order;
}

QVariant MonthlyStatement::dayCell(const Row& r, int day) const {
    if (!r.cells.has(day)) return QVariant();
    const CellAbsence& a = r.cells.at(day, m_overflow);
    // An hours absence without an amount leaves the hours worked unknown.
    if (a.nature >= 0 && m_natures.at(a.nature).unitKind == AbsenceNature::Unit::Hours && !a.hasAmount) return QVariant();
    quint64 bits = 0;
    if (a.hasAmount) std::memcpy(&bits, &a.amount, sizeof bits);
    const CellKey key{a.nature, a.hasAmount, bits};
    auto it = m_cellTexts.find(key);
    if (it == m_cellTexts.end()) it = m_cellTexts.emplace(key, cellText(a)).first;
    return it->second;
}

QString MonthlyStatement::cellText(const CellAbsence& a) const {
    if (a.nature < 0) return QStringLiteral("8");
    const AbsenceNature& n = m_natures.at(a.nature);
    switch (n.unitKind) {
    case AbsenceNature::Unit::Hours:
        return numberText(HoursPerDay - a.amount, m_decimalSeparator);   // the hours worked that day
    case AbsenceNature::Unit::Days: {
        QString text;
        text.reserve(n.code.size() + 12);
        text += n.code;
        text += QLatin1String(" (");
        if (a.hasAmount) text += numberText(a.amount, m_decimalSeparator);
        text += QLatin1Char(')');
        return text;
    }
    case AbsenceNature::Unit::Other:
        break;
    }
    return QStringLiteral("8");
}

std::vector<QVariant> MonthlyStatement::values(const Row& r) const {
    std::vector<QVariant> v;
    v.reserve(size_t(fields().size()));
    const StatementEmployees& e = m_employees;
    const int i = r.employee;
    v.insert(v.end(), {e.value(i, StatementEmployees::Matricule), e.value(i, StatementEmployees::Nom),
                       e.value(i, StatementEmployees::Prenom), e.value(i, StatementEmployees::Regime),
                       e.value(i, StatementEmployees::Centre), e.centreLabel(i), m_monthName, m_yearText});
    for (int d = 1; d <= 31; ++d) v.emplace_back(qlonglong(m_weekend[size_t(d - 1)]));
    v.push_back(m_allowanceText);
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
    v.push_back(m_allowanceText);
    v.push_back(m_allowance ? QVariant(*m_allowance - r.allowanceDeductions) : QVariant());
    v.push_back(e.block(i));
    return v;
}
