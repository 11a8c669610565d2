#pragma once
#include <QString>

class Connection;

// The dashboard's headcount: employees outside the cost centres STC and 900,
// split by sex. Blocked employees count; a null cost centre does not.
struct Headcount {
    qint64 total = 0;
    qint64 men = 0;
    qint64 women = 0;

    // Runs the three counts one after the other. Throws AppError.
    static Headcount read(Connection& connection);

    // "12 %": count / total * 100 to the nearest whole number, halfway to even;
    // "0 %" when nobody is counted.
    static QString shareText(qint64 count, qint64 total);
};
