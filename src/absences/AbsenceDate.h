#pragma once
#include <QDate>
#include <QString>

// The absence day as typed in three boxes: how each box is rewritten when it is left,
// and how the three texts become a calendar date (or the message that refuses them).
class AbsenceDate {
public:
    enum class Box { None, Day, Month, Year };

    struct Composition {
        QDate date;        // invalid when refused
        QString message;   // empty when accepted
        Box focus = Box::None;
        bool accepted() const { return date.isValid(); }
    };

    // Month before year, year before day: a wrong month is reported first.
    static Composition compose(const QString& day, const QString& month, const QString& year);

    // The text a box holds once left: "5" -> "05" (day 1..31, month 1..12), a two-digit
    // year goes to 2000 + y below 30 and 1900 + y from 30; anything else stays as typed.
    static QString leftDay(const QString& text);
    static QString leftMonth(const QString& text);
    static QString leftYear(const QString& text);

    static bool isLeapYear(int year);
    static int daysInMonth(int month, int year);
    // The box's integer; 0 for text that is not a number.
    static int readInteger(const QString& text);
};
