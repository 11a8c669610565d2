#include "export/ExportSql.h"
#include <QStringList>

namespace ExportSql {

QString rubricParam(int index1) { return QStringLiteral("R%1").arg(index1); }

QString query(int rubricCount) {
    const QString period = QStringLiteral(
        "YEAR(A.[DATE]) = :EnterYear AND INSTR(',' || :Months || ',', ',' || MONTH(A.[DATE]) || ',') > 0");
    const QString active = QStringLiteral(
        "(S.BLOCK = False OR S.BLOCK IS NULL) AND (S.CENTRE_DE_FRAIS IS NULL OR S.CENTRE_DE_FRAIS <> 'STC')");
    QStringList sums, columns, zeros;
    for (int i = 1; i <= rubricCount; ++i) {
        const QString r = rubricParam(i);
        sums << QStringLiteral("SUM(IIF(N.RUB_NA = :%1, A.Abs, 0)) AS %1").arg(r);
        columns << QStringLiteral("G.") + r;
        zeros << QStringLiteral("0");
    }
    const QString remaining = QStringLiteral(":P_T - IIF(D.TotalAbs IS NULL, 0, D.TotalAbs)");
    return QStringLiteral(
               "SELECT G.MATRICULE, G.NOM, G.PRENOM, G.CENTRE_DE_FRAIS, %1, "
               "%2 AS [Panier(N510)], %2 AS [TransportJour(N518)] "
               "FROM (SELECT S.MATRICULE, S.NOM, S.PRENOM, S.CENTRE_DE_FRAIS, %3 "
               "FROM (SALARIES S INNER JOIN ABSSENCES A ON S.MATRICULE = A.MATRICULE_SA) "
               "INNER JOIN NATURE_ABS N ON A.CODE_NA = N.CODE_NA "
               "WHERE %4 AND %5 "
               "GROUP BY S.MATRICULE, S.NOM, S.PRENOM, S.CENTRE_DE_FRAIS) AS G "
               "LEFT JOIN (SELECT A.MATRICULE_SA, SUM(A.Abs) AS TotalAbs "
               "FROM ABSSENCES A INNER JOIN NATURE_ABS N ON A.CODE_NA = N.CODE_NA "
               "WHERE N.RETIRE_PANIER = True AND A.Abs >= N.SEUIL_PANIER AND %4 "
               "GROUP BY A.MATRICULE_SA) AS D ON G.MATRICULE = D.MATRICULE_SA "
               "UNION ALL "
               "SELECT S.MATRICULE, S.NOM, S.PRENOM, S.CENTRE_DE_FRAIS, %6, :P_T, :P_T FROM SALARIES S "
               // Absences without a matricule belong to nobody: they keep no employee out.
               "WHERE S.MATRICULE NOT IN (SELECT DISTINCT A.MATRICULE_SA FROM ABSSENCES A "
               "WHERE %4 AND A.MATRICULE_SA IS NOT NULL) AND %5")
        .arg(columns.join(QStringLiteral(", ")), remaining, sums.join(QStringLiteral(", ")), period, active,
             zeros.join(QStringLiteral(", ")));
}

} // namespace ExportSql
