#pragma once
#include <QString>

class Connection;

// After a copy between engines, the statement of the last month holding absences is
// computed on both sides: the same program over the same rows must print the same lines.
struct StatementComparison {
    int month = 0, year = 0;    // 0 when the source holds no absence
    int lines = 0;              // the source's statement lines
    int firstDifference = -1;   // the first line (from 1) that differs, -1 when none

    bool compared() const { return month != 0; }
    bool identical() const { return firstDifference < 0; }
    // One line for the command's output: the month compared and what was found.
    QString report() const;

    // Throws AppError when either side cannot be read.
    static StatementComparison lastMonth(Connection& source, Connection& target);
};
