/*
 * Reads one employee's history in a few statements: the register row first (none gives nullopt),
 * then absences summed by year, month and nature code, the natures those absences name, leave
 * periods from the leave ledger, and mission orders. Year totals are rebuilt in memory from the
 * sorted months rather than queried. Every code comparison and sort goes through
 * SqlValue::compareText, so codes match and order the same way in each step.
 */
#include "leave/EmployeeHistory.h"
#include "data/Connection.h"
#include "data/SqlQuery.h"
#include "data/SqlValue.h"
#include "leave/LeaveLedger.h"
#include "leave/LeaveSettingsStore.h"
#include <algorithm>

namespace {
// NULL gives an invalid QDate. Other values go through their text form and are parsed, keeping
// only the date part of a date-time.
QDate dateOf(const QVariant& v) {
    if (v.isNull()) return {};
    return SqlValue::parseDateTime(SqlValue::dateTimeText(v)).date();
}

// Orders by year, then month, then code. Year totals have month 0 and only one month per year, so
// the same order sorts them by year and code.
bool before(const EmployeeHistory::Total& a, const EmployeeHistory::Total& b) {
    if (a.year != b.year) return a.year < b.year;
    if (a.month != b.month) return a.month < b.month;
    return SqlValue::compareText(a.code, b.code) < 0;
}

// For example 2019 gives "2019-01-01 00:00:00"; the year is zero-padded to four digits.
QString fromText(int fromYear) { return QStringLiteral("%1-01-01 00:00:00").arg(fromYear, 4, 10, QLatin1Char('0')); }
}

// A linear search. An unknown code returns a shared default Nature with an empty code and label,
// counted in days; load relies on that empty code to find codes with no nature.
const EmployeeHistory::Nature& EmployeeHistory::nature(const QString& code) const {
    for (const Nature& n : natures)
        if (SqlValue::compareText(n.code, code) == 0) return n;
    static const Nature none;
    return none;
}

// Each month is merged into the entry with the same year and code, with month 0 and summed total
// and count. For example (2023,1,"CM",2 days,1) and (2023,3,"CM",1.5,2) give (2023,0,"CM",3.5,3).
std::vector<EmployeeHistory::Total> EmployeeHistory::yearTotals(const std::vector<Total>& months) {
    std::vector<Total> years;
    for (const Total& m : months) {
        auto it = std::find_if(years.begin(), years.end(),
                               [&](const Total& y) { return y.year == m.year && SqlValue::compareText(y.code, m.code) == 0; });
        if (it == years.end()) years.push_back({m.year, 0, m.code, m.total, m.count});
        else it->total += m.total, it->count += m.count;
    }
    std::sort(years.begin(), years.end(), before);
    return years;
}

std::optional<EmployeeHistory> EmployeeHistory::load(Connection& c, const QString& matricule, int fromYear, const QDate& asOf) {
    EmployeeHistory h;
    {
        SqlQuery q(c, QStringLiteral("SELECT S.MATRICULE, S.NOM, S.PRENOM, S.NOM_A, S.PRENOM_A, F.LIBELLE_FO, F.LIBELLE_FO_A, "
                                     "S.DATE_ENTREE, S.DATE_SORTIE FROM SALARIES S LEFT JOIN FONCTIONS F ON F.CODE_FO = S.FONCTION "
                                     "WHERE S.MATRICULE = :M"));
        q.bind(QStringLiteral("M"), matricule);
        // With no such employee, nothing else is read.
        if (!q.next()) return std::nullopt;
        h.employee = {q.textValue(0), q.textValue(1), q.textValue(2), q.textValue(3), q.textValue(4), q.textValue(5),
                      q.textValue(6), dateOf(q.value(7)), dateOf(q.value(8))};
    }
    // The date clause and the binding of :F are both added only when fromYear > 0, so the
    // parameter never appears unbound.
    const QString since = fromYear > 0 ? QStringLiteral(" AND A.[DATE] >= :F") : QString();
    {
        SqlQuery q(c, QStringLiteral("SELECT YEAR(A.[DATE]), MONTH(A.[DATE]), A.CODE_NA, SUM(A.ABS), COUNT(*) FROM ABSSENCES A "
                                     "WHERE A.MATRICULE_SA = :M AND A.[DATE] IS NOT NULL%1 "
                                     "GROUP BY YEAR(A.[DATE]), MONTH(A.[DATE]), A.CODE_NA").arg(since));
        q.bind(QStringLiteral("M"), matricule);
        if (fromYear > 0) q.bind(QStringLiteral("F"), fromText(fromYear));
        while (q.next())
            h.months.push_back({int(q.intValue(0)), int(q.intValue(1)), q.textValue(2), q.isNull(3) ? 0.0 : q.doubleValue(3),
                                int(q.intValue(4))});
    }
    std::sort(h.months.begin(), h.months.end(), before);
    h.years = yearTotals(h.months);
    {
        SqlQuery q(c, QStringLiteral("SELECT CODE_NA, LIBELLE_NA, IIF(UNITE = 'Heures' COLLATE FRENCH_NOCASE, 1, 0) FROM NATURE_ABS"));
        while (q.next()) {
            const QString code = q.textValue(0);
            const bool named = std::any_of(h.years.begin(), h.years.end(),
                                           [&](const Total& t) { return SqlValue::compareText(t.code, code) == 0; });
            // A nature is kept only if some year total names its code. The IIF above flags it as
            // hours when its unit is "Heures" in any case.
            if (named) h.natures.push_back({code, q.textValue(1), q.intValue(2) != 0});
        }
        for (const Total& t : h.years)
            if (h.nature(t.code).code.isEmpty()) h.natures.push_back({t.code, t.code, false});
        std::sort(h.natures.begin(), h.natures.end(),
                  [](const Nature& a, const Nature& b) { return SqlValue::compareText(a.code, b.code) < 0; });
    }
    const LeaveSettings settings = LeaveSettingsStore(c).read();
    if (const auto in = LeaveLedger::input(c, settings, matricule, asOf)) {
        h.leaveCounted = true;
        for (const LeaveBalance::Period& p : LeaveBalance::periods(*in))
            if (fromYear <= 0 || p.end.year() >= fromYear) h.leave.push_back(p);
    }
    {
        SqlQuery q(c, QStringLiteral("SELECT N_MISSION, LIEU_MISSION, OBJET_MISSION, DATE_DB, DATE_FN FROM MISSION_ORDERS "
                                     "WHERE MATRICULE_SA = :M%1").arg(fromYear > 0 ? QStringLiteral(" AND DATE_DB >= :F") : QString()));
        q.bind(QStringLiteral("M"), matricule);
        if (fromYear > 0) q.bind(QStringLiteral("F"), fromText(fromYear));
        while (q.next())
            h.missions.push_back({q.textValue(0), q.textValue(1), q.textValue(2), dateOf(q.value(3)), dateOf(q.value(4))});
        // The sort is by start date, then by number.
        std::stable_sort(h.missions.begin(), h.missions.end(), [](const Mission& a, const Mission& b) {
            if (a.start != b.start) return a.start < b.start;
            return SqlValue::compareText(a.number, b.number) < 0;
        });
    }
    return h;
}
