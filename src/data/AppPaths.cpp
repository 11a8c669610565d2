#include "data/AppPaths.h"
#include <QCoreApplication>
#include <QDir>

namespace {
QString& overrideFolder() {
    static QString folder;
    return folder;
}
QString withSeparator(const QString& path) {
    QString p = QDir::fromNativeSeparators(path);
    return p.endsWith(u'/') ? p : p + u'/';
}
}

namespace AppPaths {

QString executableFolder() {
    if (!overrideFolder().isEmpty()) return withSeparator(overrideFolder());
    return withSeparator(QCoreApplication::applicationDirPath());
}

QString databasePath() { return executableFolder() + QStringLiteral("TOLVE.mdb"); }
QString fileBesideExecutable(const QString& name) { return executableFolder() + name; }
void setExecutableFolderOverride(const QString& folder) { overrideFolder() = folder; }
QString executableFolderOverride() { return overrideFolder(); }

} // namespace AppPaths
