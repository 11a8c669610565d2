#include "absences/AbsenceListQuery.h"
#include "data/QueryDataset.h"
#include <QStringList>

namespace {

// CAST keeps a search such as "10" a text: digits alone would otherwise bind as a number.
QString beginsWithSearch(const QString& column) {
    return QStringLiteral("substr(%1, 1, length(CAST(:Search AS TEXT))) = CAST(:Search AS TEXT) COLLATE FRENCH_NOCASE").arg(column);
}

} // namespace

// Inner joins, written CROSS JOIN so that SQLite reads the absences first, in date order
// through their index, and finds each one's nature and employee: left to choose, it
// indexes the million absences by nature code on every reading.
QString AbsenceListQuery::sql(const QString& search) {
    QString text = QStringLiteral(
        "SELECT SALARIES.MATRICULE, SALARIES.NOM, SALARIES.PRENOM, ABSSENCES.[DATE], ABSSENCES.CODE_NA, "
        "ABSSENCES.ABS, NATURE_ABS.LIBELLE_NA "
        "FROM (ABSSENCES CROSS JOIN NATURE_ABS ON NATURE_ABS.CODE_NA = ABSSENCES.CODE_NA COLLATE FRENCH_NOCASE) "
        "CROSS JOIN SALARIES ON ABSSENCES.MATRICULE_SA = SALARIES.MATRICULE COLLATE FRENCH_NOCASE");
    if (!search.trimmed().isEmpty()) {
        QStringList tests;
        for (const char* column : {"SALARIES.MATRICULE", "SALARIES.NOM", "SALARIES.PRENOM", "NATURE_ABS.LIBELLE_NA"})
            tests << beginsWithSearch(QLatin1String(column));
        text += QStringLiteral(" WHERE ") + tests.join(QStringLiteral(" OR "));
    }
    // Rows of one day keep the order in which they were entered.
    return text + QStringLiteral(" ORDER BY ABSSENCES.[DATE] DESC, ABSSENCES.ID");
}

void AbsenceListQuery::load(QueryDataset& list, const QString& search) {
    const QString t = search.trimmed();
    list.close();
    list.setSql(sql(t));
    if (!t.isEmpty()) list.setParam(QStringLiteral("Search"), t);
    list.open();
}
