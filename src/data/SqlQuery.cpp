/*
 * Wraps a statement leased from the connection's engine. The constructor sets the file journal
 * aside when the text changes the layout, then takes the lease. Named binding turns names into
 * positions through parameterNames(), and every other call is passed on to the engine's statement.
 * scalar() builds, binds and reads a query in one call.
 */
#include "data/SqlQuery.h"
#include "data/FileJournal.h"
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/Engine.h"

// m_quiet is declared before m_stmt, so the journal is set aside before the statement is prepared;
// members are destroyed in reverse order, so the journal returns only after the lease is released.
SqlQuery::SqlQuery(Connection& c, const QString& sql)
    : m_quiet(FileJournal::changesLayout(sql) ? std::make_unique<FileJournal::Suspended>(c) : nullptr),
      m_stmt(c.requireEngine(), sql) {}

SqlQuery::~SqlQuery() = default;

QStringList SqlQuery::parameterNames() const { return m_stmt->parameterNames(); }

void SqlQuery::bind(const QString& name, const QVariant& value) {
    // The loop does not stop at the first match: every position carrying this name, letter case
    // ignored, takes the value.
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

void SqlQuery::bind(int index1, const QVariant& value) { m_stmt->bind(index1, value); }

void SqlQuery::bindAll(const QVariantMap& params) {
    const QStringList names = parameterNames();
    for (int i = 0; i < names.size(); ++i) {
        // When several keys differ only by case, the first in the map's sorted order is bound.
        for (auto it = params.begin(); it != params.end(); ++it) {
            if (it.key().compare(names[i], Qt::CaseInsensitive) == 0) {
                bind(i + 1, it.value());
                break;
            }
        }
    }
}

bool SqlQuery::next() { return m_stmt->next(); }
void SqlQuery::exec() { while (next()) {} }
void SqlQuery::reset() { m_stmt->reset(); }

int SqlQuery::columnCount() const { return m_stmt->columnCount(); }
QString SqlQuery::columnName(int i) const { return m_stmt->columnName(i); }
QString SqlQuery::declaredType(int i) const { return m_stmt->declaredType(i); }
bool SqlQuery::isNull(int i) const { return m_stmt->isNull(i); }
double SqlQuery::doubleValue(int i) const { return m_stmt->real(i); }
qint64 SqlQuery::intValue(int i) const { return m_stmt->integer(i); }
QString SqlQuery::textValue(int i) const {
    const char* p = m_stmt->utf8(i);
    return p ? QString::fromUtf8(p, m_stmt->bytes(i)) : QString();
}
QVariant SqlQuery::value(int i) const { return m_stmt->value(i); }

// Each pass trims, then chops one ';'. For example, "SELECT 1 ; ;" becomes "SELECT 1 ;", then
// "SELECT 1".
QString SqlQuery::withoutTrailingSemicolons(QString sql) {
    for (;;) {
        QString t = sql.trimmed();
        if (!t.endsWith(u';')) return t;
        sql = t.chopped(1);
    }
}

QVariant SqlQuery::scalar(Connection& c, const QString& sql, const QVariantMap& params) {
    SqlQuery q(c, sql);
    q.bindAll(params);
    // Only the first row is read. A query with no row gives an invalid QVariant.
    return q.next() ? q.value(0) : QVariant();
}
