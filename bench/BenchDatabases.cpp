/*
 * Gives the benchmarks their fixed calendar and the path of each generated company, running the
 * command-line generator the first time a size is asked for. During generation the clock is pinned
 * to noon on the fixed date, so every run produces the same data ending on the same day.
 */
#include "BenchDatabases.h"
#include "cli/Cli.h"
#include "data/Clock.h"
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

namespace BenchDatabases {

QDate today() { return QDate(2026, 4, 15); }
int benchMonth() { return 3; }
int benchYear() { return 2026; }

QString path(int employees, int months) {
    const QString folder = QStringLiteral(TOLVE_BENCH_DATA);
    // The generation's version is in the name, so a change to it makes new files.
    const QString file = QDir(folder).filePath(
        QStringLiteral("bench-v2-%1-employees-%2-months.mdb").arg(employees).arg(months));
    if (QFileInfo::exists(file)) return file;
    QDir().mkpath(folder);
    Clock::setFixed(QDateTime(today(), QTime(12, 0)));
    std::fprintf(stderr, "Generating %s...\n", qPrintable(file));
    QTextStream out(stdout), err(stderr);
    const int rc = runCli({QStringLiteral("generate"), file, QStringLiteral("--employees"), QString::number(employees),
                           QStringLiteral("--months"), QString::number(months), QStringLiteral("--seed"), QStringLiteral("1")},
                          out, err);
    // An empty date-time is passed after generation, before any failure exit, so later code does
    // not keep the pinned noon.
    Clock::setFixed(QDateTime());
    // A failed generation ends the whole program with the generator's own return code.
    if (rc != 0) std::exit(rc);
    return file;
}

} // namespace BenchDatabases
