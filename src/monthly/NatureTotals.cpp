/*
 * Sums the month's absences per nature in one pass: each absence marks its nature as seen and adds
 * its non-null amount to that nature's sum. Then one total is built for each seen nature, in
 * nature order, and the list is sorted by code text. The matricule read with each absence is never
 * used, so absences of every employee count.
 */
#include "monthly/NatureTotals.h"
#include "data/SqlValue.h"
#include "monthly/AbsenceNatures.h"
#include "monthly/MonthAbsences.h"
#include <algorithm>
#include <optional>

namespace NatureTotals {

std::vector<Total> compute(Connection& c, int month, int year) {
    AbsenceNatures natures = AbsenceNatures::load(c);
    std::vector<bool> seen(size_t(natures.size()), false);
    std::vector<std::optional<double>> sums(size_t(natures.size()));
    MonthAbsences absences(c, month, year, natures);
    MonthAbsence a;
    std::string_view matricule;
    bool matriculeIsNull;
    while (absences.next(a, matricule, matriculeIsNull)) {
        // A negative nature is skipped. Any other nature is used directly as an index into seen
        // and sums, which are sized to the natures loaded.
        if (a.nature < 0) continue;
        seen[size_t(a.nature)] = true;
        // A null amount leaves the sum as it is, so a nature whose amounts are all null is still
        // seen but gives a null total. For example, amounts null, 2 and 1.5 give 3.5.
        if (a.amount) sums[size_t(a.nature)] = sums[size_t(a.nature)].value_or(0.0) + *a.amount;
    }
    std::vector<Total> totals;
    for (int i = 0; i < natures.size(); ++i) {
        if (!seen[size_t(i)]) continue;
        const AbsenceNature& n = natures.at(i);
        totals.push_back({n.code, n.label, n.unit, sums[size_t(i)] ? QVariant(*sums[size_t(i)]) : QVariant()});
    }
    std::sort(totals.begin(), totals.end(), [](const Total& x, const Total& y) {
        return SqlValue::compareText(x.code.toString(), y.code.toString()) < 0;
    });
    return totals;
}

const QList<FieldDef>& fields() {
    static const QList<FieldDef> defs = {{QStringLiteral("CODE_NA"), FieldType::String, false},
                                         {QStringLiteral("LIBELLE_NA"), FieldType::String, false},
                                         {QStringLiteral("Total_Absences"), FieldType::Float, false},
                                         {QStringLiteral("UNITE"), FieldType::String, false}};
    return defs;
}

// The order follows fields(), with the total before the unit, unlike the order of the struct's
// members.
std::vector<QVariant> values(const Total& t) { return {t.code, t.label, t.total, t.unit}; }

} // namespace NatureTotals
