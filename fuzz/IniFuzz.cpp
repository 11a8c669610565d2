// The settings files' reader and writer (date_memory.ini, the printer last used, tolve.ini),
// on any bytes a person or an editor left there.
#include "FuzzCheck.h"
#include "data/AppError.h"
#include "data/DatabaseSettings.h"
#include "data/IniText.h"
#include <QByteArray>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString section = QStringLiteral("DateMemory");
    IniText::value(content, section, QStringLiteral("LastMois"));

    const QByteArray once = IniText::withValue(content, section, QStringLiteral("LastMois"), QStringLiteral("7"));
    FUZZ_CHECK(IniText::value(once, section, QStringLiteral("LastMois")) == QStringLiteral("7"));
    const QByteArray twice = IniText::withValue(once, section, QStringLiteral("LastAnnee"), QStringLiteral("2031"));
    FUZZ_CHECK(IniText::value(twice, section, QStringLiteral("LastMois")) == QStringLiteral("7"));
    FUZZ_CHECK(IniText::value(twice, section, QStringLiteral("LastAnnee")) == QStringLiteral("2031"));
    // Writing what is already there changes no byte.
    FUZZ_CHECK(IniText::withValue(twice, section, QStringLiteral("LastMois"), QStringLiteral("7")) == twice);

    // tolve.ini from the same bytes: settings or a French reason, nothing else.
    try {
        const DatabaseSettings s = DatabaseSettings::parse(content, QStringLiteral("tolve.ini"));
        FUZZ_CHECK(!s.server || !s.connection.isEmpty());
    } catch (const AppError&) {
    }
    return 0;
}
