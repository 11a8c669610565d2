#pragma once
#include "data/Field.h"
#include <QVariant>
#include <vector>

class Connection;

// The month's absence totals per nature, under the statement's employee lines:
// every absence dated in the month (blocked employees and unknown matricules
// included) whose code has a nature, summed per nature in its own unit, ordered
// by code. Natures without an absence in the month have no row.
namespace NatureTotals {

struct Total {
    QVariant code, label, unit;   // CODE_NA, LIBELLE_NA, UNITE
    QVariant total;               // sum of the amounts; null when every amount is null
};

std::vector<Total> compute(Connection& c, int month, int year);   // throws AppError

const QList<FieldDef>& fields();   // CODE_NA, LIBELLE_NA, Total_Absences, UNITE
std::vector<QVariant> values(const Total& t);

} // namespace NatureTotals
