// One employee's history on 20 years of a company of about 1,000,000 absences:
//   BM_HistoryLoad        the history read (absences by year, month and nature, leave
//                         periods, mission orders) for the employee with the most absences
//   BM_HistoryWindowOpen  the window "Historique du salarié" made, filled and shown
//   BM_HistoryReportPages the individual statement laid out, every page
// Annual leave is counted (one nature), on a copy of the generated database.
#include "BenchDatabases.h"
#include "data/AppPaths.h"
#include "data/Clock.h"
#include "data/SqlQuery.h"
#include "dm/DM.h"
#include "leave/EmployeeHistory.h"
#include "leave/HistoryReport.h"
#include "leave/LeaveSettingsStore.h"
#include "leave/ui/UHistorique.h"
#include "report/ReportLayout.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct HistoryCompany {
    explicit HistoryCompany(benchmark::State& state) {
        const QString source = BenchDatabases::path(int(state.range(0)), int(state.range(1)));
        folder = source + QStringLiteral(".history/");
        QDir().mkpath(folder);
        const QString db = folder + QStringLiteral("TOLVE.mdb");
        if (!QFile::exists(db)) QFile::copy(source, db);
        AppPaths::setExecutableFolderOverride(folder);
        dm = std::make_unique<TDataModule1>();
        Connection& c = dm->FDConnection1;
        LeaveSettings s;
        s.natures = {SqlQuery::scalar(c, QStringLiteral("SELECT MIN(CODE_NA) FROM NATURE_ABS")).toString()};
        LeaveSettingsStore(c).save(s);
        matricule = SqlQuery::scalar(c, QStringLiteral("SELECT MATRICULE_SA FROM ABSSENCES GROUP BY MATRICULE_SA "
                                                       "ORDER BY COUNT(*) DESC LIMIT 1")).toString();
        state.counters["stored_abs"] = SqlQuery::scalar(c, QStringLiteral("SELECT COUNT(*) FROM ABSSENCES")).toDouble();
        state.counters["employee_abs"] = SqlQuery::scalar(c, QStringLiteral("SELECT COUNT(*) FROM ABSSENCES WHERE MATRICULE_SA = :M"),
                                                          {{QStringLiteral("M"), matricule}}).toDouble();
    }
    ~HistoryCompany() {
        dm.reset();
        AppPaths::setExecutableFolderOverride(QString());
    }
    QString folder, matricule;
    std::unique_ptr<TDataModule1> dm;
};

void BM_HistoryLoad(benchmark::State& state) {
    HistoryCompany company(state);
    size_t lines = 0;
    for (auto _ : state) {
        const auto h = EmployeeHistory::load(company.dm->FDConnection1, company.matricule, 0, BenchDatabases::today());
        lines = h->months.size();
        benchmark::DoNotOptimize(h->leave.size());
    }
    state.counters["month_lines"] = double(lines);
}

void BM_HistoryWindowOpen(benchmark::State& state) {
    HistoryCompany company(state);
    Clock::setFixed(QDateTime(BenchDatabases::today(), QTime(12, 0)));
    for (auto _ : state) {
        TFormHistorique form(company.matricule);
        form.show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        form.close();
        state.ResumeTiming();
    }
    Clock::setFixed(QDateTime());
}

void BM_HistoryReportPages(benchmark::State& state) {
    HistoryCompany company(state);
    const auto h = EmployeeHistory::load(company.dm->FDConnection1, company.matricule, 0, BenchDatabases::today());
    int pages = 0;
    for (auto _ : state) {
        HistoryReport report(*h, BenchDatabases::today());
        pages = int(ReportLayout::prepare(report.reportTemplate(), report.sources()).pages.size());
    }
    state.counters["pages"] = pages;
}

// About 2,000 employees over 20 years: about 1,000,000 stored absences.
void twentyYears(benchmark::internal::Benchmark* b) { b->Args({2000, 240})->Unit(benchmark::kMillisecond); }

} // namespace

BENCHMARK(BM_HistoryLoad)->Apply(twentyYears);
BENCHMARK(BM_HistoryWindowOpen)->Apply(twentyYears)->Iterations(5);
BENCHMARK(BM_HistoryReportPages)->Apply(twentyYears);
