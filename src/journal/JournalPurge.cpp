/*
 * Purges journal entries older than a kept period. firstDayKept turns a count of years into a day.
 * countBefore and purgeBefore act on entries before midnight of that day. purgeAfterBackup takes
 * the automatic backup before purging, so the removed entries still exist in it.
 */
#include "journal/JournalPurge.h"
#include "data/BackupBackend.h"
#include "data/Connection.h"
#include "data/Journal.h"
#include "data/SqlQuery.h"
#include <QDateTime>

namespace JournalPurge {

QDate firstDayKept(const QDate& today, int years) { return today.addYears(-years); }

qint64 countBefore(Connection& c, const QDate& firstKept) {
    // The limit is midnight of firstKept, so an entry at any time of that day is kept.
    return SqlQuery::scalar(c, QStringLiteral("SELECT COUNT(*) FROM JOURNAL WHERE DATE_HEURE < :Limit"),
                            {{QStringLiteral("Limit"), QDateTime(firstKept, QTime(0, 0))}})
        .toLongLong();
}

qint64 purgeBefore(Connection& c, const QDate& firstKept) {
    qint64 gone = 0;
    atomically(c, [&] {
        // The count is taken inside the same transaction as the delete, so the number written in
        // the purge's own entry is the number deleted.
        gone = countBefore(c, firstKept);
        SqlQuery q(c, QStringLiteral("DELETE FROM JOURNAL WHERE DATE_HEURE < :Limit"));
        q.bind(QStringLiteral("Limit"), QDateTime(firstKept, QTime(0, 0)));
        q.exec();
        Journal::recordEvent(c, QStringLiteral("purge"), firstKept.toString(Qt::ISODate),
                             {{QStringLiteral("AVANT_LE"), firstKept.toString(Qt::ISODate)}, {QStringLiteral("ENTREES"), gone}});
    });
    return gone;
}

Outcome purgeAfterBackup(Connection& c, BackupBackend& backend, const QDate& firstKept, const QDateTime& now) {
    Outcome o;
    o.backupPath = backend.autoBackupPath(now);
    backend.backup(o.backupPath, nullptr);
    o.purged = purgeBefore(c, firstKept);
    return o;
}

} // namespace JournalPurge
