#pragma once
#include <QtGlobal>

class Connection;

// A large, realistic company for measurements: about a dozen cost centres (and
// employees on a code without a centre, or on none), the usual absence natures
// under a dozen payroll rubrics, employees of whom some are blocked and some have
// left, absences on about one working day in ten over the months ending with the
// current one, and the working hours. The same options give the same rows, in the
// same order.
namespace SyntheticData {

struct Options {
    int employees = 1000;
    int months = 12;
    quint32 seed = 1;
};

struct Counts {
    qint64 employees = 0;
    qint64 absences = 0;
};

Counts fill(Connection& c, const Options& options);   // one transaction; throws AppError

} // namespace SyntheticData
