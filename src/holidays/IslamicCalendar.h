#pragma once
#include <QDate>

// The Umm al-Qura Islamic calendar as ICU computes it (tabulated from 1300 to 1600 AH,
// the civil arithmetic calendar beyond). Real dates follow the sighting of the moon and
// may fall a day later: what it gives is a proposal.
namespace IslamicCalendar {

// The Gregorian date of day `day` of month `month` (1 = Muharram ... 12 = Dhu al-Hijja)
// of the Hijri year; invalid when ICU cannot compute it.
QDate toGregorian(int hijriYear, int month, int day);
// The Hijri year that holds the date; 0 when ICU cannot compute it.
int hijriYear(const QDate& date);

} // namespace IslamicCalendar
