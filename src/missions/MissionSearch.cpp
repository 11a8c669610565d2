/*
 * Wraps the raw text in per cent signs, quotes the pattern once, and tests it against three
 * columns joined by OR.
 */
#include "missions/MissionSearch.h"
#include "data/FilterExpression.h"
#include <QStringList>

namespace MissionSearch {

QString filter(const QString& text) {
    if (text.trimmed().isEmpty()) return {};
    const QString pattern = FilterExpression::quote(QLatin1Char('%') + text + QLatin1Char('%'));
    QStringList tests;
    for (const char* column : {"N_MISSION", "MATRICULE_SA", "LIEU_MISSION"})
        tests << QStringLiteral("%1 LIKE %2").arg(QLatin1String(column), pattern);
    return tests.join(QStringLiteral(" OR "));
}

} // namespace MissionSearch
