#pragma once
#include <QByteArray>
#include <memory>
#include <optional>
#include <string_view>

class AbsenceNatures;
class Connection;
class RowReader;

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
// A month outside 1 to 12 (or a year outside 1 to 9999) has no absences.
class MonthAbsences {
public:
    MonthAbsences(Connection& c, int month, int year, AbsenceNatures& natures);   // throws AppError
    ~MonthAbsences();

    // The next absence, false at the end. The matricule is the stored UTF-8 text
    // (null data for a null MATRICULE_SA), valid until the next call. Throws AppError.
    bool next(MonthAbsence& absence, std::string_view& matricule, bool& matriculeIsNull);

    // The stored date's calendar parts; false when the text is not a date.
    static bool dateParts(const char* text, int bytes, int* year, int* month, int* day);

private:
    std::unique_ptr<RowReader> m_rows;
    AbsenceNatures& m_natures;
    int m_month, m_year;
};
