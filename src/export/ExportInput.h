#pragma once
#include <QString>

class ExportMonths;

// What the export dialog checks before it starts, in the order the user meets the
// boxes, and how it reads them.
namespace ExportInput {

// The message of the first check that fails, empty when all pass.
QString firstFailure(const QString& yearText, const QString& allowanceText, const ExportMonths& months);

// The year box holds digits only, but any number of them: a year too long to be a
// number is refused with a message instead of overflowing. Throws AppError.
int year(const QString& text);
// The allowance, with a comma or a full stop as decimal separator. Throws AppError.
double allowance(const QString& text);

} // namespace ExportInput
