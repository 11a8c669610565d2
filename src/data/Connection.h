#pragma once
#include <QString>
#include <memory>

struct sqlite3;
class ServerConnection;

// One SQLite connection with the program's SQL functions and collation registered.
// Never creates a missing database file, except through createNew().
// Or, opened with openServer(), the program's database on a PostgreSQL server: statements
// (SqlQuery, RowReader) then run there, their SQL translated (ServerDialect).
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The database file the next open() uses.
    void setDatabase(const QString& path) { m_path = path; }
    const QString& database() const { return m_path; }

    // Opens the program's database read-write. A file that is not a database, or holds
    // none of the program's tables (an empty file is an empty database to SQLite), fails
    // here; a file whose key indexes an earlier build ordered is reindexed once. Throws AppError.
    void open();
    // Opens any database file only to look at it: read-only and immutable, running nothing
    // that writes, so the file keeps every byte (whatever its journal mode). Throws AppError.
    void openReadOnly();
    void close();
    bool isOpen() const { return m_db != nullptr || m_server != nullptr; }

    // Opens the program's database on a PostgreSQL server (a libpq connection text); a
    // database without the program's tables fails here. Throws AppError naming the server.
    void openServer(const QString& conninfo);
    bool isServer() const { return m_server != nullptr; }
    ServerConnection* server() const { return m_server.get(); }
    // The database as a message names it: the file's path, or the server's database.
    QString displayName() const;
    // True when the database holds a table of that name (letter case ignored).
    bool hasTable(const QString& name);

    // Creates a new empty database file (refused when the path holds a non-empty file).
    // Throws AppError.
    void createNew(const QString& path);

    // Runs one or more statements without results. Throws AppError.
    void exec(const QString& sql);
    // True inside a transaction begun by BEGIN (or a savepoint).
    bool isInTransaction() const;
    // Of the embedded engine only: on the server they throw AppError (nothing written there reads them yet).
    qint64 lastInsertRowId() const;
    int changes() const;

    sqlite3* handle() const { return m_db; }

private:
    void openWithFlags(const QByteArray& name, int flags);
    QString m_path;
    sqlite3* m_db = nullptr;
    std::unique_ptr<ServerConnection> m_server;
};

// Runs fn inside one transaction: committed when fn returns, rolled back when it throws.
template <typename Fn>
void inTransaction(Connection& c, Fn&& fn) {
    // The embedded engine takes the write lock at once, as a server's row locks need not.
    c.exec(c.isServer() ? "BEGIN" : "BEGIN IMMEDIATE");
    try {
        fn();
    } catch (...) {
        try { c.exec("ROLLBACK"); } catch (...) {}
        throw;
    }
    c.exec("COMMIT");
}

// Runs fn atomically: in a transaction of its own, or a savepoint of the one already open.
template <typename Fn>
void atomically(Connection& c, Fn&& fn) {
    if (!c.isInTransaction()) {
        inTransaction(c, std::forward<Fn>(fn));
        return;
    }
    c.exec("SAVEPOINT tolve_atomic");
    try {
        fn();
    } catch (...) {
        try { c.exec("ROLLBACK TO tolve_atomic; RELEASE tolve_atomic"); } catch (...) {}
        throw;
    }
    c.exec("RELEASE tolve_atomic");
}
