#pragma once
#include <QByteArray>
#include <functional>
#include <optional>

class AbsenceNatures;
class Connection;

// One absence dated in the month being read.
struct MonthAbsence {
    qint64 id = 0;
    int nature = -1;   // index in AbsenceNatures, -1 when the code has no nature
    int day = 0;       // day of the month, 1 to 31
    std::optional<double> amount;
};

// Reads the absences dated in one month, and only those: a range on [DATE]
// (served by the index on ABSSENCES.[DATE]) so the cost follows the month's
// absences, not every absence ever stored. Dates are the stored text
// "YYYY-MM-DD HH:MM:SS"; the calendar month and year decide, the time is ignored.
namespace MonthAbsences {

// The matricule comes as the stored UTF-8 bytes (null pointer for a null MATRICULE_SA).
using Visitor = std::function<void(const char* matricule, int bytes, const MonthAbsence& absence)>;

// A month outside 1 to 12 (or a year outside 1 to 9999) has no absences. Throws DbError.
void read(Connection& c, int month, int year, AbsenceNatures& natures, const Visitor& visit);

// The stored date's calendar parts; false when the text is not a date.
bool dateParts(const char* text, int bytes, int* year, int* month, int* day);

} // namespace MonthAbsences
