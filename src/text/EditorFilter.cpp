/*
 * Joins one LIKE test per field with OR, matching rows where any field contains the text.
 */
#include "text/EditorFilter.h"
#include "data/FilterExpression.h"

namespace EditorFilter {

QString contains(const QStringList& fields, const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    // The wildcards are quoted with the text, inside one literal.
    const QString pattern = FilterExpression::quote(QLatin1Char('%') + t + QLatin1Char('%'));
    QStringList tests;
    for (const QString& f : fields) tests << QStringLiteral("(%1 LIKE %2)").arg(f, pattern);
    return tests.join(QStringLiteral(" OR "));
}

} // namespace EditorFilter
