#include "absences/DateMemory.h"
#include "data/AppError.h"
#include "data/AppPaths.h"
#include "data/AtomicFile.h"
#include "data/FileBytes.h"
#include "data/IniText.h"

namespace {

const QString kSection = QStringLiteral("DateMemory");
const QString kMois = QStringLiteral("LastMois");
const QString kAnnee = QStringLiteral("LastAnnee");
// Two numbers and whatever a person added: a larger file is not ours to read whole.
constexpr qint64 kMaxBytes = 64 * 1024;

} // namespace

QString DateMemory::filePath() { return AppPaths::dataFile(QStringLiteral("date_memory.ini")); }

DateMemory::Values DateMemory::read() {
    std::optional<QByteArray> content;
    try {
        content = FileBytes::readIfExists(filePath(), kMaxBytes);
    } catch (const AppError&) {
        return {};   // unreadable reads as empty; a write tells why
    }
    if (!content) return {};
    return {IniText::value(*content, kSection, kMois), IniText::value(*content, kSection, kAnnee)};
}

bool DateMemory::write(const Values& values, QString* error) {
    const QString path = filePath();
    try {
        // Never rewrite a file we could not read: what a person put there would be lost.
        QByteArray content = FileBytes::readIfExists(path, kMaxBytes).value_or(QByteArray());
        content = IniText::withValue(content, kSection, kMois, values.mois);
        content = IniText::withValue(content, kSection, kAnnee, values.annee);
        AtomicFile::writeAll(path, content);
    } catch (const AppError& e) {
        if (error) *error = e.text();
        return false;
    }
    return true;
}
