#pragma once
#include "data/AppError.h"
#include "data/PasswordError.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

struct pg_conn;
struct pg_result;

// Type numbers of the server's catalogue (pg_type.oid), fixed since its first releases.
namespace ServerTypes {
enum : unsigned { Bool = 16, Int8 = 20, Int2 = 21, Int4 = 23, Float4 = 700, Float8 = 701, Numeric = 1700,
                  Timestamp = 1114, TimestampTz = 1184, Date = 1082, Text = 25 };
}

// A statement the server refused, with its SQLSTATE ("23505" for a key already taken,
// "40001" for a serialisation failure) and the constraint it names, if any.
class ServerError : public AppError {
public:
    ServerError(const QString& text, const QString& sqlState, const QString& constraint)
        : AppError(text), m_state(sqlState), m_constraint(constraint) {}
    const QString& sqlState() const { return m_state; }
    const QString& constraint() const { return m_constraint; }
    bool isUniqueViolation() const { return m_state == QLatin1String("23505"); }

private:
    QString m_state, m_constraint;
};

// The server could not be reached (stopped, restarted, the network gone): nothing the
// statement would have done was done. The next statement connects again by itself.
class ServerUnreachableError : public AppError {
public:
    using AppError::AppError;
};

// One connection to a PostgreSQL server, through libpq. The connection text is libpq's
// own ("host=... dbname=...", "service=tolve" or a postgresql:// address): passwords come
// from libpq's password file, service file or environment, never from the program.
// Values travel as text both ways; results come back typed as the datasets hold them:
// whole numbers, reals, booleans as 0/1, date-times as "YYYY-MM-DD HH:MM:SS", text, null.
class ServerConnection {
public:
    // Connects; throws AppError naming the server.
    explicit ServerConnection(const QString& conninfo);
    ~ServerConnection();
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    // "base « tolve » sur le serveur /run/postgresql" — the server as messages name it.
    QString describe() const;

    // Runs statements without parameters (several allowed). Throws AppError.
    void exec(const QString& sql);

    struct Result {
        QStringList columns;
        QList<QVariantList> rows;
    };
    // One statement with $1, $2... bound to params (null QVariant gives NULL). Throws AppError.
    // types: the server's type numbers of the parameters, 0 (or none given) for the server to infer.
    Result query(const QString& sql, const QVariantList& params = {}, const std::vector<unsigned>& types = {});
    // The same, its result left to the caller (freed with PQclear); throws ServerError.
    pg_result* execParams(const QString& sql, const QVariantList& params, const std::vector<unsigned>& types = {});
    QVariant scalar(const QString& sql, const QVariantList& params = {});

    // Reads a result row by row without holding it: fn is called once a row.
    void forEachRow(const QString& sql, const std::function<void(const QVariantList&)>& fn);
    // The same with $1, $2... bound; fn is not called again once it returns false (the rest
    // of the result is read and dropped).
    void forEachRow(const QString& sql, const QVariantList& params, const std::function<bool(const QVariantList&)>& fn);

    // COPY ... FROM STDIN in text format, fed one row at a time.
    class CopyIn {
    public:
        void row(const QVariantList& values);
    private:
        friend class ServerConnection;
        explicit CopyIn(ServerConnection& c) : m_conn(c) {}
        ServerConnection& m_conn;
        QByteArray m_buffer;
    };
    void copyIn(const QString& copySql, const std::function<void(CopyIn&)>& fill);

    // Connects again, before a statement, when the server ended the connection while no
    // transaction was under way (a restart): the program goes on without being restarted.
    // Throws ServerUnreachableError when the server still cannot be reached. When a
    // transaction was under way, its writes are gone with it: every statement then fails
    // until the program ends that transaction (COMMIT failing too) or begins another
    // (statement: the text about to be sent, which says so).
    void ensureOpen(const QString& statement = QString());
    // Counts the times the connection was made again: what the server held for the
    // connection before (cursors, prepared statements) is gone.
    int generation() const { return m_generation; }
    // Throws ServerUnreachableError when the connection was lost.
    void failIfLost() const;
    // Asks the server to stop the statement this connection runs: callable from any thread
    // for as long as the connection lives. Made on the thread that uses the connection.
    std::function<void()> canceller() const;

    // The database this connection serves.
    QString databaseName() const;
    // The same connection text naming another database (keywords and addresses alike).
    // Throws AppError for a text libpq cannot read.
    static QString withDatabase(const QString& conninfo, const QString& database);
    // The same text without its password (for a command line, a message), and that password.
    static QString withoutPassword(const QString& conninfo);
    static QString password(const QString& conninfo);

    // What the server said besides results and errors (warnings), kept rather than printed.
    const QStringList& notices() const { return m_notices; }

    // A parameter's text as the server reads it (exposed for the tests of its rules).
    static QByteArray paramText(const QVariant& v);
    // A result's value as the datasets hold it (see the class comment).
    static QVariant valueAt(const pg_result* r, int row, int column);

private:
    [[noreturn]] void fail(const QString& what) const;
    [[noreturn]] static void fail(const QString& what, const pg_result* r);

public:
    pg_conn* handle() const { return m_conn; }
    // Throws the ServerError a failed result describes, after freeing it.
    [[noreturn]] static void throwFor(const QString& what, pg_result* failed);

private:
    void configureSession();
    ServerUnreachableError unreachable() const;
    ServerUnreachableError transactionLost() const;
    void sendCopyData(const QByteArray& bytes);
    static void keepNotice(void* connection, const pg_result* notice);
    pg_conn* m_conn = nullptr;
    int m_generation = 0;
    // A transaction was under way when the last statement was sent: a connection lost
    // since lost that transaction.
    bool m_transactionUnderWay = false;
    QStringList m_notices;
};

// Runs fn inside one transaction: committed when fn returns, rolled back when it throws.
template <typename Fn>
void inServerTransaction(ServerConnection& c, Fn&& fn) {
    c.exec(QStringLiteral("BEGIN"));
    try {
        fn();
    } catch (...) {
        try { c.exec(QStringLiteral("ROLLBACK")); } catch (...) {}
        throw;
    }
    c.exec(QStringLiteral("COMMIT"));
}

// True when an argument names a server rather than a database file: a libpq connection
// text (holds '=') or a postgresql:// or postgres:// address.
bool looksLikeServer(const QString& target);
