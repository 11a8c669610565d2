#include "monthly/MonthlyStatement.h"
#include "data/Regional.h"
#include "data/SqlFunctions.h"
#include "data/SqlValue.h"
#include "data/Connection.h"
#include "data/RowReader.h"
#include "monthly/Prefetch.h"
#include <algorithm>
#include <bit>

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

namespace {

// An absence on its way through the three steps of MonthlyStatement::addMonthAbsences.
struct PendingAbsence {
    MonthAbsence absence;
    std::string matricule;   // a copy: the reader's text lasts until its next row only
    bool matriculeIsNull = true;
    size_t hash = 0;
    int row = -1;            // the statement row it goes to, -1 for none
};

// The last three absences read, the newest at step 0: a ring, so no absence is copied
// from one step to the next.
class AbsencePipeline {
public:
    PendingAbsence& step(size_t stepsAgo) { return m_ring[(m_read - stepsAgo) % m_ring.size()]; }
    bool holds(size_t stepsAgo) const { return m_read >= stepsAgo; }
    PendingAbsence& next() { return m_ring[++m_read % m_ring.size()]; }

private:
    std::array<PendingAbsence, 3> m_ring;
    size_t m_read = size_t(-1);   // how many have been read, less one
};

} // namespace

void MonthlyStatement::addMonthAbsences(Connection& c, const std::vector<int>& rowOf) {
    // An absence's employee lies anywhere in the look-up table and its row anywhere in the
    // statement: going to memory for each, one after the other, would wait twice per
    // absence. So each absence goes through three steps, one absence apart, and each
    // step asks the memory for what the next step will touch; the waits overlap the
    // reading and handling of the next absences.
    const auto requestEmployee = [&](PendingAbsence& p) {
        p.hash = StatementEmployees::matriculeHash(p.matricule);
        m_employees.prefetch(p.hash);
    };
    const auto findRowAndRequestIt = [&](PendingAbsence& p) {
        const int e = m_employees.find(p.matricule, p.matriculeIsNull, p.hash);
        p.row = e >= 0 ? rowOf[size_t(e)] : -1;   // blocked employees have no row
        if (p.row >= 0) prefetch(&m_rows[size_t(p.row)], sizeof(Row));
    };
    const auto addToRow = [&](const PendingAbsence& p) {
        if (p.row >= 0) addAbsence(m_rows[size_t(p.row)], p.absence);
    };

    MonthAbsences absences(c, m_month, m_year, m_natures);
    AbsencePipeline pipeline;
    for (;;) {
        PendingAbsence& read = pipeline.next();
        std::string_view matricule;
        if (!absences.next(read.absence, matricule, read.matriculeIsNull)) break;
        read.matricule.assign(matricule);
        requestEmployee(read);
        if (pipeline.holds(1)) findRowAndRequestIt(pipeline.step(1));
        if (pipeline.holds(2)) addToRow(pipeline.step(2));
    }
    // The last two absences read are still on their way.
    if (pipeline.holds(2)) addToRow(pipeline.step(2));
    if (pipeline.holds(1)) {
        findRowAndRequestIt(pipeline.step(1));
        addToRow(pipeline.step(1));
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

// Most matricules are short plain texts ("1042", "A17"). Compared through the
// collation, every one of the sort's million comparisons at 50,000 employees would
// decode UTF-8; such a matricule is instead turned once into a number that orders as
// the collation orders it, and two of them compare as two numbers.
class ShortMatriculeKey {
public:
    // 0 for a matricule that is not one: empty, longer than kLength, or holding anything
    // but letters, digits and blanks (those the collation orders as their lower-case bytes).
    static quint64 of(std::string_view matricule) {
        if (matricule.empty() || matricule.size() > kLength) return 0;
        quint64 key = 0;
        for (size_t i = 0; i < kLength; ++i) {
            unsigned char ch = 0;   // a shorter text sorts first: its missing characters are zero bytes
            if (i < matricule.size()) {
                const std::optional<unsigned char> plain = folded(matricule[i]);
                if (!plain) return 0;
                ch = *plain;
            }
            key = appendByte(key, ch);
        }
        return key;
    }

private:
    static constexpr size_t kLength = sizeof(quint64);   // one byte a character

    static std::optional<unsigned char> folded(char c) {
        const auto ch = static_cast<unsigned char>(c);
        if (ch >= 'A' && ch <= 'Z') return static_cast<unsigned char>(ch - 'A' + 'a');
        if ((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == ' ') return ch;
        return std::nullopt;
    }
    // The characters read so far stay the most significant: the first decides first.
    static quint64 appendByte(quint64 key, unsigned char ch) { return key << 8 | ch; }
};

} // namespace

std::vector<int> MonthlyStatement::statementOrder() const {
    // Employees who are not blocked, by cost centre (null first), then surname, in
    // the database's text order; the matricule keeps rows equal on both in a fixed order.
    struct Key {
        int centre, surname;
        quint64 shortMatricule;   // ShortMatriculeKey, 0 when the matricule has none
        std::string_view matricule;
        int employee;
    };
    const std::vector<int> centre = m_employees.centreRanks(), surname = m_employees.surnameRanks();
    std::vector<Key> keys;
    keys.reserve(size_t(m_employees.size()));
    for (int i = 0; i < m_employees.size(); ++i) {
        if (m_employees.blocked(i)) continue;
        const std::string_view m = m_employees.utf8(i, StatementEmployees::Matricule);
        keys.push_back({centre[size_t(i)], surname[size_t(i)], ShortMatriculeKey::of(m), m, i});
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.centre != b.centre) return a.centre < b.centre;
        if (a.surname != b.surname) return a.surname < b.surname;
        if (a.shortMatricule && b.shortMatricule) return a.shortMatricule < b.shortMatricule;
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
    const CellKey key{a.nature, a.hasAmount, a.hasAmount ? std::bit_cast<quint64>(a.amount) : 0};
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
