// What writing a file safely costs, and what a long report expression costs:
//   BM_AtomicWrite      AtomicFile::writeAll of 64 KiB in a folder of N other files: the
//                       look for a killed writer's leftovers before it (one listing of the
//                       folder), the locked temporary file, sync and rename
//   BM_ExpressionChain  read, bind and evaluate "[1+1+...+1]" of N terms (the longest a
//                       template holds is 32,767)
#include "data/AtomicFile.h"
#include "report/ReportTextParts.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_AtomicWrite(benchmark::State& state) {
    QTemporaryDir dir;
    for (int i = 0; i < state.range(0); ++i) {
        QFile f(dir.filePath(QStringLiteral("TOLVE_Backup_%1.mdb").arg(i)));
        if (!f.open(QIODevice::WriteOnly)) state.SkipWithError("cannot fill the folder");
    }
    const QByteArray bytes(64 * 1024, 'x');
    const QString target = dir.filePath(QStringLiteral("etat.pdf"));
    for (auto _ : state) AtomicFile::writeAll(target, bytes);
}

class NoData : public ReportEvalContext {
public:
    QVariant field(int) const override { return {}; }
    QVariant aggregate(int) const override { return {}; }
    int page() const override { return 1; }
};

void BM_ExpressionChain(benchmark::State& state) {
    const QString text = u'[' + QStringLiteral("1+").repeated(state.range(0) - 1) + QStringLiteral("1]");
    const NoData context;
    for (auto _ : state) {
        ReportTextParts parts = ReportTextParts::parse(text);
        for (auto& p : parts.parts())
            if (p.expression) p.expression->bind([](const QString&, const QString&) { return 0; },
                                                 [](ReportExpression::Aggregate, const ReportExpression*) { return 0; });
        benchmark::DoNotOptimize(parts.evaluate(context, QString()));
    }
}

} // namespace

BENCHMARK(BM_AtomicWrite)->Arg(0)->Arg(1000)->Arg(10000)->ArgName("files")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExpressionChain)->Arg(100)->Arg(32767)->ArgName("terms")->Unit(benchmark::kMicrosecond);
