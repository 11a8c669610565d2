#pragma once
#include <QString>

// The register's list filter: a search over matricule, name and first name, limited
// by the employees' status (active ones have no departure date).
namespace EmployeeFilter {

enum class Status { Active, Inactive, All };

// The search expression for the text as typed; empty when the trimmed text is empty.
QString searchExpression(const QString& text);
// "(DATE_SORTIE IS NULL)", "(DATE_SORTIE IS NOT NULL)" or empty for All.
QString statusTest(Status status);
// The whole filter; empty means the filter is switched off.
QString build(const QString& searchText, Status status);

} // namespace EmployeeFilter
