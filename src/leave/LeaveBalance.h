#pragma once
#include <QDate>
#include <QMap>
#include <QString>
#include <optional>
#include <vector>

// Annual leave, one employee, reference period by reference period: the rights earned
// from the months worked, the days taken, and the balance carried from one period to
// the next. Plain inputs, no database.
//
// A month counts whole when the employee was employed on every day of it, and in
// proportion of its days otherwise (entry or exit within the month). The period under
// way counts the days up to asOf; what is taken counts every absence of the period,
// those booked ahead included. A balance below zero stays as it is.
namespace LeaveBalance {

struct Input {
    double daysPerMonth = 2.5;
    int firstMonth = 7;              // the month a reference period begins with, 1 to 12
    QDate entry;                     // invalid: unknown
    QDate exit;                      // invalid: still employed
    double openingDays = 0;          // carried from before the program
    int openingYear = 0;             // the year of the period it opens; 0: the first period counted
    QMap<int, double> takenByMonth;  // year * 100 + month -> days of leave taken that month
    QDate asOf;                      // today
};

struct Period {
    QDate start, end;   // the period's first and last day
    double opening = 0; // carried in
    double rights = 0;  // earned in the period (up to asOf for the period under way)
    double taken = 0;
    double closing = 0; // opening + rights - taken
    bool operator==(const Period&) const = default;
};

// "2025-2026", or "2026" for periods that are calendar years.
QString label(const Period& p);

// The periods from the first one counted to the one holding asOf (or the exit when
// earlier): the opening balance's period when given, else the entry's, else the first
// holding leave, else the one under way.
std::vector<Period> periods(const Input& input);
// The balance as of today: the last period's closing, the opening balance when none.
double current(const Input& input);

// Months worked between two days included, whole months counting one.
double monthsWorked(const QDate& from, const QDate& to);
// The start of the period holding a day.
QDate periodStart(const QDate& day, int firstMonth);
// An amount rounded to the hundredth, as shown.
double rounded(double days);

} // namespace LeaveBalance
