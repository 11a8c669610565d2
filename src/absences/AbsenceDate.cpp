/*
 * Checks and completes the dates typed into three boxes for day, month and year. compose tests
 * that the boxes are filled, then the month, then the year, then the day, and stops at the first
 * failure with a French message and the box to focus. Only when every test passes is the date set.
 * The left* helpers tidy a box when focus leaves it.
 */
#include "absences/AbsenceDate.h"
#include "text/IntegerText.h"

namespace {

QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

// Pads an in-range value to two digits, so "7" with a highest of 31 becomes "07"; out-of-range
// text is left as typed.
QString leftWithPattern(const QString& text, int highest) {
    if (text.isEmpty()) return text;
    const int value = AbsenceDate::readInteger(text);
    return value >= 1 && value <= highest ? twoDigits(value) : text;
}

} // namespace

// Text that does not read as an integer counts as 0.
int AbsenceDate::readInteger(const QString& text) { return IntegerText::read(text).value_or(0); }

// Gregorian rule: 2000 is a leap year, 1900 is not.
bool AbsenceDate::isLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int AbsenceDate::daysInMonth(int month, int year) {
    switch (month) {
    case 4: case 6: case 9: case 11: return 30;
    case 2: return isLeapYear(year) ? 29 : 28;
    default: return 31;
    }
}

AbsenceDate::Composition AbsenceDate::compose(const QString& day, const QString& month, const QString& year) {
    Composition c;
    if (day.isEmpty() || month.isEmpty() || year.isEmpty()) {
        c.message = QStringLiteral("Veuillez saisir le jour, le mois et l'année");
        return c;
    }
    // The day is checked last because its limit depends on both month and year, e.g. 29/2/2023 is
    // refused with 28.
    const int d = readInteger(day), m = readInteger(month), y = readInteger(year);
    if (m < 1 || m > 12) {
        c.message = QStringLiteral("Le mois doit être compris entre 1 et 12");
        c.focus = Box::Month;
        return c;
    }
    if (y < 1900 || y > 2099) {
        c.message = QStringLiteral("L'année doit être comprise entre 1900 et 2099 (4 chiffres)");
        c.focus = Box::Year;
        return c;
    }
    const int last = daysInMonth(m, y);
    if (d < 1 || d > last) {
        c.message = QStringLiteral("Le jour doit être compris entre 1 et ") + QString::number(last)
                    + QStringLiteral(" pour le mois ") + QString::number(m);
        c.focus = Box::Day;
        return c;
    }
    c.date = QDate(y, m, d);
    return c;
}

QString AbsenceDate::leftDay(const QString& text) { return leftWithPattern(text, 31); }
QString AbsenceDate::leftMonth(const QString& text) { return leftWithPattern(text, 12); }

// A two-digit year is expanded around 30, so "29" gives 2029 and "30" gives 1930; values above 99
// stay as typed.
QString AbsenceDate::leftYear(const QString& text) {
    if (text.isEmpty()) return text;
    const int value = readInteger(text);
    if (value < 0 || value > 99) return text;
    return QString::number(value + (value < 30 ? 2000 : 1900));
}
