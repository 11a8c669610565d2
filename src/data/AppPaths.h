#pragma once
#include <QString>

// Where the program's files are. A build tree keeps everything beside the executable;
// the installed program (its executable in the package's program folder) keeps the
// office's data in one folder of its own, its settings in another that only root
// writes, and the original templates in a third:
//
//   data      TOLVE.mdb, date_memory.ini, backups, exports, rapports/    /var/lib/tolve
//   settings  tolve.ini, modeles/frxReportMISSION.json                  /etc/tolve
//   originals modeles/frxReportMISSION.json as shipped                  /usr/share/tolve
//
// Nothing a member of the group that shares the data can write is read as a setting.
namespace AppPaths {

struct Layout {
    bool installed = false;
    QString dataFolder;       // each with a trailing separator
    QString settingsFolder;
    QString originalsFolder;
};

// The layout of a program whose executable lies in executableFolder.
Layout layoutFor(const QString& executableFolder);
// The running program's (tests may point its folder elsewhere: a build tree's layout).
Layout layout();

// The executable's folder with a trailing separator.
QString executableFolder();
QString dataFolder();
QString settingsFolder();
QString databasePath();                       // dataFolder() + "TOLVE.mdb"
QString dataFile(const QString& name);        // in dataFolder()
QString settingsFile(const QString& name);    // in settingsFolder()
QString originalFile(const QString& name);    // in the originals' folder

void setExecutableFolderOverride(const QString& folder);   // empty restores the real one
QString executableFolderOverride();

} // namespace AppPaths
