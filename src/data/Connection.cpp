#include "data/Connection.h"
#include "data/AppError.h"
#include "data/Schema.h"
#include "data/ServerConnection.h"
#include "data/ServerDialect.h"
#include "data/DatabaseRules.h"
#include "data/SchemaLayout.h"
#include "data/ServerSchema.h"
#include "data/SqlFunctions.h"
#include "data/SqlQuery.h"
#include "data/SystemError.h"
#include <QFileInfo>
#include <QUrl>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

// SQLite's own texts are English: the user reads the reason in French, the engine's
// words kept after it for whoever has to look further.
QString reason(sqlite3* db, int rc) {
    const QString engine = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    QString french;
    switch (rc & 0xff) {
    case SQLITE_NOTADB: french = QStringLiteral("Le fichier n'est pas une base de données."); break;
    case SQLITE_CORRUPT: french = QStringLiteral("La base de données est endommagée."); break;
    case SQLITE_CANTOPEN: french = QStringLiteral("Le fichier ne peut pas être ouvert."); break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: french = QStringLiteral("La base de données est utilisée par un autre programme."); break;
    case SQLITE_READONLY:
    case SQLITE_PERM: french = QStringLiteral("Le fichier ne peut pas être modifié."); break;
    case SQLITE_IOERR: french = QStringLiteral("Erreur d'entrée/sortie sur le support."); break;
    case SQLITE_FULL: french = QStringLiteral("Il n'y a plus de place sur le disque."); break;
    case SQLITE_NOMEM: french = QStringLiteral("Mémoire insuffisante."); break;
    default: return engine;
    }
    return french + QStringLiteral(" (") + engine + QLatin1Char(')');
}

[[noreturn]] void failOpen(const QString& path, const QString& why) {
    throw AppError(QStringLiteral("Impossible d'ouvrir la base de données %1. %2").arg(SystemError::quoted(path), why));
}

void requireFile(const QString& path) {
    QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isFile())
        throw AppError(QStringLiteral("Fichier de base de données introuvable : %1").arg(path));
}

} // namespace

Connection::Connection() = default;
Connection::~Connection() { close(); }

void Connection::open() {
    if (m_db) return;
    requireFile(m_path);
    openWithFlags(m_path.toUtf8(), SQLITE_OPEN_READWRITE);
    try {
        if (!Schema::hasAnyTable(*this))
            failOpen(m_path, QStringLiteral("Le fichier ne contient aucune des tables du programme : ce n'est pas une base de données TOLVE."));
        // One complete file on disk whenever the connection is closed.
        exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        if (!sqlite3_db_readonly(m_db, "main")) SchemaLayout::upgradeFile(*this);
    } catch (...) {
        close();
        throw;
    }
}

void Connection::openReadOnly() {
    if (m_db) return;
    requireFile(m_path);
    // immutable: no lock, no journal, no -wal or -shm file made beside it.
    const QByteArray uri = "file:" + QUrl::toPercentEncoding(QFileInfo(m_path).absoluteFilePath(), "/") + "?immutable=1";
    openWithFlags(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
}

void Connection::createNew(const QString& path) {
    close();
    // An empty file (a temporary name reserved by the caller) holds nothing to lose.
    const QFileInfo info(path);
    if (info.exists() && !(info.isFile() && info.size() == 0))
        throw AppError(QStringLiteral("Le fichier existe déjà : %1").arg(path));
    m_path = path;
    openWithFlags(path.toUtf8(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

void Connection::openWithFlags(const QByteArray& name, int flags) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString why = reason(db, rc);
        sqlite3_close(db);
        failOpen(m_path, why);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    m_db = db;
    try {
        SqlFunctions::registerAll(m_db);
        // A file that is not a database only fails on its first read: read now.
        const int read = sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        if (read != SQLITE_OK) failOpen(m_path, reason(m_db, read));
    } catch (...) {
        close();
        throw;
    }
}

void Connection::close() {
    m_server.reset();
    if (!m_db) return;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void Connection::openServer(const QString& conninfo) {
    close();
    auto server = std::make_unique<ServerConnection>(conninfo);
    // An earlier layout, or a function missing, would fail at every list: said once here.
    if (const QString problem = SchemaLayout::serverProblem(*server, conninfo); !problem.isEmpty()) throw AppError(problem);
    // As with a file: a database holding none of the tables is refused; one that lacks
    // some is opened, and each list of a missing table reports it.
    if (ServerSchema::tableCount(*server) == 0)
        throw AppError(QStringLiteral("La %1 n'a pas les tables du programme : créez-les avec « tolve-cli init --server » "
                                      "ou copiez-y une base avec « tolve-cli migrate ».").arg(server->describe()));
    m_path.clear();
    m_server = std::move(server);
}

QString Connection::displayName() const { return m_server ? m_server->describe() : m_path; }

bool Connection::hasTable(const QString& name) {
    if (m_server)
        return m_server->scalar(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_tables WHERE schemaname = 'tolve' "
                                               "AND tablename = lower($1)"), {name}).toInt() > 0;
    return SqlQuery::scalar(*this, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = :Name COLLATE NOCASE"),
                            {{QStringLiteral("Name"), name}}).toInt() > 0;
}

void Connection::exec(const QString& sql) {
    if (m_server) {
        m_server->exec(ServerDialect::translate(sql).text);
        return;
    }
    if (!m_db) throw AppError(QStringLiteral("La connexion à la base de données est fermée"));
    char* err = nullptr;
    int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        sqlite3_free(err);
        // A constraint's own words tell which rule was broken; anything else is said in French.
        throwFileError(m_db);
    }
}

bool Connection::isInTransaction() const {
    if (m_server) return PQtransactionStatus(m_server->handle()) != PQTRANS_IDLE;
    return m_db && !sqlite3_get_autocommit(m_db);
}

namespace {
[[noreturn]] void notOnServer() {
    throw AppError(QStringLiteral("Cette écriture n'est pas encore possible sur le serveur PostgreSQL."));
}
}

qint64 Connection::lastInsertRowId() const {
    if (m_server) notOnServer();
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

int Connection::changes() const {
    if (m_server) notOnServer();
    return m_db ? sqlite3_changes(m_db) : 0;
}
