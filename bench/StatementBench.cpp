// The monthly statement measured three ways on generated companies, for one month:
//   BM_Statement            the computation (MonthlyStatement) with every day cell written out
//   BM_StatementRows        the same, materialised as the data module's dataset rows
//   BM_CorrelatedStatement  the correlated-subquery formulation (StatementSql), run by SQLite
//                           with the program's SQL functions: the reference to beat
//   BM_BareScan             only reading the employees and the month's absences: the floor
// and the per-nature totals, computed and through the data module's GROUP BY query.
#include "BenchDatabases.h"
#include "data/Connection.h"
#include "data/SqlQuery.h"
#include "monthly/MonthlyStatement.h"
#include "monthly/NatureTotals.h"
#include "data/RowReader.h"
#include "monthly/StatementDatasets.h"
#include "support/StatementSql.h"
#include "data/CNumbers.h"
#include <QApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

using BenchDatabases::benchMonth;
using BenchDatabases::benchYear;

struct OpenDatabase {
    explicit OpenDatabase(int employees, int months = BenchDatabases::kHistoryMonths) {
        c.setDatabase(BenchDatabases::path(employees, months));
        c.open();
        storedAbsences = SqlQuery::scalar(c, QStringLiteral("SELECT COUNT(*) FROM ABSSENCES")).toDouble();
    }
    Connection c;
    double storedAbsences = 0;
};

QByteArray firstDay(int year, int month) {
    return QDate(year, 1, 1).addMonths(month - 1).toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
}

size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

void setCounters(benchmark::State& state, const OpenDatabase& db, double rows) {
    state.counters["rows"] = rows;
    state.counters["stored_abs"] = db.storedAbsences;
}

void BM_Statement(benchmark::State& state) {
    OpenDatabase db(int(state.range(0)), int(state.range(1)));
    double rows = 0, cells = 0, heldBytes = 0;
    for (auto _ : state) {
        const size_t before = heapInUse();
        const MonthlyStatement s = MonthlyStatement::compute(db.c, benchMonth(), benchYear(), 22.0);
        heldBytes = double(heapInUse() - before);
        cells = 0;
        for (const MonthlyStatement::Row& r : s.rows())
            for (int d = 1; d <= 31; ++d) {
                if (!s.hasCell(r, d)) continue;   // an empty cell: nothing to write
                const QVariant cell = s.dayCell(r, d);
                benchmark::DoNotOptimize(cell);
                ++cells;
            }
        rows = double(s.rows().size());
    }
    setCounters(state, db, rows);
    state.counters["month_abs"] = cells;
    state.counters["held_MB"] = heldBytes / 1e6;
}

void BM_StatementRows(benchmark::State& state) {
    OpenDatabase db(int(state.range(0)), int(state.range(1)));
    double rows = 0;
    for (auto _ : state) {
        const ResultSet r = StatementDatasets::statementRows(MonthlyStatement::compute(db.c, benchMonth(), benchYear(), 22.0));
        rows = double(r.rows.size());
        benchmark::DoNotOptimize(r.rows.data());
    }
    setCounters(state, db, rows);
}

void BM_CorrelatedStatement(benchmark::State& state) {
    OpenDatabase db(int(state.range(0)), int(state.range(1)));
    const QString sql = StatementSql::correlatedStatement();
    double rows = 0;
    for (auto _ : state) {
        SqlQuery q(db.c, sql);
        q.bind(QStringLiteral("Month"), benchMonth());
        q.bind(QStringLiteral("Year"), benchYear());
        q.bind(QStringLiteral("P_T"), 22.0);
        rows = 0;
        while (q.next()) {
            for (int i = 0; i < q.columnCount(); ++i) benchmark::DoNotOptimize(q.value(i));
            ++rows;
        }
    }
    setCounters(state, db, rows);
}

void BM_BareScan(benchmark::State& state) {
    OpenDatabase db(int(state.range(0)), int(state.range(1)));
    double rows = 0, absences = 0;
    for (auto _ : state) {
        rows = absences = 0;
        size_t bytes = 0;
        RowReader employees(db.c, "SELECT MATRICULE, NOM, PRENOM, REGIME, CENTRE_DE_FRAIS, BLOCK FROM SALARIES");
        while (employees.next()) {
            for (int i = 0; i < 5; ++i) bytes += size_t(employees.bytes(i)) + (employees.utf8(i) != nullptr);
            bytes += size_t(employees.integer(5));
            ++rows;
        }
        RowReader month(db.c, "SELECT ID, MATRICULE_SA, [DATE], CODE_NA, ABS FROM ABSSENCES WHERE [DATE] >= ?1 AND [DATE] < ?2");
        month.bindText(1, firstDay(benchYear(), benchMonth()));
        month.bindText(2, firstDay(benchYear(), benchMonth() + 1));
        while (month.next()) {
            bytes += size_t(month.integer(0)) + size_t(month.real(4));
            for (int i = 1; i <= 3; ++i) bytes += size_t(month.bytes(i)) + (month.utf8(i) != nullptr);
            ++absences;
        }
        benchmark::DoNotOptimize(bytes);
    }
    setCounters(state, db, rows);
    state.counters["month_abs"] = absences;
}

void BM_NatureTotals(benchmark::State& state) {
    OpenDatabase db(int(state.range(0)), int(state.range(1)));
    double rows = 0;
    for (auto _ : state) {
        const auto totals = NatureTotals::compute(db.c, benchMonth(), benchYear());
        rows = double(totals.size());
        benchmark::DoNotOptimize(totals.data());
    }
    setCounters(state, db, rows);
}

void BM_NatureTotalsGroupBy(benchmark::State& state) {
    OpenDatabase db(int(state.range(0)), int(state.range(1)));
    double rows = 0;
    for (auto _ : state) {
        SqlQuery q(db.c, StatementSql::natureTotals());
        q.bind(QStringLiteral("Month"), benchMonth());
        q.bind(QStringLiteral("Year"), benchYear());
        rows = 0;
        while (q.next()) ++rows;
    }
    setCounters(state, db, rows);
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int employees : {1000, 10000, 50000}) b->Args({employees, BenchDatabases::kHistoryMonths});
    b->Args({1000, 48});   // four times the history: the cost follows the month, not what is stored
}

} // namespace

// The machine is shared: each figure is taken five times and the median and the
// minimum are reported; the minimum is the least disturbed measurement.
void repeated(benchmark::internal::Benchmark* b) {
    b->ArgNames({"employees", "months"})
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

BENCHMARK(BM_Statement)->Apply(sizes)->Apply(repeated);
BENCHMARK(BM_StatementRows)->Apply(sizes)->Apply(repeated);
BENCHMARK(BM_BareScan)->Apply(sizes)->Apply(repeated);
BENCHMARK(BM_CorrelatedStatement)->Args({1000, BenchDatabases::kHistoryMonths})->Apply(repeated)->Repetitions(3);
BENCHMARK(BM_NatureTotals)->Args({50000, BenchDatabases::kHistoryMonths})->Apply(repeated);
BENCHMARK(BM_NatureTotalsGroupBy)->Args({50000, BenchDatabases::kHistoryMonths})->Apply(repeated)->Repetitions(3);

int main(int argc, char** argv) {
    // The report benchmarks lay out text and the window benchmarks show windows, without a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CNumbers::restore();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
