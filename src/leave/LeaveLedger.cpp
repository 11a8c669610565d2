/*
 * Builds a LeaveBalance::Input from the database. It takes the employee's dates from SALARIES, the
 * opening balance from the settings store, and monthly totals of absences whose nature is listed
 * in CONGES_NATURES, with hours divided by 8. The shorter overloads read the settings themselves,
 * and currentBalance() passes the result to LeaveBalance::current().
 */
#include "leave/LeaveLedger.h"
#include "data/Connection.h"
#include "data/Regional.h"
#include "data/SqlQuery.h"
#include "data/SqlValue.h"
#include "leave/LeaveSettingsStore.h"
#include <cmath>

namespace LeaveLedger {

double days(double amount, bool inHours) { return inHours ? amount / 8.0 : amount; }

QString daysText(double d) {
    const double r = LeaveBalance::rounded(d);
    // Singular for amounts of at most one day either way, so 0, 0.5 and -1 read "jour".
    return Regional::formatFloat(QStringLiteral("0.##"), r) + (std::fabs(r) <= 1 ? QStringLiteral(" jour") : QStringLiteral(" jours"));
}

namespace {
QDate dateOf(const QVariant& v) {
    // A null column gives an invalid date, which the balance reads as an unknown entry or as still
    // employed.
    if (v.isNull()) return {};
    return SqlValue::parseDateTime(SqlValue::dateTimeText(v)).date();
}
}

std::optional<LeaveBalance::Input> input(Connection& c, const LeaveSettings& settings, const QString& matricule,
                                         const QDate& asOf) {
    if (!settings.active()) return std::nullopt;
    SqlQuery employee(c, QStringLiteral("SELECT DATE_ENTREE, DATE_SORTIE FROM SALARIES WHERE MATRICULE = :M"));
    employee.bind(QStringLiteral("M"), matricule);
    if (!employee.next()) return std::nullopt;
    LeaveBalance::Input in;
    in.daysPerMonth = settings.daysPerMonth;
    in.firstMonth = settings.firstMonth;
    in.entry = dateOf(employee.value(0));
    in.exit = dateOf(employee.value(1));
    in.asOf = asOf;
    if (const auto o = LeaveSettingsStore(c).opening(matricule)) {
        in.openingDays = o->days;
        in.openingYear = o->periodYear;
    }
    // The inner join keeps only leave natures; the left join keeps absences whose nature has no
    // NATURE_ABS row, and those count as days.
    SqlQuery taken(c, QStringLiteral(
        "SELECT YEAR(A.[DATE]), MONTH(A.[DATE]), SUM(IIF(N.UNITE = 'Heures' COLLATE FRENCH_NOCASE, A.ABS / 8, A.ABS)) "
        "FROM ABSSENCES A INNER JOIN CONGES_NATURES L ON L.CODE_NA = A.CODE_NA LEFT JOIN NATURE_ABS N ON N.CODE_NA = A.CODE_NA "
        "WHERE A.MATRICULE_SA = :M AND A.[DATE] IS NOT NULL GROUP BY YEAR(A.[DATE]), MONTH(A.[DATE])"));
    taken.bind(QStringLiteral("M"), matricule);
    // Null sums are skipped; the key is year*100+month, e.g. 2025 and 7 give 202507.
    while (taken.next())
        if (!taken.isNull(2)) in.takenByMonth[int(taken.intValue(0) * 100 + taken.intValue(1))] += taken.doubleValue(2);
    return in;
}

std::optional<LeaveBalance::Input> input(Connection& c, const QString& matricule, const QDate& asOf) {
    return input(c, LeaveSettingsStore(c).read(), matricule, asOf);
}

std::optional<double> currentBalance(Connection& c, const QString& matricule, const QDate& asOf) {
    const auto in = input(c, matricule, asOf);
    if (!in) return std::nullopt;
    return LeaveBalance::current(*in);
}

} // namespace LeaveLedger
