#include "data/ServerEngine.h"
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/Schema.h"
#include "data/SchemaLayout.h"
#include "data/ServerConnection.h"
#include "data/ServerDialect.h"
#include "data/ServerRowSource.h"
#include "data/ServerSchema.h"
#include "data/ServerStatement.h"
#include "data/StatementCache.h"
#include <libpq-fe.h>

ServerEngine::ServerEngine(const QString& conninfo) : m_conninfo(conninfo) {
    auto server = std::make_unique<ServerConnection>(conninfo);
    // An earlier layout, or a function missing, would fail at every list: said once here.
    if (const QString problem = SchemaLayout::serverProblem(*server, conninfo); !problem.isEmpty()) throw AppError(problem);
    // As with a file: a database holding none of the tables is refused; one that lacks
    // some is opened, and each list of a missing table reports it.
    if (ServerSchema::tableCount(*server) == 0)
        throw AppError(QStringLiteral("La %1 n'a pas les tables du programme : créez-les avec « tolve-cli init --server » "
                                      "ou copiez-y une base avec « tolve-cli migrate ».").arg(server->describe()));
    m_server = std::move(server);
    m_readers = std::make_shared<ReaderPool>(conninfo);
}

ServerEngine::~ServerEngine() {
    // The statements kept for another use go before the connection they run on.
    statements()->clear();
}

ReaderPool::ReaderPool(const QString& conninfo) : m_conninfo(conninfo) {}
ReaderPool::~ReaderPool() = default;

std::unique_ptr<ServerConnection> ReaderPool::take() {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_idle.empty()) {
            std::unique_ptr<ServerConnection> reader = std::move(m_idle.back());
            m_idle.pop_back();
            return reader;
        }
    }
    return std::make_unique<ServerConnection>(m_conninfo);
}

void ReaderPool::giveBack(std::unique_ptr<ServerConnection> reader) {
    // Two idle at most: each is a connection the server counts.
    constexpr size_t kKeptIdle = 2;
    if (!reader || PQstatus(reader->handle()) != CONNECTION_OK || PQtransactionStatus(reader->handle()) != PQTRANS_IDLE) return;
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_idle.size() < kKeptIdle) m_idle.push_back(std::move(reader));
}

ServerEngine* ServerEngine::of(const Connection& c) { return dynamic_cast<ServerEngine*>(c.engine()); }

QString ServerEngine::displayName() const { return m_server->describe(); }

bool ServerEngine::has(Capability c) const {
    switch (c) {
    case Capability::PlanAsWritten:
    case Capability::SingleFile: return false;
    }
    return false;
}

bool ServerEngine::hasTable(const QString& name) {
    return m_server->scalar(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_tables WHERE schemaname = 'tolve' "
                                           "AND tablename = lower($1)"), {name}).toInt() > 0;
}

void ServerEngine::exec(const QString& sql) { m_server->exec(ServerDialect::translate(sql).text); }

// Row locks are taken where they are needed: nothing is locked at the start.
void ServerEngine::begin() { m_server->exec(QStringLiteral("BEGIN")); }

// The set of transactions a new statement sees: equal sets, equal rows. Inside a
// transaction of this connection its own writes would not show in it: unknown then.
QString ServerEngine::engineDataStamp() {
    if (isInTransaction()) return QString();
    return m_server->scalar(QStringLiteral("SELECT pg_catalog.pg_current_snapshot()::text"), {}).toString();
}

bool ServerEngine::isInTransaction() const { return PQtransactionStatus(m_server->handle()) != PQTRANS_IDLE; }

std::unique_ptr<EngineStatement> ServerEngine::prepare(const QString& sql) {
    if (const QString rest = ServerDialect::textAfterFirstStatement(sql); !rest.isEmpty())
        throw AppError(QStringLiteral("La requête ne peut contenir qu'une instruction ; ce texte la suit et ne serait pas exécuté : « %1 »")
                           .arg(rest));
    return prepareOwn(sql);
}

std::unique_ptr<EngineStatement> ServerEngine::prepareOwn(const QString& sql) {
    return std::make_unique<ServerStatement>(*m_server, sql);
}

std::unique_ptr<RowSource> ServerEngine::rowSource(Connection& c, const QString& sql, const QVariantMap& params,
                                                   const QList<FieldDef>& fields, const RowSourceOptions& options) {
    return std::make_unique<ServerRowSource>(c, sql, params, fields, options);
}

QList<FieldDef> ServerEngine::describeTable(const QString& table) {
    // The server's tables are the program's own: described as the file declares them,
    // once the database is seen to hold the table.
    if (!hasTable(table)) throw AppError(QStringLiteral("no such table: %1").arg(table));
    for (const Schema::Table& t : Schema::tables()) {
        if (t.name.compare(table, Qt::CaseInsensitive) != 0) continue;
        QList<FieldDef> fields;
        for (const Schema::Column& c : t.columns)
            fields.push_back({c.name, fieldTypeFromDeclared(Schema::declaredType(c.kind), Schema::isKey(c.kind)),
                              Schema::isKey(c.kind)});
        return fields;
    }
    // A table the program did not make: its columns as the server describes them, its key
    // from the server's catalogue.
    ServerStatement q(*m_server, QStringLiteral("SELECT * FROM [%1] LIMIT 0").arg(QString(table).replace(u']', QLatin1String("]]"))));
    QStringList keys;
    const ServerConnection::Result primary = m_server->query(
        QStringLiteral("SELECT a.attname FROM pg_catalog.pg_index i JOIN pg_catalog.pg_attribute a "
                       "ON a.attrelid = i.indrelid AND a.attnum = ANY (i.indkey) "
                       "WHERE i.indisprimary AND i.indrelid = to_regclass(quote_ident(lower($1)))"),
        {table});
    for (const QVariantList& row : primary.rows) keys << row.value(0).toString();
    QList<FieldDef> fields;
    for (int i = 0; i < q.columnCount(); ++i) {
        const QString name = q.columnName(i);
        const bool pk = keys.contains(name, Qt::CaseInsensitive);
        fields.push_back({name.toUpper(), fieldTypeFromDeclared(q.declaredType(i), pk), pk});
    }
    return fields;
}

// The server has no row number: the key it gave comes back with the insert.
ServerEngine::Inserted ServerEngine::insert(const QString& insertSql, const QVariantList& args, const QString& keyColumnSql) {
    StatementLease q(*this, insertSql + QStringLiteral(" RETURNING ") + keyColumnSql);
    for (int i = 0; i < args.size(); ++i) q->bind(i + 1, args[i]);
    if (!q->next()) throw AppError(QStringLiteral("Enregistrement introuvable après écriture"));
    return {keyColumnSql + QStringLiteral(" = ?"), q->value(0)};
}
