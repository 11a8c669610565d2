#pragma once
#include <QString>
#include <optional>

// A number read from the database and shown in a box through a display pattern that may
// round it ("0.##" shows 1.125 as "1,13"). Until the user edits the box, the number
// stands as it was stored: a save with nothing touched writes back what was read, not
// the rounded text. The window reports the user's edits (QLineEdit::textEdited).
class ShownNumber {
public:
    void show(double stored, const QString& text);
    void touch();    // the user edited the box: its text is the value from now on
    void forget();
    // The stored number while the box holds the text it was shown with and the user has
    // not edited it; nothing otherwise, or when nothing was shown.
    std::optional<double> untouched(const QString& boxText) const;

private:
    std::optional<double> m_stored;
    QString m_text;
};
