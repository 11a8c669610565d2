#pragma once
#include "data/Engine.h"
#include <mutex>
#include <vector>

class ServerConnection;

// Connections a list reads its moment through, apart from the one that writes: a list of
// many rows holds a read-only transaction on one while it has keys left to read. Kept
// for the next list when let go; shared with the lists, which may outlive the engine, and
// with the readings apart (a search's first rows, a count), from their threads.
class ReaderPool {
public:
    explicit ReaderPool(const QString& conninfo);
    ~ReaderPool();
    // An idle connection, or a new one. Throws AppError.
    std::unique_ptr<ServerConnection> take();
    // Back for the next list, its transaction ended; a lost one is dropped.
    void giveBack(std::unique_ptr<ServerConnection> reader);

private:
    QString m_conninfo;
    std::mutex m_lock;
    std::vector<std::unique_ptr<ServerConnection>> m_idle;
};

// The program's database on a PostgreSQL server (ServerConnection, over libpq): the
// program's SQL translated by ServerDialect, run by ServerStatement, lists read by
// ServerRowSource, backups made with the server's own tools.
class ServerEngine : public Engine {
public:
    // Connects; a database holding none of the program's tables is refused. Throws AppError.
    explicit ServerEngine(const QString& conninfo);
    ~ServerEngine() override;

    QString displayName() const override;
    bool has(Capability c) const override;
    bool hasTable(const QString& name) override;
    void exec(const QString& sql) override;
    void begin() override;
    bool isInTransaction() const override;
    std::unique_ptr<EngineStatement> prepare(const QString& sql) override;
    std::unique_ptr<EngineStatement> prepareOwn(const QString& sql) override;
    std::unique_ptr<RowSource> rowSource(Connection& c, const QString& sql, const QVariantMap& params,
                                         const QList<FieldDef>& fields, const RowSourceOptions& options) override;
    QList<FieldDef> describeTable(const QString& table) override;
    Inserted insert(const QString& insertSql, const QVariantList& args, const QString& keyColumnSql) override;
    QString rowLockClause() const override { return QStringLiteral(" FOR UPDATE"); }
    QString engineDataStamp() override;

    ServerConnection& server() const { return *m_server; }
    const QString& conninfo() const { return m_conninfo; }
    const std::shared_ptr<ReaderPool>& readers() const { return m_readers; }
    // The server engine under a connection, null when it holds another one.
    static ServerEngine* of(const Connection& c);

private:
    QString m_conninfo;
    std::unique_ptr<ServerConnection> m_server;
    std::shared_ptr<ReaderPool> m_readers;
};
