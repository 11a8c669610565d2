#pragma once
#include "data/Engine.h"
#include <QString>
#include <memory>

class BackupBackend;
class DatabaseHolder;
class ServerConnection;

// The connection to the program's database, whichever engine keeps it: the embedded
// file (FileEngine: SQLite with the program's SQL functions and collation registered), or
// a PostgreSQL server (ServerEngine). Statements (SqlQuery, RowReader), lists (RowSource)
// and writes (TableStore) go through the engine it holds (Engine); a behaviour that
// truly differs is asked for with has(Capability). Never creates a missing database
// file, except through createNew().
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The database file the next open() uses.
    void setDatabase(const QString& path);
    const QString& database() const { return m_path; }
    // The server (a libpq connection text) the next open() uses instead of a file.
    void setServer(const QString& conninfo);

    // Opens the program's database read-write: the file, or the server when one was set.
    // A file that is not a database, or holds none of the program's tables (an empty file
    // is an empty database to SQLite), fails here; a file whose key indexes an earlier
    // build ordered is reindexed once. A server database without the program's tables
    // fails here too. Throws AppError naming the database.
    void open();
    // Opens any database file only to look at it: read-only and immutable, running nothing
    // that writes, so the file keeps every byte (whatever its journal mode). Throws AppError.
    void openReadOnly();
    void close();
    bool isOpen() const { return m_engine != nullptr; }

    // setServer() and open() at once.
    void openServer(const QString& conninfo);
    // The database as a message names it: the file's path, or the server's database.
    QString displayName() const;
    // True when the database holds a table of that name (letter case ignored).
    bool hasTable(const QString& name);
    bool has(Capability c) const;

    // Creates a new empty database file (refused when the path holds a non-empty file).
    // Throws AppError.
    void createNew(const QString& path);

    // Runs one or more statements without results. Throws AppError.
    void exec(const QString& sql);
    // Begins a transaction that will write.
    void begin();
    // True inside a transaction begun by begin() (or a savepoint).
    bool isInTransaction() const;
    // What the data looked like, as Engine::dataStamp tells it; empty when closed or unknown.
    QString dataStamp() const;

    // How the database set is backed up: by the server's own tools, or null for a file
    // the program copies itself. Works whether or not the database could be opened.
    std::unique_ptr<BackupBackend> backupBackend(DatabaseHolder* holder) const;

    // The open engine (null when closed): what the data layer's classes read and write through.
    Engine* engine() const { return m_engine.get(); }
    // Throws AppError when closed.
    Engine& requireEngine() const;

    // For the tests, which set databases up on either engine.
    bool isServer() const;
    ServerConnection* server() const;

private:
    QString m_path;
    QString m_server;   // the server's connection text, when the database is on one
    std::unique_ptr<Engine> m_engine;
};

// Runs fn inside one transaction: committed when fn returns, rolled back when it throws.
template <typename Fn>
void inTransaction(Connection& c, Fn&& fn) {
    c.begin();
    try {
        fn();
    } catch (...) {
        try { c.exec(QStringLiteral("ROLLBACK")); } catch (...) {}
        throw;
    }
    c.exec(QStringLiteral("COMMIT"));
}

// Runs fn atomically: in a transaction of its own, or a savepoint of the one already open.
template <typename Fn>
void atomically(Connection& c, Fn&& fn) {
    if (!c.isInTransaction()) {
        inTransaction(c, std::forward<Fn>(fn));
        return;
    }
    c.exec(QStringLiteral("SAVEPOINT tolve_atomic"));
    try {
        fn();
    } catch (...) {
        try { c.exec(QStringLiteral("ROLLBACK TO tolve_atomic; RELEASE tolve_atomic")); } catch (...) {}
        throw;
    }
    c.exec(QStringLiteral("RELEASE tolve_atomic"));
}
