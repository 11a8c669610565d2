#pragma once
#include "import/SheetData.h"
#include <QByteArray>

// A text file of values: separated by semicolons or commas (whichever the first line
// holds more of outside quotes), fields in double quotes where they hold a separator,
// a quote or a line break. UTF-8 with or without its byte-order mark, or Windows-1252
// when the bytes are not UTF-8. Every cell is a text, kept as written.
namespace CsvReader {

enum class Encoding { Utf8, Windows1252 };

Encoding detectEncoding(const QByteArray& bytes);
QString decode(const QByteArray& bytes);   // the BOM left out
QChar detectSeparator(const QString& text);

// Throws AppError (ImportCancelled when progress says so).
SheetData parse(const QString& text, const QString& sheetName, const SheetLimits& limits = {},
                ImportProgress* progress = nullptr);
SheetData read(const QString& path, const SheetLimits& limits = {}, ImportProgress* progress = nullptr);

} // namespace CsvReader
