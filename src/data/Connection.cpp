#include "data/Connection.h"
#include "data/AppError.h"
#include "data/SqlFunctions.h"
#include <QFileInfo>
#include <sqlite3.h>

Connection::~Connection() { close(); }

void Connection::open() {
    if (m_db) return;
    QFileInfo info(m_path);
    if (m_path.isEmpty() || !info.exists() || !info.isFile())
        throw AppError(QStringLiteral("Fichier de base de données introuvable : %1").arg(m_path));
    openWithFlags(SQLITE_OPEN_READWRITE);
}

void Connection::createNew(const QString& path) {
    close();
    // An empty file (a temporary name reserved by the caller) holds nothing to lose.
    const QFileInfo info(path);
    if (info.exists() && !(info.isFile() && info.size() == 0))
        throw AppError(QStringLiteral("Le fichier existe déjà : %1").arg(path));
    m_path = path;
    openWithFlags(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

void Connection::openWithFlags(int flags) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(m_path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        sqlite3_close(db);
        throw AppError(msg);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    m_db = db;
    try {
        SqlFunctions::registerAll(m_db);
        // A file that is not a database only fails on its first read: read now.
        exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        // One complete file on disk whenever the connection is closed.
        exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    } catch (...) {
        close();
        throw;
    }
}

void Connection::close() {
    if (!m_db) return;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void Connection::exec(const QString& sql) {
    if (!m_db) throw AppError(QStringLiteral("La connexion à la base de données est fermée"));
    char* err = nullptr;
    int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        QString msg = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_free(err);
        throw AppError(msg);
    }
}

qint64 Connection::lastInsertRowId() const { return m_db ? sqlite3_last_insert_rowid(m_db) : 0; }
int Connection::changes() const { return m_db ? sqlite3_changes(m_db) : 0; }
