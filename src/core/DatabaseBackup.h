#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

#include "data/BackupBackend.h"

class DatabaseHolder;

// Backup and restore of TOLVE.mdb. Every dataset and the connection are closed
// around the copy so that no handle on the file is open, and reopened afterwards;
// after a failed copy, only when they were open before.
class DatabaseBackup {
public:
    // Without a holder nothing is closed or reopened; without progress nothing is shown.
    DatabaseBackup(DatabaseHolder* database, BackupProgress* progress);

    static QString timeStamp(const QDateTime& at);              // yyyymmdd_hhnnss
    static QString proposedBackupName(const QDateTime& at);     // TOLVE_Backup_<stamp>.mdb
    static QString autoBackupPath(const QString& databasePath, const QDateTime& at);
    static QString withDefaultExtension(const QString& path);   // adds ".mdb" to a name without one
    static QString fileFilter();                                // the filter of both file dialogs

    // Share of the copy done, in whole per cent (halfway to even); none for an empty source.
    static std::optional<int> percentage(qint64 copied, qint64 total);
    static QString backupProgressText(qint64 copied, qint64 total);    // Copie: 50% - 524 288
    static QString restoreProgressText(qint64 copied, qint64 total);   // Restauration: 50%

    // True for a file that opens as a database and holds every table of the schema. The
    // file is opened read-only and immutable: checking it never changes one of its bytes.
    static bool isTolveDatabase(const QString& path);

    // Copies the database to `destination`. Throws AppError.
    void backup(const QString& databasePath, const QString& destination);

    struct RestoreResult {
        QString autoBackupPath;
        bool reopened = false;   // false when the restored database could not be opened again
    };
    // Saves the database to its automatic backup, then copies `source` beside it and
    // puts the copy in its place only when complete and recognised as a TOLVE
    // database. Throws AppError, the database then being as it was.
    RestoreResult restore(const QString& databasePath, const QString& source, const QDateTime& at);

private:
    void show(const QString& text);
    void processEvents();
    void closeData();
    bool reopenData();
    void reopenAfterFailure();

    DatabaseHolder* m_db;
    BackupProgress* m_progress;
    bool m_wasOpen = false;
};
