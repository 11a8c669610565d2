#include "absences/DateMemory.h"
#include "absences/ProfileText.h"
#include "data/AppError.h"
#include "data/AppPaths.h"
#include "data/AtomicFile.h"
#include <QFile>

namespace {

const QString kSection = QStringLiteral("DateMemory");
const QString kMois = QStringLiteral("LastMois");
const QString kAnnee = QStringLiteral("LastAnnee");

bool fail(QString* error, const QString& reason) {
    if (error) *error = reason;
    return false;
}

} // namespace

QString DateMemory::filePath() { return AppPaths::fileBesideExecutable(QStringLiteral("date_memory.ini")); }

DateMemory::Values DateMemory::read() {
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QString content = QString::fromUtf8(file.readAll());
    return {ProfileText::value(content, kSection, kMois), ProfileText::value(content, kSection, kAnnee)};
}

bool DateMemory::write(const Values& values, QString* error) {
    const QString path = filePath();
    QString content;
    QFile existing(path);
    if (existing.exists()) {
        // Never rewrite a file we could not read: what a person put there would be lost.
        if (!existing.open(QIODevice::ReadOnly)) return fail(error, path + QStringLiteral(" : ") + existing.errorString());
        content = QString::fromUtf8(existing.readAll());
        existing.close();
    }
    content = ProfileText::withValue(content, kSection, kMois, values.mois);
    content = ProfileText::withValue(content, kSection, kAnnee, values.annee);

    try {
        AtomicFile::writeAll(path, content.toUtf8());
    } catch (const AppError& e) {
        return fail(error, e.text());
    }
    return true;
}
