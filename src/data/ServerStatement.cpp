/*
 * ServerStatement holds one SQL text for a PostgreSQL server. ServerDialect turns it into server
 * text with its named parameters, bound here by 1-based index. The first next() runs it through
 * execParams, and the accessors read the current row's values in their text form. Column details
 * asked for before a run come from describe(), which prepares the text and keeps only its
 * description; next() drops that description before running.
 */
#include "data/ServerStatement.h"
#include "data/AppError.h"
#include "data/ServerConnection.h"
#include "data/ServerDialect.h"
#include "data/Regional.h"
#include "data/SqlValue.h"
#include <libpq-fe.h>
#include <cstdlib>
#include <limits>

namespace {
using namespace ServerTypes;

// Reads a number in the server's text form: texts starting with "I", "-I" or "N" give infinity,
// minus infinity or NaN, any other text goes through strtod, and a null value (null pointer) gives
// 0.
double parseReal(const char* p) {
    if (!p) return 0;
    if (p[0] == 'I') return std::numeric_limits<double>::infinity();
    if (p[0] == '-' && p[1] == 'I') return -std::numeric_limits<double>::infinity();
    if (p[0] == 'N') return std::numeric_limits<double>::quiet_NaN();
    return std::strtod(p, nullptr);
}
}

ServerStatement::ServerStatement(ServerConnection& c, const QString& sql) : m_conn(c), m_sql(sql) {
    translate();
    m_params.resize(m_names.size());
}

// The decimal separator of now is recorded so that run() can tell when the translated text no
// longer matches it.
void ServerStatement::translate() {
    const ServerDialect::Translation t = ServerDialect::translate(m_sql);
    m_text = t.text;
    m_names = t.names;
    m_untyped = t.untypedParameters;
    m_separator = Regional::decimalSeparator();
}

ServerStatement::~ServerStatement() {
    if (m_result) PQclear(m_result);
}

void ServerStatement::bind(int index1, const QVariant& value) {
    if (index1 < 1 || index1 > m_params.size())
        throw AppError(QStringLiteral("Paramètre %1 hors de la requête").arg(index1));
    m_params[index1 - 1] = value;
}

std::vector<unsigned> ServerStatement::types() const {
    return ServerDialect::parameterTypes(m_untyped, m_params);
}

void ServerStatement::run() {
    // A statement kept for another use writes numbers in CONCAT with the separator of now.
    if (m_separator != Regional::decimalSeparator()) translate();
    m_result = m_conn.execParams(m_text, m_params, types());
    m_row = -1;
    m_describedOnly = false;
}

// Const so that column details can be asked of a statement not yet run; the description is kept
// through const_cast. Preparing the unnamed statement replaces any unnamed one prepared before on
// the connection. A lost connection goes to failIfLost before the server error is thrown.
void ServerStatement::describe() const {
    auto* self = const_cast<ServerStatement*>(this);
    const QByteArray text = m_text.toUtf8();
    const std::vector<unsigned> typeNumbers = types();
    m_conn.ensureOpen();
    PGresult* prepared = PQprepare(m_conn.handle(), "", text.constData(), int(m_params.size()), typeNumbers.data());
    if (PQresultStatus(prepared) != PGRES_COMMAND_OK) {
        if (PQstatus(m_conn.handle()) == CONNECTION_BAD) {
            PQclear(prepared);
            m_conn.failIfLost();
        }
        ServerConnection::throwFor(QStringLiteral("Erreur du serveur"), prepared);
    }
    PQclear(prepared);
    PGresult* described = PQdescribePrepared(m_conn.handle(), "");
    if (PQresultStatus(described) != PGRES_COMMAND_OK) ServerConnection::throwFor(QStringLiteral("Erreur du serveur"), described);
    self->m_result = described;
    self->m_describedOnly = true;
    self->m_row = -1;
}

// A description holds no rows, so it is cleared and the statement run. Past the last row it
// returns false and the row index stays on the last row.
bool ServerStatement::next() {
    if (m_describedOnly) {
        PQclear(m_result);
        m_result = nullptr;
    }
    if (!m_result) run();
    if (m_row + 1 >= PQntuples(m_result)) return false;
    ++m_row;
    return true;
}

// The next call to next() runs the statement again with the values bound then.
void ServerStatement::reset() {
    if (m_result) PQclear(m_result);
    m_result = nullptr;
    m_row = -1;
    m_describedOnly = false;
}

void ServerStatement::clearBindings() {
    for (QVariant& p : m_params) p = QVariant();
}

int ServerStatement::columnCount() const {
    if (!m_result) describe();
    return PQnfields(m_result);
}

QString ServerStatement::columnName(int i) const {
    columnCount();
    return QString::fromUtf8(PQfname(m_result, i));
}

// Server types map to the program's type names: NUMERIC is reported as DOUBLE, and DATE and both
// timestamps as DATETIME.
QString ServerStatement::declaredType(int i) const {
    columnCount();
    switch (PQftype(m_result, i)) {
    case Bool: return QStringLiteral("BOOLEAN");
    case Int2: case Int4: case Int8: return QStringLiteral("INTEGER");
    case Float4: return QStringLiteral("FLOAT4");
    case Float8: case Numeric: return QStringLiteral("DOUBLE");
    case Timestamp: case TimestampTz: case Date: return QStringLiteral("DATETIME");
    default: return QStringLiteral("TEXT");
    }
}

// Valid only once next() has returned true; after run() or describe() the row index is -1.
bool ServerStatement::isNull(int i) const { return PQgetisnull(m_result, m_row, i); }

const char* ServerStatement::utf8(int i) const { return isNull(i) ? nullptr : PQgetvalue(m_result, m_row, i); }

int ServerStatement::bytes(int i) const { return PQgetlength(m_result, m_row, i); }

// A FLOAT4 value is rounded through float so it keeps single precision: "0.1" gives
// 0.100000001490116…, not 0.1.
double ServerStatement::real(int i) const {
    const char* p = utf8(i);
    if (p && PQftype(m_result, i) == Bool) return p[0] == 't' ? 1 : 0;
    if (p && PQftype(m_result, i) == Float4) return double(float(parseReal(p)));
    return parseReal(p);
}

// Integer types are parsed in base 10; any other type goes through parseReal and is truncated
// toward zero, so "2.7" gives 2. A null value gives 0.
qint64 ServerStatement::integer(int i) const {
    const char* p = utf8(i);
    if (!p) return 0;
    switch (PQftype(m_result, i)) {
    case Bool: return p[0] == 't' ? 1 : 0;
    case Int2: case Int4: case Int8: return std::strtoll(p, nullptr, 10);
    default: return qint64(parseReal(p));
    }
}

QVariant ServerStatement::value(int i) const { return ServerConnection::valueAt(m_result, m_row, i); }
