#pragma once
#include "holidays/Holiday.h"
#include <vector>

// The country's public holidays of one Gregorian year, as "Proposer l'année" offers
// them: the fixed civil ones confirmed, the religious ones from the Umm al-Qura
// calendar left to confirm. Sorted by date; a religious holiday may come twice in a
// year (the Hijri year is eleven days shorter) or not at all.
namespace HolidayProposal {

constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2100;

std::vector<Holiday> forYear(int year);

} // namespace HolidayProposal
