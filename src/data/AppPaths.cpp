/*
 * Resolves the program's folders from the executable's folder. When that folder matches the
 * configured program folder, data, settings and originals come from the configured folders;
 * otherwise all three are the executable's own folder. A non-empty override replaces the
 * executable folder on every call, while the real one is computed once and cached. Every folder
 * returned ends in '/', so file names are appended directly.
 */
#include "data/AppPaths.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString& overrideFolder() {
    // The function-local static exists before its first use; empty means no override.
    static QString folder;
    return folder;
}

QString withSeparator(const QString& path) {
    QString p = QDir::fromNativeSeparators(path);
    // For example, "/opt/app" becomes "/opt/app/", and "/opt/app/" is returned as it is.
    return p.endsWith(u'/') ? p : p + u'/';
}

// The running executable itself, links resolved; read before any application object
// exists, since --help names the folders.
QString runningExecutableFolder() {
    return withSeparator(QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath());
}

} // namespace

namespace AppPaths {

Layout layoutFor(const QString& executableFolder) {
    const QString folder = withSeparator(executableFolder);
    // Both sides are normalised with a trailing '/', so "…/bin" and "…/bin/" match.
    if (folder == withSeparator(QStringLiteral(TOLVE_PROGRAM_DIR)))
        return {true, withSeparator(QStringLiteral(TOLVE_DATA_DIR)), withSeparator(QStringLiteral(TOLVE_SETTINGS_DIR)),
                withSeparator(QStringLiteral(TOLVE_ORIGINALS_DIR))};
    return {false, folder, folder, folder};
}

Layout layout() { return layoutFor(executableFolder()); }

QString executableFolder() {
    if (!overrideFolder().isEmpty()) return withSeparator(overrideFolder());
    // The real folder is cached on first use, while the override is checked on each call, so
    // setting it later still takes effect.
    static const QString folder = runningExecutableFolder();
    return folder;
}

QString dataFolder() { return layout().dataFolder; }
QString settingsFolder() { return layout().settingsFolder; }
// The database file is TOLVE.mdb inside whichever data folder the layout chose.
QString databasePath() { return dataFile(QStringLiteral("TOLVE.mdb")); }
QString dataFile(const QString& name) { return dataFolder() + name; }
QString settingsFile(const QString& name) { return settingsFolder() + name; }
QString originalFile(const QString& name) { return layout().originalsFolder + name; }
void setExecutableFolderOverride(const QString& folder) { overrideFolder() = folder; }
QString executableFolderOverride() { return overrideFolder(); }

} // namespace AppPaths
