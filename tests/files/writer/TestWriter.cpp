// The writers the windows call, each in a process of its own so that the crash tests can
// kill it wherever it stands and the full-disk tests can run it on a small disk:
//
//   tolve-test-writer backup DATABASE DESTINATION
//   tolve-test-writer restore DATABASE SOURCE
//   tolve-test-writer template FILE
//   tolve-test-writer datememory FOLDER
//
// --repeat N (first) writes N times over, so that a kill at a random moment lands in the
// middle of a write. Exit code 0, or 1 with the French reason on the error output.
#include "absences/DateMemory.h"
#include "core/DatabaseBackup.h"
#include "data/AppError.h"
#include "data/AppPaths.h"
#include "missions/MissionTemplate.h"
#include "report/ReportTemplateFile.h"
#include <QCoreApplication>
#include <QDateTime>
#include <cstdio>

namespace {

// A template of some size: the mission order's boxes many times over.
ReportTemplate largeTemplate() {
    ReportTemplate t = MissionTemplate::build();
    ReportBand& band = t.pages.front().bands.front();
    const std::vector<ReportText> boxes = band.objects;
    for (int copy = 0; copy < 200; ++copy)
        for (ReportText box : boxes) {
            box.name += QString::number(copy);
            band.objects.push_back(box);
        }
    return t;
}

void writeOnce(const QStringList& a) {
    const QString& kind = a.value(0);
    if (kind == u"backup" && a.size() == 3) {
        DatabaseBackup(nullptr, nullptr).backup(a[1], a[2]);
    } else if (kind == u"restore" && a.size() == 3) {
        DatabaseBackup(nullptr, nullptr).restore(a[1], a[2], QDateTime(QDate(2026, 6, 1), QTime(10, 0)));
    } else if (kind == u"template" && a.size() == 2) {
        static const ReportTemplate t = largeTemplate();
        ReportTemplateFile::save(a[1], t);
    } else if (kind == u"datememory" && a.size() == 2) {
        AppPaths::setExecutableFolderOverride(a[1]);
        QString error;
        if (!DateMemory::write({QStringLiteral("6"), QStringLiteral("2026")}, &error)) throw AppError(error);
    } else {
        throw AppError(QStringLiteral("usage : tolve-test-writer [--repeat N] backup|restore|template|datememory ..."));
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int repeat = 1;
    if (args.value(0) == u"--repeat") {
        repeat = args.value(1).toInt();
        args = args.mid(2);
    }
    try {
        for (int i = 0; i < repeat; ++i) writeOnce(args);
    } catch (const AppError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
