/*
 * Builds the rubric query and reads its single column into a list, one text per row in the order
 * the query returns them.
 */
#include "export/ExportRubrics.h"
#include "data/SqlQuery.h"

namespace ExportRubrics {

QString sql() {
    return QStringLiteral("SELECT DISTINCT RUB_NA COLLATE FRENCH_NOCASE AS RUB_NA FROM NATURE_ABS WHERE RUB_NA IS NOT NULL AND RUB_NA <> '' "
                          "ORDER BY RUB_NA COLLATE FRENCH_NOCASE");
}

QStringList load(Connection& c) {
    QStringList rubrics;
    SqlQuery q(c, sql());
    while (q.next()) rubrics << q.textValue(0);
    return rubrics;
}

} // namespace ExportRubrics
