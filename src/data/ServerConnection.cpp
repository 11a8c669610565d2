#include "data/ServerConnection.h"
#include "data/AppError.h"
#include "data/JournalIdentity.h"
#include "data/SqlValue.h"
#include <libpq-fe.h>
#include <cmath>
#include <poll.h>
#include <limits>
#include <memory>

namespace {

QString serverMessage(const char* raw) {
    QString m = QString::fromUtf8(raw).trimmed();
    // libpq's messages begin with the severity ("ERREUR:  ...", "ERROR:  ..."): the caller's text says that.
    const int colon = m.indexOf(QLatin1String(":  "));
    if (colon > 0 && colon < 12) m = m.mid(colon + 3);
    // Its detail and hint lines follow on one line, as every message of the program.
    return m.simplified();
}

// The server's or libpq's own words (often English), after the program's French sentence.
QString serverDetail(const QString& words) {
    return words.isEmpty() ? QString() : QStringLiteral(" Réponse du serveur : ") + words;
}

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

} // namespace

QVariant ServerConnection::valueAt(const PGresult* r, int row, int col) {
    if (PQgetisnull(r, row, col)) return {};
    const char* raw = PQgetvalue(r, row, col);
    const int n = PQgetlength(r, row, col);
    switch (PQftype(r, col)) {
    case ServerTypes::Bool: return QVariant(qlonglong(raw[0] == 't' ? 1 : 0));
    case ServerTypes::Int2: case ServerTypes::Int4: case ServerTypes::Int8: return QVariant(QByteArray::fromRawData(raw, n).toLongLong());
    case ServerTypes::Float4: case ServerTypes::Float8: case ServerTypes::Numeric: {
        const QByteArray b = QByteArray::fromRawData(raw, n);
        if (b == "Infinity") return QVariant(std::numeric_limits<double>::infinity());
        if (b == "-Infinity") return QVariant(-std::numeric_limits<double>::infinity());
        if (b == "NaN") return QVariant(std::numeric_limits<double>::quiet_NaN());
        // A single as the file holds it: the nearest single, widened.
        if (PQftype(r, col) == ServerTypes::Float4) return QVariant(double(b.toFloat()));
        return QVariant(b.toDouble());
    }
    case ServerTypes::Timestamp: case ServerTypes::TimestampTz: case ServerTypes::Date:
        // Stored as the embedded file stores them, whole seconds.
        return QVariant(SqlValue::dateTimeText(QVariant(QString::fromLatin1(raw, n))));
    default: return QVariant(QString::fromUtf8(raw, n));
    }
}


bool looksLikeServer(const QString& target) {
    return target.contains(u'=') || target.startsWith(QLatin1String("postgresql://"))
           || target.startsWith(QLatin1String("postgres://"));
}

void ServerConnection::keepNotice(void* connection, const PGresult* notice) {
    // Kept, never printed: libpq would write them on the error output, where a command's
    // error is one line.
    QStringList& kept = static_cast<ServerConnection*>(connection)->m_notices;
    if (kept.size() < 100) kept << QString::fromUtf8(PQresultErrorField(notice, PG_DIAG_MESSAGE_PRIMARY));
}

ServerConnection::ServerConnection(const QString& conninfo) {
    m_conn = PQconnectdb(conninfo.toUtf8().constData());
    if (!m_conn) throw AppError(QStringLiteral("Connexion au serveur impossible : mémoire insuffisante."));
    PQsetNoticeReceiver(m_conn, keepNotice, this);
    if (PQstatus(m_conn) != CONNECTION_OK) {
        const QString why = serverMessage(PQerrorMessage(m_conn));
        const bool needsPassword = PQconnectionNeedsPassword(m_conn);
        const bool usedPassword = PQconnectionUsedPassword(m_conn);
        const QString user = QString::fromUtf8(PQuser(m_conn));
        const QString where = describe();
        PQfinish(m_conn);
        m_conn = nullptr;
        if (needsPassword)
            throw ServerPasswordError(QStringLiteral("Connexion au serveur PostgreSQL impossible : la %1 demande le mot de passe "
                                                     "de l'utilisateur « %2 » et aucun n'a été donné (fichier de mots de passe, "
                                                     "service ou PGPASSWORD).").arg(where, user),
                                      user, where, false);
        const QString text = QStringLiteral("Connexion au serveur PostgreSQL impossible : %1").arg(why);
        if (usedPassword) throw ServerPasswordError(text, user, where, true);
        throw AppError(text);
    }
    configureSession();
}

void ServerConnection::configureSession() {
    // Dates and numbers in the forms the program reads, whatever the server's defaults.
    // Names are looked for in the program's own schema, which only its owner can write,
    // then in the catalogue (the program's LIKE before the catalogue's), and nowhere else:
    // what another role makes in public or its own schema is never found.
    exec(QStringLiteral("SET client_encoding = 'UTF8'; SET DateStyle = 'ISO, YMD'; SET extra_float_digits = 1; "
                        "SET client_min_messages = warning; SET search_path = tolve, pg_catalog, pg_temp"));
    // Who the journal of changes names for this connection's changes (its triggers read them).
    query(QStringLiteral("SELECT pg_catalog.set_config('tolve.personne', $1, false), pg_catalog.set_config('tolve.poste', $2, false)"),
          {JournalIdentity::person().left(255), JournalIdentity::desk().left(255)});
}

ServerUnreachableError ServerConnection::transactionLost() const {
    return ServerUnreachableError(QStringLiteral("La connexion au serveur de la base de données a été perdue pendant une écriture "
                                                 "(%1) : rien de ce qu'elle écrivait n'a été enregistré. Réessayez quand le "
                                                 "serveur sera de nouveau disponible.").arg(describe()));
}

ServerUnreachableError ServerConnection::unreachable() const {
    const QString why = serverMessage(PQerrorMessage(m_conn));
    return ServerUnreachableError(QStringLiteral("Le serveur de la base de données ne répond pas (%1). Ce qui est affiché et ce "
                                                 "qui a été saisi sont conservés : réessayez quand le serveur sera de nouveau "
                                                 "disponible.").arg(describe()) + serverDetail(why));
}

namespace {
bool is(QStringView statement, const char* word) { return statement.compare(QLatin1String(word), Qt::CaseInsensitive) == 0; }
}

void ServerConnection::ensureOpen(const QString& statement) {
    const QStringView text = QStringView(statement).trimmed();
    const bool commits = is(text, "COMMIT") || is(text, "END");
    const bool startsAfresh = is(text, "ROLLBACK") || is(text, "BEGIN");
    const auto transaction = PQtransactionStatus(m_conn);
    if (transaction == PQTRANS_IDLE) m_transactionUnderWay = false;
    if (transaction == PQTRANS_INTRANS || transaction == PQTRANS_INERROR) m_transactionUnderWay = true;
    const bool underWay = m_transactionUnderWay;
    // Once this is sent the program holds no transaction, whatever the answer.
    if (commits || startsAfresh) m_transactionUnderWay = false;
    // Inside a transaction a connection made again would lose its work: the statement fails instead.
    if (transaction != PQTRANS_IDLE && transaction != PQTRANS_UNKNOWN) return;
    // A connection the server ended while it was idle is seen without sending anything:
    // its last words and the end of the stream are waiting to be read.
    for (int reads = 0; PQstatus(m_conn) == CONNECTION_OK && reads < 8; ++reads) {
        pollfd ready{PQsocket(m_conn), POLLIN, 0};
        if (poll(&ready, 1, 0) <= 0) return;
        if (!PQconsumeInput(m_conn)) break;
    }
    if (PQstatus(m_conn) == CONNECTION_OK) return;
    // Made again, the connection would run the rest of a lost transaction's statements one
    // by one, each kept, and its COMMIT would succeed: they fail until the program ends
    // that transaction (its COMMIT failing too).
    if (underWay && !startsAfresh) throw transactionLost();
    PQreset(m_conn);
    if (PQstatus(m_conn) != CONNECTION_OK) throw unreachable();
    ++m_generation;
    configureSession();
}

void ServerConnection::failIfLost() const {
    if (PQstatus(m_conn) == CONNECTION_BAD) throw unreachable();
}

std::function<void()> ServerConnection::canceller() const {
    std::shared_ptr<PGcancel> request(PQgetCancel(m_conn), [](PGcancel* c) { if (c) PQfreeCancel(c); });
    return [request] {
        char why[256];
        if (request) PQcancel(request.get(), why, int(sizeof why));
    };
}

ServerConnection::~ServerConnection() {
    if (m_conn) PQfinish(m_conn);
}

QString ServerConnection::databaseName() const { return QString::fromUtf8(PQdb(m_conn)); }

namespace {
// Each keyword of a connection text and its value, as libpq reads them.
QList<QPair<QString, QString>> conninfoOptions(const QString& conninfo) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.toUtf8().constData(), &error);
    if (!options) {
        const QString why = error ? serverMessage(error) : QStringLiteral("mémoire insuffisante");
        PQfreemem(error);
        throw AppError(QStringLiteral("Texte de connexion illisible : %1").arg(why));
    }
    QList<QPair<QString, QString>> found;
    for (PQconninfoOption* o = options; o->keyword; ++o)
        if (o->val) found.append({QString::fromUtf8(o->keyword), QString::fromUtf8(o->val)});
    PQconninfoFree(options);
    return found;
}

// Values quoted as libpq reads them: between single quotes, backslash and quote escaped.
QString conninfoText(const QList<QPair<QString, QString>>& options) {
    QStringList parts;
    for (auto [keyword, value] : options)
        parts << keyword + QStringLiteral("='") + value.replace(u'\\', QLatin1String("\\\\")).replace(u'\'', QLatin1String("\\'")) + u'\'';
    return parts.join(u' ');
}
}

QString ServerConnection::withDatabase(const QString& conninfo, const QString& database) {
    QList<QPair<QString, QString>> options = conninfoOptions(conninfo);
    options.removeIf([](const auto& o) { return o.first == u"dbname"; });
    options.append({QStringLiteral("dbname"), database});
    return conninfoText(options);
}

QString ServerConnection::withoutPassword(const QString& conninfo) {
    QList<QPair<QString, QString>> options = conninfoOptions(conninfo);
    options.removeIf([](const auto& o) { return o.first == u"password"; });
    return conninfoText(options);
}

QString ServerConnection::password(const QString& conninfo) {
    for (const auto& [keyword, value] : conninfoOptions(conninfo))
        if (keyword == u"password") return value;
    return {};
}

QString ServerConnection::describe() const {
    const QString host = QString::fromUtf8(PQhost(m_conn));
    return QStringLiteral("base « %1 » sur le serveur %2").arg(QString::fromUtf8(PQdb(m_conn)), host.isEmpty() ? QStringLiteral("local") : host);
}

void ServerConnection::fail(const QString& what) const {
    failIfLost();
    // A write the server never read is seen lost only once its end of the stream is read.
    if (!PQconsumeInput(m_conn)) failIfLost();
    throw AppError(QStringLiteral("%1 : %2").arg(what, serverMessage(PQerrorMessage(m_conn))));
}

void ServerConnection::fail(const QString& what, const PGresult* r) {
    const auto field = [r](int code) { return QString::fromUtf8(PQresultErrorField(r, code)); };
    // The reason, its detail and its hint; not the server's trace of where it was raised
    // (the function, the statement's line), which tells a clerk nothing.
    QStringList reason;
    static constexpr int kReasonFields[] = {PG_DIAG_MESSAGE_PRIMARY, PG_DIAG_MESSAGE_DETAIL, PG_DIAG_MESSAGE_HINT};
    for (int code : kReasonFields)
        if (const QString part = field(code).simplified(); !part.isEmpty()) reason << part;
    const QString message = reason.isEmpty() ? serverMessage(PQresultErrorMessage(r)) : reason.join(u' ');
    const QString state = field(PG_DIAG_SQLSTATE);
    // The server shutting down or restarting ends the statement before the connection is seen
    // lost; a failure without a state is libpq's own, the connection's (the server names every one).
    if (state.isEmpty() || state.startsWith(QLatin1String("57P0")) || state.startsWith(QLatin1String("08")))
        throw ServerUnreachableError(QStringLiteral("Le serveur de la base de données ne répond pas. Ce qui est affiché et ce qui a "
                                                    "été saisi sont conservés : réessayez quand le serveur sera de nouveau disponible.") +
                                     serverDetail(message));
    // A privilege the connection's role lacks: said in French, the server's words after it.
    if (state == QLatin1String("42501"))
        throw ServerError(QStringLiteral("Le rôle de connexion n'a pas le droit de faire cette opération sur le serveur : demandez au "
                                         "propriétaire de la base de le lui accorder. Réponse du serveur : %1").arg(message),
                          state, field(PG_DIAG_CONSTRAINT_NAME));
    throw ServerError(QStringLiteral("%1 : %2").arg(what, message), state, field(PG_DIAG_CONSTRAINT_NAME));
}

void ServerConnection::throwFor(const QString& what, PGresult* failed) {
    ResultPtr owned(failed);
    fail(what, owned.get());
}

void ServerConnection::exec(const QString& sql) {
    ensureOpen(sql);
    ResultPtr r(PQexec(m_conn, sql.toUtf8().constData()));
    const auto status = PQresultStatus(r.get());
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
    failIfLost();
    if (!r || !*PQresultErrorMessage(r.get())) fail(QStringLiteral("Erreur du serveur"));   // the connection has the reason
    fail(QStringLiteral("Erreur du serveur"), r.get());
}

QByteArray ServerConnection::paramText(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? "true" : "false";
    case QMetaType::Double: case QMetaType::Float: {
        const double d = v.toDouble();
        if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
        if (std::isnan(d)) return "NaN";
        return QByteArray::number(d, 'g', 17);
    }
    case QMetaType::QDate: case QMetaType::QDateTime: return SqlValue::dateTimeText(v).toUtf8();
    default: return v.toString().toUtf8();
    }
}

namespace {
// Parameters as libpq takes them: their texts, and a pointer to each (null for NULL).
struct ParamArrays {
    explicit ParamArrays(const QVariantList& params) {
        texts.reserve(params.size());
        for (const QVariant& p : params) texts << (p.isNull() ? QByteArray() : ServerConnection::paramText(p));
        for (qsizetype i = 0; i < params.size(); ++i) values.push_back(params[i].isNull() ? nullptr : texts[i].constData());
    }
    int count() const { return int(values.size()); }
    QList<QByteArray> texts;
    std::vector<const char*> values;
};
}

PGresult* ServerConnection::execParams(const QString& sql, const QVariantList& params, const std::vector<unsigned>& types) {
    ensureOpen(sql);
    const ParamArrays p(params);
    const Oid* typeNumbers = types.size() == size_t(p.count()) ? types.data() : nullptr;
    PGresult* r = PQexecParams(m_conn, sql.toUtf8().constData(), p.count(), typeNumbers, p.values.data(), nullptr, nullptr, 0);
    const auto status = PQresultStatus(r);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return r;
    if (PQstatus(m_conn) == CONNECTION_BAD) {
        PQclear(r);
        throw unreachable();
    }
    // A connection already lost gives no result, or one without a message: the connection has it.
    if (!r || !*PQresultErrorMessage(r)) {
        PQclear(r);
        fail(QStringLiteral("Erreur du serveur"));
    }
    throwFor(QStringLiteral("Erreur du serveur"), r);
}

ServerConnection::Result ServerConnection::query(const QString& sql, const QVariantList& params,
                                                const std::vector<unsigned>& types) {
    ResultPtr r(execParams(sql, params, types));
    Result out;
    const int cols = PQnfields(r.get()), rows = PQntuples(r.get());
    for (int c = 0; c < cols; ++c) out.columns << QString::fromUtf8(PQfname(r.get(), c));
    out.rows.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        QVariantList row;
        row.reserve(cols);
        for (int c = 0; c < cols; ++c) row << valueAt(r.get(), i, c);
        out.rows << row;
    }
    return out;
}

QVariant ServerConnection::scalar(const QString& sql, const QVariantList& params) {
    const Result r = query(sql, params);
    return r.rows.isEmpty() || r.rows[0].isEmpty() ? QVariant() : r.rows[0][0];
}

void ServerConnection::forEachRow(const QString& sql, const std::function<void(const QVariantList&)>& fn) {
    forEachRow(sql, {}, [&fn](const QVariantList& row) {
        fn(row);
        return true;
    });
}

void ServerConnection::forEachRow(const QString& sql, const QVariantList& params,
                                  const std::function<bool(const QVariantList&)>& fn) {
    ensureOpen();
    const ParamArrays p(params);
    if (!PQsendQueryParams(m_conn, sql.toUtf8().constData(), p.count(), nullptr, p.values.data(), nullptr, nullptr, 0)
        || !PQsetSingleRowMode(m_conn))
        fail(QStringLiteral("Erreur du serveur"));
    QString failure;
    ResultPtr serverFailure;
    bool stopped = false;
    // Every result must be read, even after a failure or a stop, before the connection serves again.
    while (PGresult* raw = PQgetResult(m_conn)) {
        ResultPtr r(raw);
        const auto status = PQresultStatus(r.get());
        if (status == PGRES_SINGLE_TUPLE) {
            if (stopped || !failure.isEmpty()) continue;
            QVariantList row;
            const int cols = PQnfields(r.get());
            row.reserve(cols);
            for (int c = 0; c < cols; ++c) row << valueAt(r.get(), 0, c);
            // No cancel request: one arriving late could stop the connection's next statement.
            try {
                if (!fn(row)) stopped = true;
            } catch (const AppError& e) {
                failure = e.text();
            }
        } else if (status != PGRES_TUPLES_OK && !stopped && failure.isEmpty() && !serverFailure) {
            serverFailure = std::move(r);
        }
    }
    if (!failure.isEmpty()) throw AppError(failure);
    failIfLost();
    if (serverFailure) fail(QStringLiteral("Erreur du serveur"), serverFailure.get());
}

namespace {
// COPY's text format: backslash escapes for the characters that end fields and rows.
void appendCopyField(QByteArray& out, const QVariant& v) {
    if (v.isNull()) {
        out += "\\N";
        return;
    }
    const QByteArray text = ServerConnection::paramText(v);
    for (char ch : text) {
        switch (ch) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += ch;
        }
    }
}
constexpr int kCopyChunk = 1 << 16;
}

void ServerConnection::sendCopyData(const QByteArray& bytes) {
    if (PQputCopyData(m_conn, bytes.constData(), int(bytes.size())) != 1) fail(QStringLiteral("Erreur d'écriture vers le serveur"));
}

void ServerConnection::CopyIn::row(const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i) {
        if (i) m_buffer += '\t';
        appendCopyField(m_buffer, values[i]);
    }
    m_buffer += '\n';
    if (m_buffer.size() >= kCopyChunk) {
        m_conn.sendCopyData(m_buffer);
        m_buffer.clear();
    }
}

void ServerConnection::copyIn(const QString& copySql, const std::function<void(CopyIn&)>& fill) {
    ensureOpen();
    ResultPtr start(PQexec(m_conn, copySql.toUtf8().constData()));
    if (PQresultStatus(start.get()) != PGRES_COPY_IN) fail(QStringLiteral("Erreur du serveur"), start.get());
    CopyIn copy(*this);
    QString failure;
    try {
        fill(copy);
        if (!copy.m_buffer.isEmpty()) sendCopyData(copy.m_buffer);
    } catch (const AppError& e) {
        failure = e.text();
    }
    // Ending the copy with an error message makes the server drop every row sent.
    if (PQputCopyEnd(m_conn, failure.isEmpty() ? nullptr : "abandon") != 1) fail(QStringLiteral("Erreur d'écriture vers le serveur"));
    ResultPtr serverFailure;
    while (PGresult* raw = PQgetResult(m_conn)) {
        ResultPtr r(raw);
        if (PQresultStatus(r.get()) != PGRES_COMMAND_OK && !serverFailure) serverFailure = std::move(r);
    }
    if (!failure.isEmpty()) throw AppError(failure);
    if (serverFailure) fail(QStringLiteral("Erreur du serveur"), serverFailure.get());
}
