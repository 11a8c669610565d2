/*
 * Wraps a statement prepared on the connection's engine from UTF-8 SQL, forwarding binds and
 * reads, and turns text columns into QString or QVariant with null kept apart from empty.
 */
#include "data/RowReader.h"
#include "data/Connection.h"

RowReader::RowReader(Connection& c, const char* sql) : m_stmt(c.requireEngine().prepareOwn(QString::fromUtf8(sql))) {}

RowReader::~RowReader() = default;

QString RowReader::text(int i) const {
    if (isNull(i)) return QString();
    const char* p = utf8(i);
    return QString::fromUtf8(p ? p : "", bytes(i));
}

QVariant RowReader::textValue(int i) const { return isNull(i) ? QVariant() : QVariant(text(i)); }

QVariant RowReader::realValue(int i) const { return isNull(i) ? QVariant() : QVariant(real(i)); }
