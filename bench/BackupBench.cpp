// The menu's backup of a database file of 1 GB, measured two ways in one run:
//   BM_Backup      DatabaseBackup under its progress window, shown (the window's label
//                  follows every chunk, the window is painted as ProgressWindow decides)
//   BM_CopyFloor   `cp` and then `sync` on the copy: the same bytes on the same disk
// Both copy the same source, which the first run writes (bytes of no meaning: the copy
// never looks at them) into the benchmark's data folder and later runs reuse.
#include "core/DatabaseBackup.h"
#include "core/ui/ProgressWindow.h"
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

constexpr qint64 kSourceBytes = qint64(1) << 30;

QString dataPath(const char* name) { return QDir(QStringLiteral(TOLVE_BENCH_DATA)).filePath(QString::fromLatin1(name)); }

QString source() {
    const QString path = dataPath("backup-source-1GB.mdb");
    if (QFile(path).size() == kSourceBytes) return path;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write %s", qPrintable(path));
    QByteArray block(1 << 20, Qt::Uninitialized);
    QRandomGenerator random(1);
    for (qint64 written = 0; written < kSourceBytes; written += block.size()) {
        random.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
        f.write(block);
    }
    f.close();
    return path;
}

struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

void BM_Backup(benchmark::State& state) {
    const QString from = source();
    const QString to = dataPath("backup-copy.mdb");
    double paints = 0;
    for (auto _ : state) {
        ProgressWindow window(QStringLiteral("Sauvegarde en cours..."), QStringLiteral("Préparation..."));
        window.show();
        PaintCounter counter;
        window.installEventFilter(&counter);
        DatabaseBackup(nullptr, &window).backup(from, to);
        paints = counter.paints;
    }
    state.counters["paints"] = paints;
    state.counters["MB"] = double(kSourceBytes) / 1e6;
    QFile::remove(to);
}

void BM_CopyFloor(benchmark::State& state) {
    const QString from = source();
    const QString to = dataPath("backup-floor.mdb");
    for (auto _ : state) {
        if (QProcess::execute(QStringLiteral("cp"), {from, to}) != 0) state.SkipWithError("cp failed");
        if (QProcess::execute(QStringLiteral("sync"), {to}) != 0) state.SkipWithError("sync failed");
    }
    state.counters["MB"] = double(kSourceBytes) / 1e6;
    QFile::remove(to);
}

void repeated(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

} // namespace

// The floor first: its first run also brings the source into the page cache for both.
BENCHMARK(BM_CopyFloor)->Apply(repeated);
BENCHMARK(BM_Backup)->Apply(repeated);
