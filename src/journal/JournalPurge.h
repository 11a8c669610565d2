#pragma once
#include <QDate>

#include <QDateTime>
#include <QString>

class BackupBackend;
class Connection;

// The journal keeps its entries a number of years (tolve.ini, [Journal] Conservation,
// 10 by default); older ones may be purged from its window, after the automatic backup
// that holds them. The purge is itself one entry.
namespace JournalPurge {

// The first day kept: entries of days before it go.
QDate firstDayKept(const QDate& today, int years);
qint64 countBefore(Connection& c, const QDate& firstKept);
// Deletes them and writes the purge's entry, in one transaction; gives how many went.
// Throws AppError, nothing deleted then.
qint64 purgeBefore(Connection& c, const QDate& firstKept);

// The automatic backup first (as before a restore), then the purge. Gives the backup's
// path and how many entries went.
struct Outcome {
    QString backupPath;
    qint64 purged = 0;
};
Outcome purgeAfterBackup(Connection& c, BackupBackend& backend, const QDate& firstKept, const QDateTime& now);

} // namespace JournalPurge
