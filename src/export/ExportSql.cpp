/*
 * Composes the export query for a given rubric count. Employees with absences in the period are
 * grouped, with one summed column per rubric and the allowance less their basket deductions.
 * Employees with no absence at all in the period are then appended, with zero sums and the whole
 * allowance.
 */
#include "export/ExportSql.h"
#include <QStringList>

using namespace Qt::StringLiterals;

namespace ExportSql {

QString rubricParam(int index1) { return QStringLiteral("R%1").arg(index1); }

QString query(int rubricCount) {
    // Months is bound as "1,3" and wrapped in commas, so INSTR looks for ",1," and never matches
    // inside ",11,".
    const QString period = QStringLiteral(
        "YEAR(A.[DATE]) = :EnterYear AND INSTR(',' || :Months || ',', ',' || MONTH(A.[DATE]) || ',') > 0");
    const QString active = QStringLiteral(
        "(S.BLOCK = False OR S.BLOCK IS NULL) AND (S.CENTRE_DE_FRAIS IS NULL OR S.CENTRE_DE_FRAIS <> 'STC' COLLATE FRENCH_NOCASE)");
    // An employee with no qualifying deduction has no D row, so the IIF keeps the full allowance.
    const QString remaining = QStringLiteral(":P_T - IIF(D.TotalAbs IS NULL, 0, D.TotalAbs)");
    // The matricule grouped with letter case ignored: one of its spellings, as a server
    // names only what it groups by or aggregates.
    QStringList inner = {u"MIN(S.MATRICULE) AS MATRICULE"_s, u"S.NOM"_s, u"S.PRENOM"_s, u"S.CENTRE_DE_FRAIS"_s};
    QStringList outer = {u"G.MATRICULE"_s, u"G.NOM"_s, u"G.PRENOM"_s, u"G.CENTRE_DE_FRAIS"_s};
    QStringList idle = {u"S.MATRICULE"_s, u"S.NOM"_s, u"S.PRENOM"_s, u"S.CENTRE_DE_FRAIS"_s};
    for (int i = 1; i <= rubricCount; ++i) {
        const QString r = rubricParam(i);
        // Each rubric is compared through a bound parameter. Absences under another rubric add 0
        // to the column.
        inner << QStringLiteral("SUM(IIF(N.RUB_NA = :%1 COLLATE FRENCH_NOCASE, A.Abs, 0)) AS %1").arg(r);
        outer << QStringLiteral("G.") + r;
        idle << QStringLiteral("0");
    }
    outer << remaining + QStringLiteral(" AS [Panier(N510)]") << remaining + QStringLiteral(" AS [TransportJour(N518)]");
    // idle must list as many columns as outer, in the same order, because UNION ALL pairs the
    // columns by position.
    idle << QStringLiteral(":P_T") << QStringLiteral(":P_T");
    const QString comma = QStringLiteral(", ");
    return QStringLiteral(
               "SELECT %1 "
               "FROM (SELECT %2 "
               "FROM (SALARIES S INNER JOIN ABSSENCES A ON S.MATRICULE = A.MATRICULE_SA COLLATE FRENCH_NOCASE) "
               "INNER JOIN NATURE_ABS N ON A.CODE_NA = N.CODE_NA COLLATE FRENCH_NOCASE "
               "WHERE %3 AND %4 "
               "GROUP BY S.MATRICULE COLLATE FRENCH_NOCASE, S.NOM, S.PRENOM, S.CENTRE_DE_FRAIS) AS G "
               "LEFT JOIN (SELECT MIN(A.MATRICULE_SA) AS MATRICULE_SA, SUM(A.Abs) AS TotalAbs "
               "FROM ABSSENCES A INNER JOIN NATURE_ABS N ON A.CODE_NA = N.CODE_NA COLLATE FRENCH_NOCASE "
               "WHERE N.RETIRE_PANIER = True AND A.Abs >= N.SEUIL_PANIER AND %3 "
               "GROUP BY A.MATRICULE_SA COLLATE FRENCH_NOCASE) AS D ON G.MATRICULE = D.MATRICULE_SA COLLATE FRENCH_NOCASE "
               "UNION ALL "
               "SELECT %5 FROM SALARIES S "
               // Absences without a matricule belong to nobody: they keep no employee out.
               "WHERE S.MATRICULE COLLATE FRENCH_NOCASE NOT IN (SELECT DISTINCT A.MATRICULE_SA FROM ABSSENCES A "
               "WHERE %3 AND A.MATRICULE_SA IS NOT NULL) AND %4")
        .arg(outer.join(comma), inner.join(comma), period, active, idle.join(comma));
}

} // namespace ExportSql
