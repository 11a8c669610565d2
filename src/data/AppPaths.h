#pragma once
#include <QString>

// Files that live beside the executable: TOLVE.mdb, date_memory.ini, backups, reports.
namespace AppPaths {

// The executable's folder with a trailing separator (tests may point it elsewhere).
QString executableFolder();
QString databasePath();   // executableFolder() + "TOLVE.mdb"
QString fileBesideExecutable(const QString& name);

void setExecutableFolderOverride(const QString& folder);   // empty restores the real one
QString executableFolderOverride();

} // namespace AppPaths
