/*
 * Finds the mission report folder, lists its template and prepared-page files for the browser, and
 * checks names for new templates. entries creates a missing folder and returns one placeholder
 * entry in place of an empty list. isPlaceholder is how callers tell that placeholder apart from a
 * real file.
 */
#include "missions/MissionReportFolder.h"
#include "data/AppError.h"
#include "data/AppPaths.h"
#include "data/SystemError.h"
#include <QDir>
#include <cerrno>

namespace MissionReportFolder {

QString path() { return AppPaths::dataFile(QStringLiteral("rapports/missions/")); }

QStringList entries(const QString& folder) {
    QDir dir(folder);
    if (!dir.exists()) {
        // errno is reset first so an earlier value is not reported. If mkpath leaves errno at 0,
        // EACCES is reported instead.
        errno = 0;
        if (!QDir().mkpath(folder))
            throw AppError(QStringLiteral("Impossible de créer le dossier %1. %2")
                               .arg(SystemError::quoted(folder), SystemError::text(errno ? errno : EACCES)));
        // A folder that was just created is empty, so the placeholder is returned without listing
        // it.
        return {kFolderCreated};
    }
    if (!dir.isReadable())
        throw AppError(QStringLiteral("Impossible de lire le dossier %1. %2").arg(SystemError::quoted(folder), SystemError::text(EACCES)));
    // Names as the user sees them in Windows' folders: by name, capitals or not; hidden files too.
    const QDir::Filters files = QDir::Files | QDir::Hidden;
    const QDir::SortFlags byName = QDir::Name | QDir::IgnoreCase;
    QStringList list = dir.entryList({QStringLiteral("*.fr3")}, files, byName);
    // Two separate listings keep every template ahead of every prepared page, each group sorted on
    // its own.
    list += dir.entryList({QStringLiteral("*.fp3")}, files, byName);
    if (list.isEmpty()) list << kNoReports;
    return list;
}

bool isPlaceholder(const QString& entry) { return entry == kNoReports || entry == kFolderCreated; }

bool isPrepared(const QString& entry) { return entry.endsWith(QStringLiteral(".fp3"), Qt::CaseInsensitive); }

QString templateFileName(const QString& name) {
    // Case-sensitive, unlike isPrepared.
    return name.endsWith(QStringLiteral(".fr3")) ? name : name + QStringLiteral(".fr3");
}

QString nameProblem(const QString& name) {
    // The NUL character is refused as well as both separators.
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(QChar(0)))
        return QStringLiteral("le nom « %1 » ne peut contenir ni « / » ni « \\ » : un rapport reste dans le dossier des rapports").arg(name);
    return QString();
}

} // namespace MissionReportFolder
