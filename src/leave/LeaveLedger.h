#pragma once
#include "leave/LeaveBalance.h"
#include "leave/LeaveSettings.h"
#include <optional>

class Connection;

// An employee's leave as the database holds it: entry and exit dates, opening balance
// and the leave natures' absences by month, in days (an absence in hours counted at 8
// hours a day), read through the index on the employee and day.
namespace LeaveLedger {

// Nothing when no nature counts as leave, or no employee has that matricule. Throws AppError.
std::optional<LeaveBalance::Input> input(Connection& c, const LeaveSettings& settings, const QString& matricule,
                                         const QDate& asOf);
std::optional<LeaveBalance::Input> input(Connection& c, const QString& matricule, const QDate& asOf);

// The balance as of asOf; nothing as input() gives nothing.
std::optional<double> currentBalance(Connection& c, const QString& matricule, const QDate& asOf);

// An amount of a nature in days: hours at 8 a day.
double days(double amount, bool inHours);

// "12,5 jours", "-1 jour": a balance as the windows show it.
QString daysText(double days);

} // namespace LeaveLedger
