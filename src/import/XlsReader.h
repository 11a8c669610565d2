#pragma once
#include "import/SheetData.h"
#include <QStringList>

// Excel 97–2003 workbooks (.xls) through libfreexl: texts, numbers, and cells the sheet
// formats as dates or times as QDate, QDateTime or the time's text. Throws AppError.
namespace XlsReader {

QStringList sheetNames(const QString& path, const SheetLimits& limits = {});
// The sheet of that name (the first for an empty name).
SheetData read(const QString& path, const QString& sheet, const SheetLimits& limits = {}, ImportProgress* progress = nullptr);

} // namespace XlsReader
