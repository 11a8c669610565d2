#pragma once
#include "data/BackupBackend.h"

class DatabaseHolder;

// Backups of the database file: plain copies of it (DatabaseBackup), every handle on the
// file closed around them.
class FileBackupBackend : public BackupBackend {
public:
    FileBackupBackend(const QString& databasePath, DatabaseHolder* holder) : m_path(databasePath), m_holder(holder) {}

    QString fileFilter() const override;
    QString proposedBackupName(const QDateTime& at) const override;
    QString withDefaultExtension(const QString& path) const override;
    QString autoBackupPath(const QDateTime& at) const override;
    void backup(const QString& destination, BackupProgress* progress) override;
    // A file that is not a TOLVE database is refused before anything is closed or copied.
    QString refusal(const QString& source) const override;
    Restored restore(const QString& source, const QDateTime& at, BackupProgress* progress) override;

private:
    QString m_path;
    DatabaseHolder* m_holder;
};
