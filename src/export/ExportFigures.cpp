#include "export/ExportFigures.h"
#include "data/SqlValue.h"
#include "monthly/AbsenceNatures.h"
#include "monthly/MonthAbsences.h"
#include "monthly/SqliteRows.h"
#include <algorithm>

namespace {

// The rubric column each nature's absences go to, -1 for none (an empty rubric, or
// one left out of the list).
std::vector<int> rubricOfNatures(Connection& c, const AbsenceNatures& natures, const QStringList& rubrics) {
    std::vector<int> rubricOf(size_t(natures.size()), -1);
    SqliteRows q(c, "SELECT CODE_NA, RUB_NA FROM NATURE_ABS");
    while (q.next()) {
        const int nature = natures.find(q.text(0));
        if (nature < 0 || q.isNull(1)) continue;
        const QString rubric = q.text(1);
        for (int r = 0; r < rubrics.size(); ++r) {
            if (SqlValue::compareText(rubric, rubrics[r]) == 0) {
                rubricOf[size_t(nature)] = r;
                break;
            }
        }
    }
    return rubricOf;
}

bool isStc(std::string_view centre) { return SqlValue::compareUtf8(centre.data(), int(centre.size()), "STC", 3) == 0; }

// What the absences of the period tell about one employee, as they come.
struct Tally {
    static constexpr int NoneJoined = -2;   // no absence with a nature yet
    static constexpr int NoNullSum = -1;
    bool absent = false;           // any absence in the period, nature or not
    int nullRubric = NoneJoined;   // else the rubric all of them added a null to, or NoNullSum
    double deducted = 0;
};

} // namespace

ExportFigures ExportFigures::compute(Connection& c, int year, const ExportMonths& months, double allowance,
                                     const QStringList& rubrics) {
    ExportFigures f;
    f.m_rubrics = rubrics;
    f.m_allowance = allowance;
    AbsenceNatures natures = AbsenceNatures::load(c);
    const std::vector<int> rubricOf = rubricOfNatures(c, natures, rubrics);
    f.m_employees = StatementEmployees::load(c);
    const size_t k = size_t(rubrics.size());
    const int employees = f.m_employees.size();

    std::vector<char> included(size_t(employees), 0);
    for (int e = 0; e < employees; ++e) {
        const bool noCentre = f.m_employees.isNull(e, StatementEmployees::Centre);
        included[size_t(e)] = !f.m_employees.blocked(e) && (noCentre || !isStc(f.m_employees.utf8(e, StatementEmployees::Centre)));
    }

    std::vector<Tally> tally(static_cast<size_t>(employees));
    f.m_sums.assign(size_t(employees) * k, 0.0);
    for (int month : months.months()) {
        MonthAbsences absences(c, month, year, natures);
        MonthAbsence a;
        std::string_view matricule;
        bool matriculeIsNull = true;
        while (absences.next(a, matricule, matriculeIsNull)) {
            const int e = f.m_employees.find(matricule, matriculeIsNull);
            if (e < 0 || !included[size_t(e)]) continue;
            Tally& t = tally[size_t(e)];
            t.absent = true;
            if (a.nature < 0) continue;   // the join to NATURE_ABS drops it
            const int r = rubricOf[size_t(a.nature)];
            if (a.amount && r >= 0) f.m_sums[size_t(e) * k + size_t(r)] += *a.amount;
            // SUM ignores nulls and is null over nulls only: a column stays null while
            // every absence of the row adds a null to it (a missing amount under its rubric).
            const bool addsNull = !a.amount && r >= 0;
            t.nullRubric = addsNull && (t.nullRubric == Tally::NoneJoined || t.nullRubric == r) ? r : Tally::NoNullSum;
            const AbsenceNature& n = natures.at(a.nature);
            if (n.reducesAllowance && n.threshold && a.amount && *a.amount >= *n.threshold) t.deducted += *a.amount;
        }
    }

    struct Keyed {
        double val;
        int employee;
    };
    std::vector<Keyed> order;
    for (int e = 0; e < employees; ++e) {
        const Tally& t = tally[size_t(e)];
        if (!included[size_t(e)] || (t.absent && t.nullRubric == Tally::NoneJoined)) continue;
        order.push_back({SqlValue::val(f.m_employees.value(e, StatementEmployees::Matricule).toString()), e});
    }
    std::sort(order.begin(), order.end(), [&](const Keyed& a, const Keyed& b) {
        if (a.val != b.val) return a.val < b.val;
        const std::string_view ma = f.m_employees.utf8(a.employee, StatementEmployees::Matricule);
        const std::string_view mb = f.m_employees.utf8(b.employee, StatementEmployees::Matricule);
        return SqlValue::compareUtf8(ma.data(), int(ma.size()), mb.data(), int(mb.size())) < 0;
    });
    f.m_rows.reserve(order.size());
    for (const Keyed& o : order) {
        const Tally& t = tally[size_t(o.employee)];
        f.m_rows.push_back({o.employee, t.nullRubric >= 0 ? t.nullRubric : -1, t.deducted});
    }
    return f;
}

std::optional<std::string_view> ExportFigures::text(int row, Column column) const {
    static constexpr StatementEmployees::Column source[] = {StatementEmployees::Matricule, StatementEmployees::Nom,
                                                            StatementEmployees::Prenom, StatementEmployees::Centre};
    const int e = m_rows[size_t(row)].employee;
    if (m_employees.isNull(e, source[column])) return std::nullopt;
    return m_employees.utf8(e, source[column]);
}

std::optional<double> ExportFigures::rubricSum(int row, int rubric) const {
    const Line& line = m_rows[size_t(row)];
    if (line.nullRubric == rubric) return std::nullopt;
    return m_sums[size_t(line.employee) * size_t(m_rubrics.size()) + size_t(rubric)];
}

double ExportFigures::allowanceLeft(int row) const { return m_allowance - m_rows[size_t(row)].deducted; }

Row ExportFigures::values(int row) const {
    Row v;
    v.reserve(size_t(columnCount()));
    for (Column col : {Matricule, Nom, Prenom, Centre}) {
        const std::optional<std::string_view> t = text(row, col);
        v.push_back(t ? QVariant(QString::fromUtf8(t->data(), qsizetype(t->size()))) : QVariant());
    }
    for (int r = 0; r < m_rubrics.size(); ++r) {
        const std::optional<double> sum = rubricSum(row, r);
        v.push_back(sum ? QVariant(*sum) : QVariant());
    }
    const double left = allowanceLeft(row);
    v.push_back(left);
    v.push_back(left);
    return v;
}
