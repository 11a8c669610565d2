/*
 * Builds the filter text for the employee list from a LIKE search over three columns and a
 * departure-date test, joining them with AND when both apply; an empty result turns filtering off.
 */
#include "employees/EmployeeFilter.h"
#include "data/FilterExpression.h"

namespace EmployeeFilter {

QString searchExpression(const QString& text) {
    if (text.trimmed().isEmpty()) return {};
    // The text goes in as typed, but quoted: a quote in a name never breaks the filter.
    const QString pattern = FilterExpression::quote(QLatin1Char('%') + text + QLatin1Char('%'));
    return QStringLiteral("MATRICULE LIKE %1 OR NOM LIKE %1 OR PRENOM LIKE %1").arg(pattern);
}

QString statusTest(Status status) {
    switch (status) {
    case Status::Active: return QStringLiteral("(DATE_SORTIE IS NULL)");
    case Status::Inactive: return QStringLiteral("(DATE_SORTIE IS NOT NULL)");
    case Status::All: break;
    }
    return {};
}

QString build(const QString& searchText, Status status) {
    const QString search = searchExpression(searchText);
    const QString test = statusTest(status);
    // When both parts apply, for instance the text "dup" with Active, the search is bracketed
    // before " AND (DATE_SORTIE IS NULL)" so that the AND covers all three OR terms and not only
    // the last.
    if (!search.isEmpty() && !test.isEmpty()) return QLatin1Char('(') + search + QStringLiteral(") AND ") + test;
    return search.isEmpty() ? test : search;
}

} // namespace EmployeeFilter
