#pragma once
#include <QString>
#include <QVariantMap>

class Connection;
class ServerConnection;

// The journal of changes (table JOURNAL), as every engine keeps it: each insert, update
// and delete of the other tables writes its entry in the same transaction (the file
// through its connection's triggers, FileJournal; the server through its own,
// ServerSchema::journalSql). What the program adds to that, engine aside.
namespace Journal {

// The changes of the current transaction undo that entry (0: none); gone with the
// transaction, or with the savepoint it was set in when that is rolled back.
void setUndone(Connection& c, long long entry);

// An entry that is no row's change (a restore, a purge): its action, a key naming it, and
// what it did as the after-values. Written in the caller's transaction, if any.
void recordEvent(Connection& c, const QString& action, const QString& key, const QVariantMap& what);

// The entry of a restore, written into the restored database before it takes the
// current one's place: the backup it came from, who and when.
void recordRestore(Connection& restored, const QString& source);
void recordRestore(ServerConnection& restored, const QString& source);

} // namespace Journal
