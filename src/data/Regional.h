#pragma once
#include <QChar>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

// The user's regional settings and the display formats built on them. The plain
// C/POSIX locale stands for "not set": French settings apply then, since this is a
// French program (comma decimal separator, slash date separator, French names).
namespace Regional {

QLocale locale();
QChar decimalSeparator();
QChar thousandSeparator();

// Tests (and a user who wants it) can force a locale, whatever the machine's; a forced
// C locale means French settings too, as on a machine whose locale is not set.
void setLocaleOverride(const QLocale& locale);
void clearLocaleOverride();
std::optional<QLocale> localeOverride();

// Date patterns in the program's notation: d dd ddd dddd (day, weekday names),
// m mm mmm mmmm (month; minutes right after h/hh), yy yyyy, h hh, n nn, s ss,
// "/" the regional date separator, ":" the time separator, '...' literal text.
QString formatDateTime(const QString& pattern, const QDateTime& dt);
QString shortDate(const QDate& d);   // the regional short date, year in full: 09/03/2026
QString shortDateFormat();           // its pattern in Qt's notation ("dd/MM/yyyy"), for date boxes

// Number patterns: "0.##", "0.00", "#,###" and the like ('0' a digit always
// written, '#' a digit written when significant, '.' the decimal separator,
// ',' thousands grouping), with the regional separators. The value is rounded half
// away from zero as its shortest decimal form reads, so 1.005 with "0.##" gives 1,01.
QString formatFloat(const QString& pattern, double value);

// Nearest whole number, exactly halfway going to the even neighbour (12.5 -> 12, 37.5 -> 38).
qint64 roundHalfEven(double value);

} // namespace Regional
