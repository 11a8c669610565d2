#pragma once
#include <QChar>
#include <QString>

// Rules of the decimal-comma input: which typed characters enter the box and how
// its text is read. Shared by every box that takes a decimal quantity.
namespace DecimalText {

enum class KeyVerdict {
    Insert,        // a digit: enters as typed
    InsertComma,   // a comma or a full stop: enters as a comma
    Refuse         // anything else, or a second separator: refused with a beep
};

// What a typed character does to a box that holds `currentText`.
KeyVerdict verdict(const QString& currentText, QChar typed);

// The value of the text: trimmed, `fallback` when empty; every comma read as a full
// stop and every blank removed; the full stop is the separator whatever the regional
// settings. Text that is not wholly a number gives `fallback`.
double parse(const QString& text, double fallback);

} // namespace DecimalText
