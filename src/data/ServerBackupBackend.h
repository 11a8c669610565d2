#pragma once
#include "data/BackupBackend.h"

class DatabaseHolder;

// Backups of a server's database with its own tools (ServerBackup): the program's lists
// closed around a restore, whose automatic backup is written beside the program.
class ServerBackupBackend : public BackupBackend {
public:
    ServerBackupBackend(const QString& conninfo, DatabaseHolder* holder) : m_conninfo(conninfo), m_holder(holder) {}

    QString fileFilter() const override;
    QString proposedBackupName(const QDateTime& at) const override;
    QString withDefaultExtension(const QString& path) const override;
    QString autoBackupPath(const QDateTime& at) const override;
    void backup(const QString& destination, BackupProgress* progress) override;
    QString refusal(const QString&) const override { return QString(); }
    Restored restore(const QString& source, const QDateTime& at, BackupProgress* progress) override;

private:
    QString m_conninfo;
    DatabaseHolder* m_holder;
};
