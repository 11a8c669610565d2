#include "export/ExportFigures.h"
#include "data/SqlValue.h"
#include "monthly/AbsenceNatures.h"
#include "monthly/MonthAbsences.h"
#include "data/RowReader.h"
#include <algorithm>
#include <array>

namespace {

// The rubric column each nature's absences go to, -1 for none (an empty rubric, or
// one left out of the list).
std::vector<int> rubricOfNatures(Connection& c, const AbsenceNatures& natures, const QStringList& rubrics) {
    std::vector<int> rubricOf(size_t(natures.size()), -1);
    RowReader q(c, "SELECT CODE_NA, RUB_NA FROM NATURE_ABS");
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

QByteArray firstOfMonth(int year, int month) {
    return QByteArray::number(year).rightJustified(4, '0') + '-' + QByteArray::number(month).rightJustified(2, '0') + "-01";
}

// The period as ranges of the stored date text, one per run of consecutive months,
// served by the index on ABSSENCES.[DATE]: the cost follows the period's absences,
// not all those stored. Bounds carry no time, so "YYYY-MM-01" alone is inside and
// the next month's first day in any form outside; the calendar parts of each date
// are checked still. A year outside 1 to 9999 has no absences.
std::vector<std::pair<QByteArray, QByteArray>> dateRanges(int year, const ExportMonths& months) {
    std::vector<std::pair<QByteArray, QByteArray>> ranges;
    if (year < 1 || year > 9999) return ranges;
    const QList<int>& m = months.months();
    for (qsizetype i = 0; i < m.size();) {
        qsizetype j = i;
        while (j + 1 < m.size() && m[j + 1] == m[j] + 1) ++j;
        ranges.emplace_back(firstOfMonth(year, m[i]), m[j] == 12 ? firstOfMonth(year + 1, 1) : firstOfMonth(year, m[j] + 1));
        i = j + 1;
    }
    return ranges;
}

int compareUtf8(std::string_view a, std::string_view b) {
    return SqlValue::compareUtf8(a.data(), int(a.size()), b.data(), int(b.size()));
}

// Neither blocked nor of cost centre "STC", compared as the database compares texts.
std::vector<char> includedEmployees(const StatementEmployees& employees) {
    std::vector<char> included(size_t(employees.size()), 0);
    for (int e = 0; e < employees.size(); ++e) {
        const bool stc = !employees.isNull(e, StatementEmployees::Centre) &&
                         compareUtf8(employees.utf8(e, StatementEmployees::Centre), "STC") == 0;
        included[size_t(e)] = !employees.blocked(e) && !stc;
    }
    return included;
}

// By Val(MATRICULE), as the program lists employees, then by the text itself so that
// "007" and "7" always come in the same order.
void sortByMatricule(const StatementEmployees& employees, std::vector<int>& rows) {
    std::vector<double> val(size_t(employees.size()));
    for (int e : rows) val[size_t(e)] = SqlValue::val(employees.value(e, StatementEmployees::Matricule).toString());
    std::sort(rows.begin(), rows.end(), [&](int a, int b) {
        if (val[size_t(a)] != val[size_t(b)]) return val[size_t(a)] < val[size_t(b)];
        return compareUtf8(employees.utf8(a, StatementEmployees::Matricule), employees.utf8(b, StatementEmployees::Matricule)) < 0;
    });
}

// Which of a row's rubric columns is null, as SQL's SUM over the joined absences makes
// it: a column is null when every absence of the row that has a nature put a null in it.
// An absence with a nature puts its amount in its rubric's column and 0 in the others,
// or a null in its rubric's column when it has no amount: so at most one column can be
// null, the one every such absence of the row put a null in. Kept in an int a row
// (no column per rubric): the export holds one per employee.
class NullColumn {
public:
    // An absence with a nature joins the row; `nullInto` is the column it puts a null
    // in, or nothing.
    void join(std::optional<int> nullInto) {
        m_state = nullInto && (m_state == kNoneJoined || m_state == *nullInto) ? *nullInto : kNone;
    }
    bool anyJoined() const { return m_state != kNoneJoined; }
    int column() const { return m_state >= 0 ? m_state : -1; }   // -1 for none

private:
    static constexpr int kNoneJoined = -2;   // no absence with a nature yet
    static constexpr int kNone = -1;         // no column stays null
    int m_state = kNoneJoined;               // else the column all of them put a null in
};

// What the absences of the period tell about one employee, as they come.
struct Tally {
    bool absent = false;   // any absence in the period, nature or not
    NullColumn nullColumn;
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

    const std::vector<char> included = includedEmployees(f.m_employees);

    std::vector<Tally> tally(static_cast<size_t>(employees));
    f.m_sums.assign(size_t(employees) * k, 0.0);
    std::array<bool, 13> selected{};
    for (int m : months.months()) selected[size_t(m)] = true;
    for (const auto& [from, to] : dateRanges(year, months)) {
        // Columns are asked for one by one, and only as far as the absence needs.
        RowReader q(c, "SELECT [DATE], MATRICULE_SA, CODE_NA, ABS FROM ABSSENCES WHERE [DATE] >= ?1 AND [DATE] < ?2");
        q.bindText(1, from);
        q.bindText(2, to);
        while (q.next()) {
            int y, m, d;
            const char* date = q.utf8(0);
            if (!MonthAbsences::dateParts(date, date ? q.bytes(0) : 0, &y, &m, &d) || y != year || !selected[size_t(m)])
                continue;
            const char* matricule = q.utf8(1);
            const int e = matricule ? f.m_employees.find(std::string_view(matricule, size_t(q.bytes(1))), false) : -1;
            if (e < 0 || !included[size_t(e)]) continue;
            Tally& t = tally[size_t(e)];
            t.absent = true;
            const char* code = q.utf8(2);
            const int nature = natures.findUtf8(code, code ? q.bytes(2) : 0);
            if (nature < 0) continue;   // the join to NATURE_ABS drops it
            const std::optional<double> amount = q.isNull(3) ? std::nullopt : std::optional<double>(q.real(3));
            const int r = rubricOf[size_t(nature)];
            if (amount && r >= 0) f.m_sums[size_t(e) * k + size_t(r)] += *amount;
            t.nullColumn.join(!amount && r >= 0 ? std::optional<int>(r) : std::nullopt);
            const AbsenceNature& n = natures.at(nature);
            if (n.reducesAllowance && n.threshold && amount && *amount >= *n.threshold) t.deducted += *amount;
        }
    }

    std::vector<int> exported;
    for (int e = 0; e < employees; ++e) {
        const Tally& t = tally[size_t(e)];
        // Absent only under codes without a nature: the join leaves no row.
        if (included[size_t(e)] && !(t.absent && !t.nullColumn.anyJoined())) exported.push_back(e);
    }
    sortByMatricule(f.m_employees, exported);
    f.m_rows.reserve(exported.size());
    for (int e : exported) {
        const Tally& t = tally[size_t(e)];
        f.m_rows.push_back({e, t.nullColumn.column(), t.deducted});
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
