#pragma once
#include <QChar>
#include <QLocale>

// The user's regional settings. The plain C/POSIX locale stands for "not set":
// French settings apply then, since this is a French program.
namespace Regional {

QLocale locale();
QChar decimalSeparator();

// Tests (and a user who wants it) can force a locale; an invalid/C locale restores the rule above.
void setLocaleOverride(const QLocale& locale);
void clearLocaleOverride();

} // namespace Regional
