#pragma once
#include <QDate>
#include <QString>

// Generated companies for the benchmarks, made once and reused. Every run works at
// the same fixed date, so the files and the month measured stay the same.
namespace BenchDatabases {

constexpr int kHistoryMonths = 12;   // absences stored per database
QDate today();                       // the fixed "today" the data ends on
int benchMonth();                    // the last complete month before it
int benchYear();

// Path of the database with that many employees and months of absences, generated
// on first use (tolve-cli generate, seed 1). Exits the program if it cannot be made.
QString path(int employees, int months = kHistoryMonths);

} // namespace BenchDatabases
