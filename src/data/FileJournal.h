#pragma once
#include <QString>

class Connection;

// The journal of changes on the file: the program writes it itself, through triggers of
// its own connection (TEMP: never stored in the file, so the file stays a plain SQLite
// database that any tool opens and writes). Each insert, update and delete of a table
// adds its entry to JOURNAL in the same statement, so in the same transaction: a change
// that fails leaves no entry, and an entry that cannot be written fails the change. The
// time is the program's clock, the person and desk JournalIdentity's.
namespace FileJournal {

// On a file opened read-write, once its layout is current. Throws AppError.
void install(Connection& c);
// Sets the entry the changes of the current transaction undo (0: none), as the server's
// tolve.annule does: kept by the transaction, gone with it when it is rolled back.
void setUndone(Connection& c, long long entry);

// An ALTER TABLE: a change of a table's layout, no row's change. The triggers name every
// column, and SQLite drops or renames none that a trigger names: they are set aside while
// it runs (Suspended) and made again over the columns then there.
bool changesLayout(const QString& sql);

// While it lives, the connection's changes are not journaled (a copy of a database is
// not a change); its end puts the journal back. Does nothing on another engine.
class Suspended {
public:
    explicit Suspended(Connection& c);
    ~Suspended();
    Suspended(const Suspended&) = delete;
    Suspended& operator=(const Suspended&) = delete;

private:
    Connection& m_conn;
    bool m_was = false;
};

} // namespace FileJournal
