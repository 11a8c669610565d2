#include "data/SqlQuery.h"
#include "data/Connection.h"
#include "data/AppError.h"
#include "data/DatabaseRules.h"
#include "data/ServerDialect.h"
#include "data/ServerStatement.h"
#include "data/SqlValue.h"
#include <QDateTime>
#include <sqlite3.h>

namespace {
AppError oneStatementOnly(const QString& rest) {
    return AppError(QStringLiteral("La requête ne peut contenir qu'une instruction ; ce texte la suit et ne serait pas exécuté : « %1 »")
                        .arg(rest));
}
}

SqlQuery::SqlQuery(Connection& c, const QString& sql) : m_conn(c) {
    if (!c.isOpen()) throw AppError(QStringLiteral("La connexion à la base de données est fermée"));
    if (c.isServer()) {
        if (const QString rest = ServerDialect::textAfterFirstStatement(sql); !rest.isEmpty()) throw oneStatementOnly(rest);
        m_server = std::make_unique<ServerStatement>(*c.server(), sql);
        return;
    }
    QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(c.handle(), text.constData(), int(text.size()), &m_stmt, &tail) != SQLITE_OK)
        fail();
    if (!m_stmt) throw AppError(QStringLiteral("Requête vide"));
    // Only one statement runs: text after it that is more than blanks and comments would
    // be silently left out, so it is refused before anything runs.
    const qsizetype used = tail ? tail - text.constData() : text.size();
    const QByteArray rest = text.mid(used);
    sqlite3_stmt* next = nullptr;
    const int rc = sqlite3_prepare_v2(c.handle(), rest.constData(), int(rest.size()), &next, nullptr);
    sqlite3_finalize(next);
    if (rc != SQLITE_OK || next) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw oneStatementOnly(QString::fromUtf8(rest).trimmed());
    }
}

SqlQuery::~SqlQuery() { sqlite3_finalize(m_stmt); }

void SqlQuery::fail() const { throwFileError(m_conn.handle()); }


void SqlQuery::bindValue(sqlite3_stmt* stmt, int index, const QVariant& v) {
    if (v.isNull() || !v.isValid()) { sqlite3_bind_null(stmt, index); return; }
    switch (v.typeId()) {
    case QMetaType::Bool: sqlite3_bind_int(stmt, index, v.toBool() ? 1 : 0); return;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort:
        sqlite3_bind_int64(stmt, index, v.toLongLong()); return;
    case QMetaType::Double: case QMetaType::Float:
        sqlite3_bind_double(stmt, index, v.toDouble()); return;
    case QMetaType::QDateTime: case QMetaType::QDate: {
        QByteArray t = SqlValue::dateTimeText(v).toUtf8();
        sqlite3_bind_text(stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        return;
    }
    default: break;
    }
    QString s = v.toString();
    if (SqlValue::isCanonicalInteger(s)) { sqlite3_bind_int64(stmt, index, s.toLongLong()); return; }
    QByteArray t = s.toUtf8();
    sqlite3_bind_text(stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
}

QStringList SqlQuery::parameterNames() const {
    if (m_server) return m_server->parameterNames();
    QStringList names;
    int n = sqlite3_bind_parameter_count(m_stmt);
    for (int i = 1; i <= n; ++i) {
        const char* name = sqlite3_bind_parameter_name(m_stmt, i);
        names << (name ? QString::fromUtf8(name + 1) : QString());
    }
    return names;
}

void SqlQuery::bind(const QString& name, const QVariant& value) {
    bool found = false;
    const QStringList names = parameterNames();
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) {
            bind(i + 1, value);
            found = true;
        }
    }
    if (!found) throw AppError(QStringLiteral("Paramètre inconnu : %1").arg(name));
}

void SqlQuery::bind(int index1, const QVariant& value) {
    if (m_server) m_server->bind(index1, value);
    else bindValue(m_stmt, index1, value);
}

void SqlQuery::bindAll(const QVariantMap& params) {
    const QStringList names = parameterNames();
    for (int i = 0; i < names.size(); ++i) {
        for (auto it = params.begin(); it != params.end(); ++it) {
            if (it.key().compare(names[i], Qt::CaseInsensitive) == 0) {
                bind(i + 1, it.value());
                break;
            }
        }
    }
}

bool SqlQuery::next() {
    if (m_server) return m_server->next();
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail();
}

void SqlQuery::exec() { while (next()) {} }
void SqlQuery::reset() {
    if (m_server) m_server->reset();
    else sqlite3_reset(m_stmt);
}

int SqlQuery::columnCount() const { return m_server ? m_server->columnCount() : sqlite3_column_count(m_stmt); }
QString SqlQuery::columnName(int i) const {
    return m_server ? m_server->columnName(i) : QString::fromUtf8(sqlite3_column_name(m_stmt, i));
}
QString SqlQuery::declaredType(int i) const {
    if (m_server) return m_server->declaredType(i);
    const char* t = sqlite3_column_decltype(m_stmt, i);
    return t ? QString::fromUtf8(t) : QString();
}
bool SqlQuery::isNull(int i) const { return m_server ? m_server->isNull(i) : sqlite3_column_type(m_stmt, i) == SQLITE_NULL; }
double SqlQuery::doubleValue(int i) const { return m_server ? m_server->real(i) : sqlite3_column_double(m_stmt, i); }
qint64 SqlQuery::intValue(int i) const { return m_server ? m_server->integer(i) : sqlite3_column_int64(m_stmt, i); }
QString SqlQuery::textValue(int i) const {
    if (m_server) {
        const char* p = m_server->utf8(i);
        return p ? QString::fromUtf8(p, m_server->bytes(i)) : QString();
    }
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, i)) : QString();
}

QVariant SqlQuery::value(int i) const {
    if (m_server) return m_server->value(i);
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(m_stmt, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(m_stmt, i));
    case SQLITE_TEXT: return QVariant(textValue(i));
    case SQLITE_BLOB: {
        const void* p = sqlite3_column_blob(m_stmt, i);
        return QVariant(QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(m_stmt, i)));
    }
    default: return QVariant();
    }
}

QString SqlQuery::withoutTrailingSemicolons(QString sql) {
    for (;;) {
        const QString t = sql.trimmed();
        if (!t.endsWith(u';')) return t;
        sql = t.chopped(1);
    }
}

QVariant SqlQuery::scalar(Connection& c, const QString& sql, const QVariantMap& params) {
    SqlQuery q(c, sql);
    q.bindAll(params);
    return q.next() ? q.value(0) : QVariant();
}
