#include "data/RowReader.h"
#include "data/AppError.h"
#include "data/SqliteError.h"
#include "data/Connection.h"
#include "data/ServerStatement.h"

RowReader::RowReader(Connection& c, const char* sql) : m_conn(c) {
    if (!c.isOpen()) throw AppError(QStringLiteral("La connexion à la base de données est fermée"));
    if (c.isServer()) {
        m_server = std::make_unique<ServerStatement>(*c.server(), QString::fromUtf8(sql));
        return;
    }
    if (sqlite3_prepare_v2(c.handle(), sql, -1, &m_stmt, nullptr) != SQLITE_OK)
        throw AppError(SqliteError::message(c.handle()));
}

RowReader::~RowReader() { sqlite3_finalize(m_stmt); }

void RowReader::bindText(int index1, const QByteArray& text) {
    if (m_server) m_server->bind(index1, QString::fromUtf8(text));
    else sqlite3_bind_text(m_stmt, index1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

bool RowReader::next() {
    if (m_server) return m_server->next();
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw AppError(SqliteError::message(m_conn.handle()));
}

bool RowReader::serverIsNull(int i) const { return m_server->isNull(i); }
double RowReader::serverReal(int i) const { return m_server->real(i); }
qint64 RowReader::serverInteger(int i) const { return m_server->integer(i); }
const char* RowReader::serverUtf8(int i) const { return m_server->utf8(i); }
int RowReader::serverBytes(int i) const { return m_server->bytes(i); }

QString RowReader::text(int i) const {
    if (isNull(i)) return QString();
    const char* p = utf8(i);
    return QString::fromUtf8(p ? p : "", bytes(i));
}

QVariant RowReader::textValue(int i) const { return isNull(i) ? QVariant() : QVariant(text(i)); }

QVariant RowReader::realValue(int i) const { return isNull(i) ? QVariant() : QVariant(real(i)); }
