#pragma once
#include "data/BackupBackend.h"
#include <QDateTime>
#include <QString>

class ServerConnection;

// Backup and restore of the program's database on a PostgreSQL server, with the
// server's own tools: pg_dump in its custom format, pg_restore (a password of the
// connection text reaches them through their environment, never their command line).
// A backup file appears whole or not at all. A restore is refused, nothing changed, to a
// role that could not finish it (not the database's owner, or unable to create a
// database) and while other desks are connected; it then saves the database to its
// automatic backup, restores the file into a new database beside it, checks that it holds
// every table of the program, brings it to this build's layout, and only then puts it in
// the place of the current one: two renames in one transaction, so that whatever fails
// the database is never left half restored. A copy that failure leaves behind is dropped
// at once, or by the next restore when the server itself went away.
class ServerBackup {
public:
    ServerBackup(const QString& conninfo, BackupProgress* progress);

    static QString proposedBackupName(const QDateTime& at);   // TOLVE_Backup_<stamp>.dump
    static QString autoBackupName(const QDateTime& at);       // TOLVE_AutoBackup_<stamp>.dump

    // Writes the database to `destination`. Throws AppError.
    void backup(const QString& destination);

    // Saves the database to `autoBackupPath`, then restores `source` in its place.
    // Refused, nothing changed, while other connections use the database. Throws AppError.
    void restore(const QString& source, const QString& autoBackupPath, const QDateTime& at);

    // The server's tools, found on the PATH or in Debian's PostgreSQL folders.
    static QString tool(const QString& name);

private:
    void run(const QString& toolName, const QStringList& args, const QString& watchedFile);
    // The tool's --dbname, without the password (given through its environment).
    static QString toolTarget(const QString& conninfo);
    static void refuseUnlessOwner(ServerConnection& current);
    void show(const QString& text);
    QString m_conninfo;
    BackupProgress* m_progress;
};
