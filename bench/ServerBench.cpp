// The PostgreSQL server, on a throwaway cluster of the bench's own (Unix socket only):
//   BM_MigrateToServer  every table of a generated company copied from its file to the
//                       server and compared, as `tolve-cli migrate` does
//   BM_MigrateToFile    the same company copied back into a new file
//   BM_StatementOn      the monthly statement computed from the file (0) or the server (1)
//   BM_ExportOn         the twelve-month export to PC PAIE, workbook written, from the file (0)
//                       or the server (1)
//   BM_DataModuleOn     the data module created with every dataset opened as at start, and
//                       the absence window's first screen read, from the file (0) or the server (1)
//   BM_ServerSearch     the absence list searched on the server at about a million
//                       absences, read apart as the window reads it: a surname, a
//                       matricule, a text matching nothing
//   BM_ServerLongList   the absence list opened at about a million absences, its count made
//                       apart (and its last row)
//   BM_ServerSaveThroughTable  an absence added and deleted through the table of a million
//   BM_ClerkLoad        ten clerks saving 200 absences and 20 mission orders each, as fast
//                       as they can; the 50th and 99th percentile of a save, the refusals,
//                       and a check that no write was lost or doubled
#include "BenchDatabases.h"
#include "BenchServer.h"
#include "absences/AbsenceListQuery.h"
#include "absences/AbsenceStore.h"
#include "data/TableDataset.h"
#include "data/SqlQuery.h"
#include "data/Connection.h"
#include "data/DataTransfer.h"
#include "data/AppPaths.h"
#include "data/QueryDataset.h"
#include "dm/DM.h"
#include "data/Schema.h"
#include "export/PcPaieExport.h"
#include "monthly/MonthlyStatement.h"
#include "data/ServerConnection.h"
#include "support/ClerkLoad.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

// The company opened from its file (engine 0) or from its copy on the server (engine 1).
void openOn(Connection& c, int engine, const QString& path) {
    if (engine == 0) {
        c.setDatabase(path);
        c.open();
    } else {
        c.openServer(serverCopyOf(path));
    }
}

qint64 rowsOf(const DataTransfer::Report& report) {
    qint64 n = 0;
    for (const auto& t : report) n += t.rows;
    return n;
}

void BM_MigrateToServer(benchmark::State& state) {
    const QString path = BenchDatabases::path(int(state.range(0)));
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString target = BenchServer::instance().fresh(QStringLiteral("bench_migrate"));
        Connection file;
        file.setDatabase(path);
        file.open();
        ServerConnection server(target);
        state.ResumeTiming();
        rows = rowsOf(DataTransfer::fileToServer(file, server, false));
    }
    state.counters["rows"] = double(rows);
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MigrateToServer)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_MigrateToFile(benchmark::State& state) {
    const QString path = BenchDatabases::path(int(state.range(0)));
    const QString source = BenchServer::instance().fresh(QStringLiteral("bench_source"));
    {
        Connection file;
        file.setDatabase(path);
        file.open();
        ServerConnection server(source);
        DataTransfer::fileToServer(file, server, false);
    }
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        Connection target;
        target.createNew(dir.filePath(QStringLiteral("copie.mdb")));
        Schema::create(target);
        ServerConnection server(source);
        state.ResumeTiming();
        rows = rowsOf(DataTransfer::serverToFile(server, target, false));
    }
    state.counters["rows"] = double(rows);
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MigrateToFile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_StatementOn(benchmark::State& state) {
    const QString path = BenchDatabases::path(int(state.range(1)));
    Connection c;
    openOn(c, int(state.range(0)), path);
    double rows = 0;
    for (auto _ : state) {
        const MonthlyStatement s = MonthlyStatement::compute(c, BenchDatabases::benchMonth(), BenchDatabases::benchYear(), 22.0);
        rows = double(s.rows().size());
        benchmark::DoNotOptimize(&s);
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_StatementOn)->Args({0, 10000})->Args({1, 10000})->ArgNames({"server", "employees"})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportOn(benchmark::State& state) {
    // A whole year of history: the generated company's 2025, as the export benchmark reads it.
    const QString path = BenchDatabases::path(int(state.range(1)), 16);
    Connection c;
    openOn(c, int(state.range(0)), path);
    ExportRequest request;
    request.year = 2025;
    request.months = ExportMonths({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("export.xlsx"));
    double rows = 0;
    for (auto _ : state) {
        QueryDataset result(&c, QStringLiteral("FDQueryPCPAIE"));
        const ExportOutcome o = PcPaieExport::run(result, request, [&] { return out; });
        if (o.kind != ExportOutcome::Kind::Written) state.SkipWithError(o.message.toUtf8().constData());
        rows = o.rows;
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_ExportOn)->Args({0, 10000})->Args({1, 10000})->ArgNames({"server", "employees"})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DataModuleOn(benchmark::State& state) {
    const QString path = BenchDatabases::path(int(state.range(1)));
    QTemporaryDir folder;
    if (state.range(0) == 0) {
        QFile::link(path, folder.filePath(QStringLiteral("TOLVE.mdb")));
    } else {
        QFile ini(folder.filePath(QStringLiteral("tolve.ini")));
        if (!ini.open(QIODevice::WriteOnly)) state.SkipWithError("tolve.ini");
        ini.write("[Database]\nEngine=postgresql\nConnection=" + serverCopyOf(path).toUtf8() + "\n");
    }
    AppPaths::setExecutableFolderOverride(folder.path());
    double rows = 0;
    for (auto _ : state) {
        auto dm = std::make_unique<TDataModule1>();
        // What the absence window shows first.
        for (int r = 0; r < 40; ++r) benchmark::DoNotOptimize(dm->FDQueryAbsence->visibleValue(r, 0));
        rows = dm->FDTableSALARIES->recordCount();
    }
    AppPaths::setExecutableFolderOverride(QString());
    state.counters["employees"] = rows;
}
BENCHMARK(BM_DataModuleOn)->Args({0, 10000})->Args({1, 10000})->ArgNames({"server", "employees"})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// Processes the window thread's events until `done` (what a reading apart hands back).
template <typename Done>
void waitOnWindowThread(Done done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// What a search typed in the absence window costs: the list read again for the text apart
// from the window's thread, as the window reads it, until its first screen can be shown
// (its first 40 rows read). `count_ms`: its count afterwards, which the cursor's sort
// gives for a search.
void BM_ServerSearch(benchmark::State& state) {
    static const char* const kSearches[] = {"BENYAHIA", "21935", "zzqxw"};
    const QString path = BenchDatabases::path(20000, 24);
    Connection c;
    c.openServer(serverCopyOf(path));
    QueryDataset list(&c, QStringLiteral("FDQueryAbsence"));
    AbsenceListQuery::load(list, QString());
    double rows = 0, countMs = 0;
    for (auto _ : state) {
        AbsenceListQuery::loadInBackground(list, QString::fromLatin1(kSearches[state.range(0)]));
        waitOnWindowThread([&] { return !list.reloading(); });
        for (int r = 0; r < 40 && list.rowExists(r); ++r) benchmark::DoNotOptimize(list.visibleValue(r, 0));
        state.PauseTiming();
        QElapsedTimer counting;
        counting.start();
        rows = list.recordCount();
        countMs = double(counting.nsecsElapsed()) / 1e6;
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["count_ms"] = countMs;
    state.counters["absences"] = double(SqlQuery::scalar(c, QStringLiteral("SELECT COUNT(*) FROM ABSSENCES")).toLongLong());
}
BENCHMARK(BM_ServerSearch)->Arg(0)->Arg(1)->Arg(2)->ArgName("search")->Unit(benchmark::kMillisecond)->UseRealTime();

// The absence list opened on the server at about a million absences, as the window
// opens it: read for no search, its first screen shown (the grid's rows as far as known,
// its first 40 rows read); `count_ms` the time until its count, made apart meanwhile,
// has arrived (the scroll bar's true length). Step 1 then goes to its last row (Ctrl+End).
void BM_ServerLongList(benchmark::State& state) {
    const QString path = BenchDatabases::path(20000, 24);
    Connection c;
    c.openServer(serverCopyOf(path));
    QueryDataset list(&c, QStringLiteral("FDQueryAbsence"));
    double rows = 0, countMs = 0;
    for (auto _ : state) {
        list.close();
        QElapsedTimer opened;
        opened.start();
        AbsenceListQuery::load(list, QString());
        const int shown = list.rowsForView();
        for (int r = 0; r < 40 && r < shown; ++r) benchmark::DoNotOptimize(list.visibleValue(r, 0));
        state.PauseTiming();
        waitOnWindowThread([&] { return list.countIsKnown(); });
        countMs = double(opened.nsecsElapsed()) / 1e6;
        rows = list.recordCount();
        state.ResumeTiming();
        if (state.range(0) == 1) benchmark::DoNotOptimize(list.visibleValue(int(rows) - 1, 0));
    }
    state.counters["rows"] = rows;
    state.counters["count_ms"] = countMs;
}
BENCHMARK(BM_ServerLongList)->Arg(0)->Arg(1)->ArgName("last")->Unit(benchmark::kMillisecond)->UseRealTime();

// An absence added and deleted through the table of every absence (the absence window's
// store) at about a million absences, the table opened and its first row read before.
void BM_ServerSaveThroughTable(benchmark::State& state) {
    const QString path = BenchDatabases::path(20000, 24);
    Connection c;
    c.openServer(serverCopyOf(path));
    const QString matricule = SqlQuery::scalar(c, QStringLiteral("SELECT MIN(MATRICULE) FROM SALARIES")).toString();
    const QString code = SqlQuery::scalar(c, QStringLiteral("SELECT MIN(CODE_NA) FROM NATURE_ABS WHERE DUPLICATE = True")).toString();
    TableDataset table(&c, QStringLiteral("FDTableABSSENCE"), QStringLiteral("ABSSENCES"));
    table.open();
    // As a grid shows it: its count and its first row.
    benchmark::DoNotOptimize(table.recordCount());
    benchmark::DoNotOptimize(table.visibleValue(0, 0));
    AbsenceStore store(table);
    int day = 0;
    for (auto _ : state) {
        const QDate date = QDate(2030, 1, 1).addDays(day++);
        store.add({matricule, code, date, 1.0});
        store.remove(matricule, QDateTime(date, QTime(0, 0)));
    }
    state.counters["absences"] = double(table.recordCount());
}
BENCHMARK(BM_ServerSaveThroughTable)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

void BM_ClerkLoad(benchmark::State& state) {
    constexpr int kClerks = 10, kAbsences = 200, kMissions = 20, kEmployees = 10000;
    ClerkLoad::Result r;
    qint64 stored = 0, doubled = 0, missions = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString target = BenchServer::instance().fresh(QStringLiteral("bench_load"));
        ServerConnection c(target);
        ClerkLoad::prepare(c, kEmployees);
        state.ResumeTiming();
        r = ClerkLoad::run(target, kClerks, kAbsences, kMissions, kEmployees, 1);
        state.PauseTiming();
        stored = c.scalar(QStringLiteral("SELECT count(*) FROM abssences")).toLongLong();
        doubled = c.scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM abssences GROUP BY matricule_sa, \"date\" "
                                          "HAVING count(*) > 1) d")).toLongLong();
        missions = c.scalar(QStringLiteral("SELECT count(DISTINCT n_mission) FROM mission_orders")).toLongLong();
        state.ResumeTiming();
    }
    qint64 refused = 0;
    for (qint64 n : r.refusedBy) refused += n;
    if (!r.failures.isEmpty() || stored != r.absencesSaved || doubled != 0 || missions != kClerks * kMissions
        || r.absencesSaved + refused != kClerks * kAbsences)
        state.SkipWithError("écritures perdues, doublées ou non signalées");
    state.counters["saves"] = double(r.saveMs.size());
    state.counters["p50_ms"] = r.percentileMs(50);
    state.counters["p99_ms"] = r.percentileMs(99);
    state.counters["refused"] = double(refused);
    state.counters["retries"] = double(r.missionRetries);
}
BENCHMARK(BM_ClerkLoad)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

// A new empty database on the bench's cluster, for the other files' server cases.
QString benchServerDatabase(const QString& name) { return BenchServer::instance().fresh(name); }
