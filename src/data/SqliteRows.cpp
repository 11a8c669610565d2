/*
 * Wraps one prepared statement. The constructor prepares it or throws, next steps through rows,
 * and the readers take columns of the current row directly from the engine.
 */
#include "data/SqliteRows.h"
#include "data/Connection.h"
#include "data/AppError.h"

SqliteRows::SqliteRows(Connection& c, const char* sql) : m_conn(c) {
    // Checked first so that a closed connection's handle is never given to the engine.
    if (!c.isOpen()) throw AppError(QStringLiteral("La connexion à la base de données est fermée"));
    if (sqlite3_prepare_v2(c.handle(), sql, -1, &m_stmt, nullptr) != SQLITE_OK)
        throw AppError(QString::fromUtf8(sqlite3_errmsg(c.handle())));
}

SqliteRows::~SqliteRows() { sqlite3_finalize(m_stmt); }

void SqliteRows::bindText(int index1, const QByteArray& text) {
    // SQLITE_TRANSIENT has the engine copy the bytes, so the QByteArray may go away after the
    // call.
    sqlite3_bind_text(m_stmt, index1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

bool SqliteRows::next() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw AppError(QString::fromUtf8(sqlite3_errmsg(m_conn.handle())));
}

QString SqliteRows::text(int i) const {
    if (isNull(i)) return QString();
    const char* p = utf8(i);
    return QString::fromUtf8(p ? p : "", bytes(i));
}

QVariant SqliteRows::textValue(int i) const { return isNull(i) ? QVariant() : QVariant(text(i)); }

QVariant SqliteRows::realValue(int i) const { return isNull(i) ? QVariant() : QVariant(real(i)); }
