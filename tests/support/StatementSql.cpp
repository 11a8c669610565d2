/*
 * Builds, by string assembly, two SQL statements in the program's dialect. The first gives one row
 * per unblocked employee: their details, a weekend flag and a cell for each of days 1 to 31, then
 * the month's totals, each computed by its own correlated subquery. The second gives the month's
 * totals per absence nature. Private helpers give the WHERE fragments that tie an absence to the
 * employee and to a month or a day, and monthSum wraps an expression in a SUM subquery over that
 * month. The caller binds :Year, :Month and :P_T.
 */
#include "support/StatementSql.h"
#include <QStringList>

namespace StatementSql {

namespace {

// An employee's absences of the month. Dates are stored as "YYYY-MM-DD HH:MM:SS"
// text, so a range between two days taken without their time (DATEVALUE) holds exactly
// the month's days, whatever the time of day, and the date index serves it.
const char* const kMonthOfEmployee =
    "A.MATRICULE_SA = S.MATRICULE COLLATE FRENCH_NOCASE AND :Month BETWEEN 1 AND 12 "
    "AND A.[DATE] >= DATEVALUE(DATESERIAL(:Year, :Month, 1)) "
    "AND A.[DATE] < DATEVALUE(DATESERIAL(:Year, :Month + 1, 1))";

// Day d of the month; past the month's end there is no such day.
QString dayOfEmployee(int d) {
    // A day past the month's end is rolled into the next month by DATESERIAL, so its DAY no longer
    // equals d. For 30 February, DAY gives a small day of March rather than 30, no absence
    // matches, and the cell stays NULL.
    return QStringLiteral("A.MATRICULE_SA = S.MATRICULE COLLATE FRENCH_NOCASE AND :Month BETWEEN 1 AND 12 "
                          "AND DAY(DATESERIAL(:Year, :Month, %1)) = %1 "
                          "AND A.[DATE] >= DATEVALUE(DATESERIAL(:Year, :Month, %1)) "
                          "AND A.[DATE] < DATEVALUE(DATESERIAL(:Year, :Month, %2))")
        .arg(d)
        .arg(d + 1);
}

// SUM over no rows gives NULL, so an employee with no absence that month gets NULL totals unless
// the caller wraps them, as absent does. With the LEFT JOIN, an absence whose nature is missing
// still joins, but its N columns are NULL, so the IIF tests fail and it adds 0.
QString monthSum(const QString& expression) {
    return QStringLiteral("(SELECT SUM(%1) FROM ABSSENCES A LEFT JOIN NATURE_ABS N ON A.CODE_NA = N.CODE_NA COLLATE FRENCH_NOCASE WHERE %2)")
        .arg(expression, QLatin1String(kMonthOfEmployee));
}

// Only natures flagged as real absences count, and they are split by unit so that days and hours
// can be converted at 8 hours a day.
const char* const kRealDays = "N.EST_VRAI_ABSENCE = 1 AND N.UNITE = 'Jours' COLLATE FRENCH_NOCASE";
const char* const kRealHours = "N.EST_VRAI_ABSENCE = 1 AND N.UNITE = 'Heures' COLLATE FRENCH_NOCASE";

} // namespace

QString correlatedStatement() {
    const QString amount = QStringLiteral("COALESCE(A.ABS, 0)");
    const QString totalJours = monthSum(QStringLiteral("IIF(%1, %2, 0)").arg(QLatin1String(kRealDays), amount));
    const QString totalHeures = monthSum(QStringLiteral("IIF(%1, %2, 0)").arg(QLatin1String(kRealHours), amount));
    // The conversion is 8 hours to a day: 4 hours add 0.5 to the days, and 2 days add 16 to the
    // hours.
    const QString generalJours = monthSum(QStringLiteral("IIF(%1, %3, IIF(%2, %3 / 8, 0))")
                                              .arg(QLatin1String(kRealDays), QLatin1String(kRealHours), amount));
    const QString generalHeures = monthSum(QStringLiteral("IIF(%1, %3 * 8, IIF(%2, %3, 0))")
                                               .arg(QLatin1String(kRealDays), QLatin1String(kRealHours), amount));
    const QString hours = QStringLiteral("(SELECT HeuresMensuelles FROM configuration WHERE ID = 1)");
    // With COALESCE, an employee with no absence counts 0 absent hours, so the hours worked equal
    // the configured monthly hours.
    const QString absent = QStringLiteral("COALESCE(%1, 0)").arg(generalHeures);

    QStringList cols = {
        "S.MATRICULE", "S.NOM", "S.PRENOM", "S.REGIME", "S.CENTRE_DE_FRAIS", "C.LIBELLE_CF",
        "CHOOSE(:Month, 'Janvier', 'Février', 'Mars', 'Avril', 'Mai', 'Juin', 'Juillet', 'Août', 'Septembre', "
        "'Octobre', 'Novembre', 'Décembre') AS ParamMonth",
        "CONCAT(:Year) AS ParamYear"};
    // All 31 columns are always produced, even for shorter months, so the row keeps the same shape
    // whatever the month.
    for (int d = 1; d <= 31; ++d)
        cols << QStringLiteral("IIF(DATEPART('w', DATESERIAL(:Year, :Month, %1)) IN (6, 7), 1, 0) AS IsWeekend%1").arg(d);
    cols << QStringLiteral("CONCAT(:P_T) AS ParamPT");
    // In a cell, an hours nature shows the hours worked: an ABS of 3 gives "5". A days nature
    // shows "CP (1)". An absence whose nature is missing gives '8'. A day without any absence
    // returns no row, so the cell is NULL.
    for (int d = 1; d <= 31; ++d) {
        // The first absence entered that day; hours show as the hours worked.
        cols << QStringLiteral("(SELECT IIF(N.UNITE = 'Heures' COLLATE FRENCH_NOCASE, IIF(A.ABS IS NULL, NULL, CONCAT(8 - A.ABS)), "
                               "IIF(N.UNITE = 'Jours' COLLATE FRENCH_NOCASE, CONCAT(N.CODE_NA, ' (', A.ABS, ')'), '8')) "
                               "FROM ABSSENCES A LEFT JOIN NATURE_ABS N ON A.CODE_NA = N.CODE_NA COLLATE FRENCH_NOCASE "
                               "WHERE %1 ORDER BY A.ID LIMIT 1) AS J%2")
                    .arg(dayOfEmployee(d))
                    .arg(d);
    }
    // For example, with 173 configured hours and 16 absent, the hours worked are 157 and the rate
    // is 157 / 173 * 100, about 90.75. When the configured hours are not above 0, the rate is 0
    // rather than a division by zero. PANIER_RESTANT takes :P_T and subtracts one for each real
    // absence of a nature that removes the basket and reaches its threshold: with :P_T 22 and two
    // such absences, it gives 20.
    cols << totalJours + " AS Total_Jours" << totalHeures + " AS Total_Heures"
         << generalJours + " AS Total_General_Jours" << generalHeures + " AS Total_General_Heures"
         << hours + " AS Heures_Mensuelles_Config"
         << QStringLiteral("%1 - %2 AS Heures_Reelles_Travaillees").arg(hours, absent)
         << QStringLiteral("IIF(%1 > 0, (%1 - %2) / %1 * 100, 0) AS Taux_Presence_Pourcentage").arg(hours, absent)
         << "CONCAT(:P_T) AS PANIER_TRANSPORT"
         << QStringLiteral(":P_T - (SELECT COUNT(*) FROM ABSSENCES A INNER JOIN NATURE_ABS N ON A.CODE_NA = N.CODE_NA COLLATE FRENCH_NOCASE "
                           "WHERE %1 AND N.RETIRE_PANIER = 1 AND N.EST_VRAI_ABSENCE = 1 AND A.ABS >= N.SEUIL_PANIER) "
                           "AS PANIER_RESTANT")
                .arg(QLatin1String(kMonthOfEmployee))
         << "S.BLOCK";
    // A NULL BLOCK counts as unblocked. The sort ends on MATRICULE, so employees with the same
    // centre and name still come in a fixed order.
    return QStringLiteral("SELECT ") + cols.join(QStringLiteral(",\n  ")) +
           QStringLiteral("\nFROM SALARIES S LEFT JOIN CENTRE_DE_FRAIS C ON S.CENTRE_DE_FRAIS = C.CODE_CF COLLATE FRENCH_NOCASE"
                          "\nWHERE S.BLOCK = 0 OR S.BLOCK IS NULL"
                          // Employees without a cost centre or a name first, on a server too.
                          "\nORDER BY S.CENTRE_DE_FRAIS COLLATE FRENCH_NOCASE NULLS FIRST, S.NOM COLLATE FRENCH_NOCASE NULLS FIRST, "
                          "S.MATRICULE COLLATE FRENCH_NOCASE");
}

// The INNER JOIN leaves out absences whose nature is missing, whereas the per-employee statement
// keeps them through a LEFT JOIN.
QString natureTotals() {
    return QStringLiteral(
        "SELECT NATURE_ABS.CODE_NA, NATURE_ABS.LIBELLE_NA, SUM(ABSSENCES.Abs) AS Total_Absences, NATURE_ABS.UNITE "
        "FROM ABSSENCES INNER JOIN NATURE_ABS ON ABSSENCES.CODE_NA = NATURE_ABS.CODE_NA COLLATE FRENCH_NOCASE "
        "WHERE MONTH(ABSSENCES.[DATE]) = :Month AND YEAR(ABSSENCES.[DATE]) = :Year "
        "GROUP BY NATURE_ABS.CODE_NA, NATURE_ABS.LIBELLE_NA, NATURE_ABS.UNITE "
        "ORDER BY NATURE_ABS.CODE_NA COLLATE FRENCH_NOCASE");
}

} // namespace StatementSql
