// The INI reader and writer of date_memory.ini, on any bytes a person or an editor left there.
#include "FuzzCheck.h"
#include "absences/ProfileText.h"
#include <QByteArray>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString section = QStringLiteral("DateMemory");
    ProfileText::value(content, section, QStringLiteral("LastMois"));

    const QByteArray once = ProfileText::withValue(content, section, QStringLiteral("LastMois"), QStringLiteral("7"));
    FUZZ_CHECK(ProfileText::value(once, section, QStringLiteral("LastMois")) == QStringLiteral("7"));
    const QByteArray twice = ProfileText::withValue(once, section, QStringLiteral("LastAnnee"), QStringLiteral("2031"));
    FUZZ_CHECK(ProfileText::value(twice, section, QStringLiteral("LastMois")) == QStringLiteral("7"));
    FUZZ_CHECK(ProfileText::value(twice, section, QStringLiteral("LastAnnee")) == QStringLiteral("2031"));
    // Writing what is already there changes no byte.
    FUZZ_CHECK(ProfileText::withValue(twice, section, QStringLiteral("LastMois"), QStringLiteral("7")) == twice);
    return 0;
}
