// Start-up and the large lists on generated companies with years of absences:
//   BM_DataModuleStartup     the data module created, every dataset opened as at start
//   BM_FirstScreenFloor      a plain sqlite3 read of the absence list's first screen: the floor
//   BM_AbsenceListFirstScreen the absence list loaded and its first screen shown through a grid model
//   BM_AbsenceSearch         a search by the start of a surname, first screen shown
//   BM_AbsenceRareSearch     a search that one employee's absences match, first screen shown
//   BM_AbsenceScroll         the absence grid scrolled from top to bottom; the slowest fetch
//   BM_AbsenceDeepRow        one row far down the list read with nothing read before it: what
//                            scrolling on costs once an idle list has let go of its statement
//   BM_AbsenceWindowOpen     the absence window shown with its list
//   BM_RegisterWindowOpen    the employee register shown with its list
#include "BenchDatabases.h"
#include "absences/AbsenceListQuery.h"
#include "absences/ui/UABS.h"
#include "data/AppPaths.h"
#include "data/DatasetModel.h"
#include "data/SqlQuery.h"
#include "dm/DM.h"
#include "employees/ui/USLALRIE.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <memory>
#include <sqlite3.h>
#include <unistd.h>

namespace {

constexpr int kScreenRows = 40;

double residentMB() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1e6 : 0;
}

// Resident memory the process wrote itself (heap, stacks), without mapped files and libraries.
double anonymousResidentMB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("RssAnon:")) return line.mid(8).trimmed().split(' ').value(0).toDouble() / 1e3;
    return 0;
}

double heapMB() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / 1e6;
}

// A folder whose TOLVE.mdb is the generated database, for the data module to open.
QString folderFor(int employees, int months) {
    const QString db = BenchDatabases::path(employees, months);
    const QString folder = db + QStringLiteral(".dir/");
    QDir().mkpath(folder);
    QFile::remove(folder + QStringLiteral("TOLVE.mdb"));
    QFile::link(db, folder + QStringLiteral("TOLVE.mdb"));
    return folder;
}

struct DataModuleOn {
    DataModuleOn(int employees, int months) {
        AppPaths::setExecutableFolderOverride(folderFor(employees, months));
        dm = std::make_unique<TDataModule1>();
    }
    ~DataModuleOn() {
        dm.reset();
        AppPaths::setExecutableFolderOverride(QString());
    }
    std::unique_ptr<TDataModule1> dm;
};

// What a grid does on showing: rows and the cells of one screen.
int showFirstScreen(DatasetModel& model) {
    const int rows = std::min(model.rowCount(), kScreenRows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < model.columnCount(); ++c) benchmark::DoNotOptimize(model.data(model.index(r, c)));
    return rows;
}

QList<DatasetModel::Column> listColumns() {
    QList<DatasetModel::Column> cols;
    for (const char* f : {"MATRICULE", "NOM", "PRENOM", "DATE", "CODE_NA", "ABS", "LIBELLE_NA"}) cols.push_back({QString::fromLatin1(f), QString(), 80});
    return cols;
}

void BM_DataModuleStartup(benchmark::State& state) {
    const QString folder = folderFor(int(state.range(0)), int(state.range(1)));
    double rss = 0, anon = 0, held = 0, absences = 0;
    malloc_trim(0);
    const double rssBefore = residentMB();
    for (auto _ : state) {
        AppPaths::setExecutableFolderOverride(folder);
        const double heapBefore = heapMB();
        auto dm = std::make_unique<TDataModule1>();
        held = heapMB() - heapBefore;
        rss = residentMB();
        anon = anonymousResidentMB();
        state.PauseTiming();
        absences = SqlQuery::scalar(dm->FDConnection1, QStringLiteral("SELECT COUNT(*) FROM ABSSENCES")).toDouble();
        dm.reset();
        malloc_trim(0);
        state.ResumeTiming();
    }
    AppPaths::setExecutableFolderOverride(QString());
    state.counters["stored_abs"] = absences;
    state.counters["held_MB"] = held;
    state.counters["rss_MB"] = rss;
    state.counters["rss_before_MB"] = rssBefore;
    state.counters["rss_anon_MB"] = anon;
}

void BM_FirstScreenFloor(benchmark::State& state) {
    const QByteArray path = BenchDatabases::path(int(state.range(0)), int(state.range(1))).toUtf8();
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const char* sql =
        "SELECT SALARIES.MATRICULE, SALARIES.NOM, SALARIES.PRENOM, ABSSENCES.[DATE], ABSSENCES.CODE_NA, ABSSENCES.ABS, "
        "NATURE_ABS.LIBELLE_NA FROM ABSSENCES INNER JOIN SALARIES ON ABSSENCES.MATRICULE_SA = SALARIES.MATRICULE "
        "INNER JOIN NATURE_ABS ON NATURE_ABS.CODE_NA = ABSSENCES.CODE_NA ORDER BY ABSSENCES.[DATE] DESC, ABSSENCES.ID LIMIT 40";
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        int rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < 7; ++c) benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
            ++rows;
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_close(db);
}

void listFirstScreen(benchmark::State& state, const QString& search) {
    DataModuleOn on(int(state.range(0)), int(state.range(1)));
    QueryDataset& list = *on.dm->FDQueryAbsence;
    DatasetModel model(&list);
    model.setColumns(listColumns());
    int shown = 0;
    for (auto _ : state) {
        AbsenceListQuery::load(list, search);
        shown = showFirstScreen(model);
    }
    state.counters["shown"] = shown;
}

void BM_AbsenceListFirstScreen(benchmark::State& state) { listFirstScreen(state, QString()); }
void BM_AbsenceSearch(benchmark::State& state) { listFirstScreen(state, QStringLiteral("BENA")); }
// One employee's matricule: few rows match, anywhere in the history.
void BM_AbsenceRareSearch(benchmark::State& state) { listFirstScreen(state, QStringLiteral("10009")); }

void BM_AbsenceScroll(benchmark::State& state) {
    DataModuleOn on(int(state.range(0)), int(state.range(1)));
    QueryDataset& list = *on.dm->FDQueryAbsence;
    double slowest = 0, rows = 0;
    for (auto _ : state) {
        AbsenceListQuery::load(list, QString());
        DatasetModel model(&list);
        model.setColumns(listColumns());
        QElapsedTimer t;
        slowest = 0;
        int read = 0;
        for (;;) {
            t.start();
            // The rows shown since the last fetch are read as the view paints them.
            for (; read < model.rowCount(); ++read)
                for (int c = 0; c < model.columnCount(); ++c) benchmark::DoNotOptimize(model.data(model.index(read, c)));
            if (!model.canFetchMore(QModelIndex())) break;
            model.fetchMore(QModelIndex());
            slowest = std::max(slowest, double(t.nsecsElapsed()) / 1e6);
        }
        rows = read;
    }
    state.counters["rows"] = rows;
    state.counters["slowest_fetch_ms"] = slowest;
}

template <typename Form>
void windowOpen(benchmark::State& state) {
    DataModuleOn on(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        Form form;
        form.show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        form.close();
        state.ResumeTiming();
    }
}

void BM_AbsenceDeepRow(benchmark::State& state) {
    DataModuleOn on(int(state.range(0)), int(state.range(1)));
    QueryDataset& list = *on.dm->FDQueryAbsence;
    for (auto _ : state) {
        state.PauseTiming();
        AbsenceListQuery::load(list, QString());
        const int row = list.recordCount() * 9 / 10;
        state.ResumeTiming();
        benchmark::DoNotOptimize(list.visibleValue(row, 0));
    }
}

void BM_AbsenceWindowOpen(benchmark::State& state) { windowOpen<TFormABS>(state); }
void BM_RegisterWindowOpen(benchmark::State& state) { windowOpen<TFormSLARIE>(state); }

// 10,000 employees with about 100,000 and about 1,000,000 stored absences.
void histories(benchmark::internal::Benchmark* b) {
    b->Args({10000, 5})->Args({10000, 48})->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_DataModuleStartup)->Apply(histories)->Iterations(3);
BENCHMARK(BM_FirstScreenFloor)->Apply(histories);
BENCHMARK(BM_AbsenceListFirstScreen)->Apply(histories);
BENCHMARK(BM_AbsenceSearch)->Apply(histories);
BENCHMARK(BM_AbsenceRareSearch)->Apply(histories);
BENCHMARK(BM_AbsenceScroll)->Args({10000, 48})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AbsenceDeepRow)->Apply(histories)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AbsenceWindowOpen)->Apply(histories)->Iterations(3);
BENCHMARK(BM_RegisterWindowOpen)->Apply(histories)->Iterations(3);
