// The template and prepared-pages files, on any bytes a person or another program left
// there. Whatever the loader accepts, saving and loading again gives back the same; a
// template accepted is laid out, and its prepared pages too are saved and read back.
#include "FuzzCheck.h"
#include "data/AppError.h"
#include "report/PreparedReportFile.h"
#include "report/ReportLayout.h"
#include "report/ReportTemplateFile.h"
#include <QByteArray>
#include <QGuiApplication>
#include <cstdint>
#include <cstdio>

namespace {

// The layout measures text: it needs the application object, without a display.
void ensureApplication() {
    if (QGuiApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_template";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

[[noreturn]] void refusedAfterSaving(const char* what, const AppError& e) {
    std::fprintf(stderr, "%s enregistré puis refusé : %s\n", what, qPrintable(e.text()));
    std::abort();
}

void preparedRoundTrip(const PreparedReport& report) {
    const QByteArray saved = PreparedReportFile::toJson(report);
    if (saved.size() > PreparedReportFile::kMaxBytes) return;   // too large to be saved: refused by its size alone
    try {
        FUZZ_CHECK(PreparedReportFile::toJson(PreparedReportFile::fromJson(saved, QStringLiteral("fuzz"))) == saved);
    } catch (const AppError& e) {
        refusedAfterSaving("document préparé", e);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ensureApplication();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    try {
        const ReportTemplate t = ReportTemplateFile::fromJson(bytes, QStringLiteral("fuzz"));
        const QByteArray saved = ReportTemplateFile::toJson(t);
        try {
            const ReportTemplate again = ReportTemplateFile::fromJson(saved, QStringLiteral("fuzz"));
            FUZZ_CHECK(again == t);
            FUZZ_CHECK(ReportTemplateFile::toJson(again) == saved);
        } catch (const AppError& e) {
            refusedAfterSaving("modèle", e);
        }
        try {
            preparedRoundTrip(ReportLayout::prepare(t, {}));
        } catch (const AppError&) {
            // A template naming data it has not got is refused before any page.
        }
    } catch (const AppError&) {
    }

    try {
        preparedRoundTrip(PreparedReportFile::fromJson(bytes, QStringLiteral("fuzz")));
    } catch (const AppError&) {
    }
    return 0;
}
