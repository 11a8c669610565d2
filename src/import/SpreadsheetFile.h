#pragma once
#include "import/SheetData.h"
#include <QStringList>

// A file to import, read by the reader its extension names (.xlsx, .xls, .csv or .txt).
namespace SpreadsheetFile {

// The file filter of the wizard's file dialog.
QString fileFilter();
// Whether the extension is one the import reads.
bool isReadable(const QString& path);
// The sheets of a workbook; a text file has one, named after the file. Throws AppError.
QStringList sheetNames(const QString& path, const SheetLimits& limits = {});
// One sheet (the first for an empty name). Throws AppError.
SheetData read(const QString& path, const QString& sheet, const SheetLimits& limits = {}, ImportProgress* progress = nullptr);

} // namespace SpreadsheetFile
