#pragma once
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

// A sheet's cell read as a table's column takes it. Each reading gives the value, or
// the French reason it cannot be one (naming the column by its header).
namespace CellValue {

struct Text {
    QString value;
    QString error;
};
struct Date {
    std::optional<QDate> value;   // none for an empty cell
    QString error;
};
struct Number {
    std::optional<double> value;
    QString error;
};
struct YesNo {
    std::optional<bool> value;
    QString error;
};

// Texts as they stand (Arabic included); a whole number without its ".0"; a date as dd/mm/yyyy.
Text text(const QVariant& cell, const QString& header, int maxLength = 255);
// A date cell, a serial number (1900 dates), or a text "dd/mm/yyyy" (also with "-" or ".",
// a two-digit year as the absence window reads it).
Date date(const QVariant& cell, const QString& header);
// A number cell, or a text with a decimal comma or point.
Number number(const QVariant& cell, const QString& header);
// Oui/Non, O/N, Vrai/Faux, 1/0, X for yes; a yes/no cell.
YesNo yesNo(const QVariant& cell, const QString& header);

// The cell as a clerk reads it, for messages and previews.
QString shown(const QVariant& cell);

} // namespace CellValue
