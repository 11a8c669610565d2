#pragma once
#include <QStringList>

class Connection;

// The payroll rubrics of PC PAIE found among the absence natures: the distinct
// RUB_NA that are neither null nor empty, in ascending order as the database sorts
// texts. Each becomes a column of the export, headed by the rubric's own text.
namespace ExportRubrics {

// The text of FDQueryNatureAbsPourExportpcpaie.
QString sql();
QStringList load(Connection& c);   // throws AppError

} // namespace ExportRubrics
