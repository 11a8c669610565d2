// The printed statement at 1 000, 10 000 and 100 000 employees, memory included:
//   BM_StatementPreviewFirstPage  the statement dialog's last step: the statement computed
//                                 again for the month, the template adjusted, the preview
//                                 made and its first page painted (what the clerk waits for)
//   BM_StatementFromValider       the whole of the dialog's "Valider": both datasets opened,
//                                 then the preview's step above, to its first page painted
//   BM_StatementPreviewAllPages   the same, then every page laid out as the preview does
//                                 while it waits, and the last page shown
//   BM_StatementPdfCommand        tolve-cli statement --pdf: the statement computed, every
//                                 page laid out and written to the PDF
// rss_peak_MB is the most resident memory of the whole process during the run (Linux's
// high-water mark, reset before it), rss_start_MB what it was at the start (Qt, fonts,
// the benchmark itself).
#include "BenchDatabases.h"
#include "data/Connection.h"
#include "monthly/StatementDatasets.h"
#include "monthly/StatementDayColumns.h"
#include "monthly/StatementReport.h"
#include "report/PreparedDocument.h"
#include "report/ui/ReportPageView.h"
#include "report/ui/ReportPreview.h"
#include <QDir>
#include <QFile>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

using BenchDatabases::benchMonth;
using BenchDatabases::benchYear;

// Resident memory, current and highest, in MB (/proc/self/status).
double statusMB(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// The high-water mark starts again from the memory resident now.
void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

struct Memory {
    Memory() {
        resetPeak();
        start = statusMB("VmRSS:");
    }
    void report(benchmark::State& state) const {
        state.counters["rss_start_MB"] = start;
        state.counters["rss_peak_MB"] = statusMB("VmHWM:");
    }
    double start = 0;
};

struct OpenStatement {
    explicit OpenStatement(int employees) {
        c.setDatabase(BenchDatabases::path(employees));
        c.open();
    }
    Connection c;
};

// The dialog's "Valider" has opened both datasets; ShowMonthlyReport then reopens the
// statement, adjusts the template and shows the preview.
std::unique_ptr<ReportPreview> showPreview(StatementReport& report) {
    StatementDatasets::reopenStatement(report.statement(), benchMonth(), benchYear(), 22.0);
    auto preview = std::make_unique<ReportPreview>(report.document());
    benchmark::DoNotOptimize(preview->findChild<ReportPageView*>()->pageImage());
    return preview;
}

void BM_StatementPreviewFirstPage(benchmark::State& state) {
    OpenStatement db(int(state.range(0)));
    StatementReport report(db.c, benchMonth(), benchYear(), 22.0);
    const Memory memory;
    for (auto _ : state) showPreview(report);
    memory.report(state);
    state.counters["rows"] = double(report.statement().recordCount());
}

void BM_StatementFromValider(benchmark::State& state) {
    OpenStatement db(int(state.range(0)));
    const Memory memory;
    double rows = 0;
    for (auto _ : state) {
        StatementReport report(db.c, benchMonth(), benchYear(), 22.0);
        benchmark::DoNotOptimize(showPreview(report));
        rows = double(report.statement().recordCount());
    }
    memory.report(state);
    state.counters["rows"] = rows;
}

void BM_StatementPreviewAllPages(benchmark::State& state) {
    OpenStatement db(int(state.range(0)));
    StatementReport report(db.c, benchMonth(), benchYear(), 22.0);
    const Memory memory;
    double pages = 0;
    for (auto _ : state) {
        auto preview = showPreview(report);
        while (!preview->document().prepareFor(ReportPreview::kBackgroundSliceMs)) {}
        preview->lastPage();
        pages = preview->currentPage();
    }
    memory.report(state);
    state.counters["pages"] = pages;
}

void BM_StatementPdfCommand(benchmark::State& state) {
    OpenStatement db(int(state.range(0)));
    const QString file = QDir(QStringLiteral(TOLVE_BENCH_DATA)).filePath(QStringLiteral("statement-command.pdf"));
    const Memory memory;
    double pages = 0;
    for (auto _ : state) {
        StatementReport report(db.c, benchMonth(), benchYear(), 22.0);
        pages = report.write(file);
    }
    memory.report(state);
    state.counters["pages"] = pages;
    state.counters["pdf_MB"] = double(QFile(file).size()) / 1e6;
}

void sizes(benchmark::internal::Benchmark* b) {
    b->ArgName("employees")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(BM_StatementPreviewFirstPage)->Apply(sizes)->Repetitions(3)->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
BENCHMARK(BM_StatementFromValider)->Apply(sizes)->Repetitions(3)->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
BENCHMARK(BM_StatementPreviewAllPages)->Apply(sizes)->Iterations(1);
BENCHMARK(BM_StatementPdfCommand)->Apply(sizes)->Iterations(1);
