#include "data/ServerRowSource.h"
#include "data/AppError.h"
#include "data/BackgroundReading.h"
#include "data/Connection.h"
#include "data/FilterExpression.h"
#include "data/ServerConnection.h"
#include "data/ServerDialect.h"
#include "data/ServerEngine.h"
#include "data/SqlQuery.h"
#include "data/SqlRowSource.h"
#include "data/SqlValue.h"
#include "data/TableStore.h"
#include <QJsonArray>
#include <libpq-fe.h>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <atomic>

namespace {
constexpr int kScanRows = 10000;
// A list's moment: read only, as of its first statement. A list is read while a clerk
// waits: the server compiles none of its statements (JIT), which costs tens of
// milliseconds for a statement that runs in a few.
const QString kBeginMoment = QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY; SET LOCAL jit = off");
constexpr int kFindRun = 256;

// An array of the server's text form: {"a","b\"c"}.
QString arrayLiteral(const std::vector<QVariant>& keys, size_t first, size_t end) {
    QString out = QStringLiteral("{");
    for (size_t i = first; i < end; ++i) {
        if (i > first) out += u',';
        QString v = keys[i].toString();
        v.replace(u'\\', QLatin1String("\\\\")).replace(u'"', QLatin1String("\\\""));
        out += u'"' + v + u'"';
    }
    return out + u'}';
}

QString cursorName() {
    static std::atomic<int> next{0};
    return QStringLiteral("tolve_list_%1").arg(++next);
}
} // namespace

ServerRowSource::ServerRowSource(Connection& c, const QString& sql, const QVariantMap& params, const QList<FieldDef>& fields,
                                 const RowSourceOptions& options)
    : m_conn(c), m_sql(SqlQuery::withoutTrailingSemicolons(sql)), m_params(params), m_fields(fields),
      m_keyColumn(options.keyColumn), m_keyOrdered(options.keyOrdered) {
    if (ServerEngine* engine = ServerEngine::of(c)) m_readers = engine->readers();
}

ServerRowSource::~ServerRowSource() {
    closeHeldCursor();
    endMoment();
}

QVariantList ServerRowSource::boundParams(const QStringList& names) const {
    QVariantList params;
    for (const QString& name : names) {
        QVariant value;
        for (auto it = m_params.begin(); it != m_params.end(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0) value = it.value();
        params << value;
    }
    return params;
}

void ServerRowSource::stream(const QString& sql, const std::function<bool(const Row&)>& fn) const {
    const ServerDialect::Translation t = ServerDialect::translate(sql);
    const QVariantList params = boundParams(t.names);
    ServerConnection& server = *m_conn.server();
    // A cursor reads a run at a time and stops where asked, whatever the rows after it;
    // its one statement sees the database as of one moment.
    server.ensureOpen();
    const bool own = !m_conn.isInTransaction();
    if (own) server.exec(QStringLiteral("BEGIN"));
    try {
        server.query(QStringLiteral("DECLARE tolve_scan NO SCROLL CURSOR FOR ") + t.text, params,
                     ServerDialect::parameterTypes(t.untypedParameters, params));
        Row row;
        bool more = true;
        while (more) {
            const ServerConnection::Result run = server.query(QStringLiteral("FETCH %1 FROM tolve_scan").arg(kScanRows));
            for (const QVariantList& values : run.rows) {
                row.assign(values.begin(), values.end());
                if (!fn(row)) {
                    more = false;
                    break;
                }
            }
            if (run.rows.size() < kScanRows) more = false;
        }
        server.exec(QStringLiteral("CLOSE tolve_scan"));
    } catch (...) {
        try { server.exec(own ? QStringLiteral("ROLLBACK") : QStringLiteral("CLOSE tolve_scan")); } catch (...) {}
        throw;
    }
    if (own) server.exec(QStringLiteral("COMMIT"));
}

bool ServerRowSource::passes(const Row& r) const {
    return !m_filter || m_filter->matches([&r](int c) -> const QVariant& { return r[size_t(c)]; });
}

void ServerRowSource::setFilter(const FilterExpression* filter) {
    m_filter = filter && !filter->isEmpty() ? filter : nullptr;
    invalidate();
}

void ServerRowSource::invalidate() {
    endMoment();
    closeHeldCursor();
}

// ---- Keyed texts: the moment's keys ---------------------------------------------

void ServerRowSource::endMoment() {
    m_started = false;
    m_chunks.clear();
    m_positionOfKey.clear();
    m_total = -1;
    m_removed.clear();
    m_added.clear();
    m_chunkRows.clear();
    m_chunkRowsAt = -1;
    m_edited.clear();
    m_snapshot.clear();
    letReaderGo();
}

void ServerRowSource::letReaderGo() {
    std::unique_ptr<ServerConnection> reader = std::move(m_reader);
    if (!reader) return;
    // While the first rows are read apart, no cancel request is sent to it from now on.
    if (m_cancel && m_cancel->forget()) m_readerCancelled = true;
    if (m_readerCancelled) return;   // closed: a request on its way could stop the next list's statement
    try {
        reader->exec(QStringLiteral("ROLLBACK"));
    } catch (const AppError&) {
        return;   // lost with its connection: nothing is held
    }
    if (const std::shared_ptr<ReaderPool> pool = m_readers.lock()) pool->giveBack(std::move(reader));
}

QList<QVariantList> ServerRowSource::onReader(const QString& sql, const QVariantList& params, const std::vector<unsigned>& types) {
    try {
        // Never made again by the statement: a new connection would hold neither the
        // transaction nor its cursor.
        m_reader->failIfLost();
        return m_reader->query(sql, params, types).rows;
    } catch (const ServerUnreachableError&) {
        // The moment went with its connection: the next look at the list reads a new one.
        m_reader.reset();
        endMoment();
        throw;
    }
}

void ServerRowSource::startMoment() {
    if (m_started) return;
    if (m_filter) {
        // The filter needs the rows whole; the same reading gives the keys of those passing it.
        std::vector<QVariant> keys;
        stream(m_sql, [&](const Row& r) {
            if (passes(r)) keys.push_back(r[size_t(m_keyColumn)]);
            return true;
        });
        m_total = int(keys.size());
        for (size_t i = 0; i < keys.size(); i += kKeyChunk)
            storeChunk(int(i / kKeyChunk), std::vector<QVariant>(keys.begin() + qsizetype(i),
                                                                 keys.begin() + qsizetype(std::min(keys.size(), i + kKeyChunk))));
        m_started = true;
        return;
    }
    const std::shared_ptr<ReaderPool> pool = m_readers.lock();
    if (!pool) throw AppError(QStringLiteral("La connexion à la base de données est fermée"));
    m_reader = pool->take();
    m_readerCancelled = false;
    if (m_cancel) {
        try {
            m_cancel->interruptWith(m_reader->canceller());
        } catch (...) {
            letReaderGo();
            throw;
        }
    }
    const ServerDialect::Translation t = ServerDialect::translate(m_sql);
    const QVariantList params = boundParams(t.names);
    static std::atomic<int> next{0};
    m_keyCursor = QStringLiteral("tolve_keys_%1").arg(++next);
    try {
        m_reader->exec(kBeginMoment);
        m_reader->query(QStringLiteral("DECLARE %1 SCROLL CURSOR FOR ").arg(m_keyCursor) + t.text, params,
                        ServerDialect::parameterTypes(t.untypedParameters, params));
    } catch (const ServerUnreachableError&) {
        m_reader.reset();
        throw;
    } catch (...) {
        letReaderGo();
        throw;
    }
    m_started = true;
    ++m_moment;
    // A list of one chunk is whole at once: its transaction ends there. One the server sorts
    // before its first row (a search) is counted by moving to its end: the sort is done.
    loadChunk(0);
    if (m_total < 0 && sortedBeforeTheFirstRow(t.text, params, ServerDialect::parameterTypes(t.untypedParameters, params)))
        m_total = kKeyChunk + int(moved(QStringLiteral("MOVE FORWARD ALL IN %1").arg(m_keyCursor)));
    // Lost with its connection, it has read every key already.
    if (m_total >= 0 && m_total <= kKeyChunk) letReaderGo();
}

void ServerRowSource::readFirstRows(ReadingCancel& cancel) {
    // A text without a key, or a filter checked in code, reads on the connection that writes:
    // it is read when first looked at.
    if (m_keyColumn < 0 || m_filter || m_started) return;
    m_cancel = &cancel;
    try {
        startMoment();
    } catch (...) {
        // A statement the cancel stopped says so in the server's words: said as cancelled.
        const bool cancelled = cancel.forget();
        m_cancel = nullptr;
        if (cancelled) {
            m_readerCancelled = true;
            endMoment();
            throw ReadingCancelled();
        }
        throw;
    }
    if (cancel.forget()) m_readerCancelled = true;
    m_cancel = nullptr;
    cancel.check();
}

namespace {
// The rows of a moment counted on another connection, in the moment's own snapshot
// (imported while the list's transaction holds it), while the list is read.
class ServerCountApart : public CountApart {
public:
    ServerCountApart(std::weak_ptr<ReaderPool> pool, QString snapshot, QString text, QVariantList params,
                     std::vector<unsigned> types, int countedMoment)
        : m_pool(std::move(pool)), m_snapshot(std::move(snapshot)), m_text(std::move(text)), m_params(std::move(params)),
          m_types(std::move(types)), moment(countedMoment) {}

    qint64 run(ReadingCancel& cancel) override {
        const std::shared_ptr<ReaderPool> pool = m_pool.lock();
        if (!pool) throw AppError(QStringLiteral("La connexion à la base de données est fermée"));
        std::unique_ptr<ServerConnection> reader = pool->take();
        cancel.interruptWith(reader->canceller());
        qint64 n = -1;
        try {
            // The snapshot first: nothing may read before it is set.
            reader->exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY; SET TRANSACTION SNAPSHOT '%1'; "
                                        "SET LOCAL jit = off").arg(QString(m_snapshot).replace(u'\'', QLatin1String("''"))));
            n = reader->query(m_text, m_params, m_types).rows.value(0).value(0).toLongLong();
        } catch (...) {
            if (cancel.forget()) throw ReadingCancelled();
            try {
                reader->exec(QStringLiteral("ROLLBACK"));
                pool->giveBack(std::move(reader));
            } catch (const AppError&) {
            }
            throw;
        }
        // A connection a cancel request may still reach is closed, never given to another list.
        if (cancel.forget()) throw ReadingCancelled();
        reader->exec(QStringLiteral("ROLLBACK"));
        pool->giveBack(std::move(reader));
        return n;
    }

private:
    std::weak_ptr<ReaderPool> m_pool;
    QString m_snapshot, m_text;
    QVariantList m_params;
    std::vector<unsigned> m_types;

public:
    const int moment;
};
} // namespace

std::unique_ptr<CountApart> ServerRowSource::countApart() {
    // Only a long list counts apart: it holds its moment on its reading connection.
    if (m_keyColumn < 0 || m_filter || !m_started || m_total >= 0 || !m_reader) return nullptr;
    if (m_snapshot.isEmpty()) m_snapshot = onReader(QStringLiteral("SELECT pg_export_snapshot()")).value(0).value(0).toString();
    const ServerDialect::Translation t =
        ServerDialect::translate(QStringLiteral("SELECT COUNT(*) FROM (\n%1\n) AS listed").arg(SqlRowSource::countingText(m_sql)));
    const QVariantList params = boundParams(t.names);
    return std::make_unique<ServerCountApart>(m_readers, m_snapshot, t.text, params,
                                              ServerDialect::parameterTypes(t.untypedParameters, params), m_moment);
}

bool ServerRowSource::takeCount(const CountApart& job, qint64 count) {
    const auto* counted = dynamic_cast<const ServerCountApart*>(&job);
    if (!counted || !m_started || counted->moment != m_moment) return false;
    if (m_total < 0) m_total = int(count);
    return true;
}

int ServerRowSource::rowsKnown() const {
    if (m_total >= 0) return m_total - int(m_removed.size()) + int(m_added.size());
    int known = 0;
    for (const auto& [chunk, keys] : m_chunks) known = std::max(known, chunk * kKeyChunk + int(keys.size()));
    return std::max(0, known - int(m_removed.size()));
}

// Whether the server's plan for the keys sorts them all before giving the first: its
// cursor then holds them already, and counting them apart would run the text again.
bool ServerRowSource::sortedBeforeTheFirstRow(const QString& keysText, const QVariantList& params,
                                              const std::vector<unsigned>& types) {
    const QList<QVariantList> plan = onReader(QStringLiteral("EXPLAIN (FORMAT JSON) ") + keysText, params, types);
    QJsonObject node = QJsonDocument::fromJson(plan.value(0).value(0).toString().toUtf8()).array().at(0).toObject()
                           .value(QStringLiteral("Plan")).toObject();
    for (;;) {
        const QString type = node.value(QStringLiteral("Node Type")).toString();
        if (type == QLatin1String("Sort")) return true;
        const QJsonArray below = node.value(QStringLiteral("Plans")).toArray();
        if (below.size() != 1 || (type != QLatin1String("Subquery Scan") && type != QLatin1String("Result") &&
                                  type != QLatin1String("Limit")))
            return false;
        node = below.at(0).toObject();
    }
}

bool ServerRowSource::loadChunk(int chunk) {
    startMoment();
    if (m_chunks.count(chunk)) return true;
    if (m_total >= 0 && chunk * kKeyChunk >= m_total) return false;
    if (!m_reader) return false;   // every key was read at the start
    onReader(QStringLiteral("MOVE ABSOLUTE %1 IN %2").arg(qint64(chunk) * kKeyChunk).arg(m_keyCursor));
    const QList<QVariantList> rows = onReader(QStringLiteral("FETCH FORWARD %1 FROM %2").arg(kKeyChunk).arg(m_keyCursor));
    if (rows.size() < kKeyChunk && (!rows.isEmpty() || chunk == 0)) m_total = chunk * kKeyChunk + int(rows.size());
    if (rows.isEmpty()) return false;
    std::vector<QVariant> keys;
    keys.reserve(size_t(rows.size()));
    for (const QVariantList& r : rows) keys.push_back(r.value(m_keyColumn));
    storeChunk(chunk, std::move(keys));
    // The rows themselves, for the runs asked for next (the first screen after opening).
    m_chunkRows = rows;
    m_chunkRowsAt = chunk;
    return true;
}

qint64 ServerRowSource::moved(const QString& sql) {
    try {
        m_reader->failIfLost();
        PGresult* r = m_reader->execParams(sql, {});
        const qint64 n = QByteArray(PQcmdTuples(r)).toLongLong();
        PQclear(r);
        return n;
    } catch (const ServerUnreachableError&) {
        m_reader.reset();
        endMoment();
        throw;
    }
}

// Rows [first, first + n) of the moment as its cursor gives them, those this connection
// removed left out; fewer at the moment's end.
void ServerRowSource::fetchFromCursor(int first, int n, std::vector<Row>& out) {
    int internal = internalOf(first);
    const size_t columns = size_t(m_fields.size());
    while (int(out.size()) < n) {
        const int chunk = internal / kKeyChunk;
        QList<QVariantList> rows;
        int at = internal;
        if (m_chunkRowsAt == chunk) {
            rows = m_chunkRows.mid(internal % kKeyChunk);
        } else {
            int wanted = n - int(out.size());
            for (int removed : m_removed)
                if (removed >= internal) ++wanted;
            onReader(QStringLiteral("MOVE ABSOLUTE %1 IN %2").arg(internal).arg(m_keyCursor));
            rows = onReader(QStringLiteral("FETCH FORWARD %1 FROM %2").arg(wanted).arg(m_keyCursor));
            // Short, the moment ends there; empty, it ends anywhere before (moved past its end).
            if (rows.size() < wanted && (!rows.isEmpty() || internal == 0)) m_total = internal + int(rows.size());
        }
        if (rows.isEmpty()) return;
        for (const QVariantList& values : rows) {
            if (int(out.size()) >= n) return;
            if (!std::binary_search(m_removed.begin(), m_removed.end(), at)) {
                const QString key = values.value(m_keyColumn).toString();
                m_positionOfKey.insert(key, at);
                if (const auto edited = m_edited.constFind(key); edited != m_edited.cend()) {
                    out.push_back(*edited);
                } else {
                    Row row(columns);
                    for (size_t i = 0; i < columns && i < size_t(values.size()); ++i) row[i] = values[qsizetype(i)];
                    out.push_back(std::move(row));
                }
            }
            ++at;
        }
        if (m_chunkRowsAt != chunk) return;
        internal = at;   // the cached chunk ended: read on past it
        if (m_total >= 0 && internal >= m_total) return;
    }
}

void ServerRowSource::storeChunk(int chunk, std::vector<QVariant> keys) {
    for (size_t i = 0; i < keys.size(); ++i) m_positionOfKey.insert(keys[i].toString(), chunk * kKeyChunk + int(i));
    m_chunks[chunk] = std::move(keys);
}

const QVariant& ServerRowSource::keyAt(int internal) {
    static const QVariant none;
    const int chunk = internal / kKeyChunk;
    if (!loadChunk(chunk)) return none;
    const std::vector<QVariant>& keys = m_chunks[chunk];
    return size_t(internal % kKeyChunk) < keys.size() ? keys[size_t(internal % kKeyChunk)] : none;
}

int ServerRowSource::momentRows() {
    startMoment();
    if (m_total < 0) {
        // Counted in the moment's own transaction: the rows its cursor reads.
        const ServerDialect::Translation t =
            ServerDialect::translate(QStringLiteral("SELECT COUNT(*) FROM (\n%1\n) AS listed").arg(SqlRowSource::countingText(m_sql)));
        const QVariantList params = boundParams(t.names);
        m_total = int(onReader(t.text, params, ServerDialect::parameterTypes(t.untypedParameters, params)).value(0).value(0).toLongLong());
    }
    return m_total;
}

// The moment's position of a list position: the rows this connection removed are skipped.
int ServerRowSource::internalOf(int position) {
    int internal = position;
    for (int removed : m_removed) {
        if (removed > internal) break;
        ++internal;
    }
    return internal;
}

int ServerRowSource::positionOfInternal(int internal) const {
    int before = 0;
    for (int removed : m_removed) {
        if (removed == internal) return -1;
        if (removed > internal) break;
        ++before;
    }
    return internal - before;
}

void ServerRowSource::fetchKeys(int first, int n, RowPage& out) {
    startMoment();
    // A list of one chunk was read whole with its keys: its rows are those of its moment.
    const bool wholeRead = !m_reader && m_chunkRowsAt == 0 && m_total >= 0 && m_total <= kKeyChunk && m_added.empty();
    if (wholeRead) {
        if (internalOf(first) >= m_total) return;
        std::vector<Row> rows;
        fetchFromCursor(first, n, rows);
        for (const Row& r : rows) out.appendRow(r);
        return;
    }
    if (m_reader) {
        // Rows of the moment as it was, its rows this connection added after them.
        std::vector<Row> rows;
        fetchFromCursor(first, n, rows);
        for (const Row& r : rows) out.appendRow(r);
        if (int(rows.size()) == n || m_added.empty()) return;
        const int shown = momentRows() - int(m_removed.size());
        first = std::max(first + int(rows.size()), shown);
        n -= int(rows.size());
        if (first - shown >= int(m_added.size())) return;
    }
    std::vector<QVariant> keys;
    keys.reserve(size_t(n));
    for (int p = first; p < first + n; ++p) {
        const int internal = internalOf(p);
        const QVariant& key = keyAt(internal);
        if (key.isValid()) {
            keys.push_back(key);
            continue;
        }
        // Past the moment's rows: those this connection added since.
        const int shown = momentRows() - int(m_removed.size());
        const int added = p - shown;
        if (added < 0 || added >= int(m_added.size())) break;
        keys.push_back(m_added[size_t(added)]);
    }
    if (keys.empty()) return;
    QHash<QString, size_t> wanted;
    for (size_t i = 0; i < keys.size(); ++i) wanted.insert(keys[i].toString(), i);
    const FieldType type = m_fields[m_keyColumn].type;
    const bool whole = type == FieldType::Integer || type == FieldType::AutoInc;
    SqlQuery q(m_conn, QStringLiteral("SELECT * FROM (\n%1\n) AS listed WHERE %2 = ANY (CAST(:__keys AS %3 ARRAY))")
                           .arg(m_sql, TableStore::quoteName(m_fields[m_keyColumn].name),
                                whole ? QStringLiteral("BIGINT") : QStringLiteral("TEXT")));
    q.bindAll(m_params);
    q.bind(QStringLiteral("__keys"), arrayLiteral(keys, 0, keys.size()));
    std::vector<std::optional<Row>> rows(keys.size());
    const int columns = int(m_fields.size());
    while (q.next()) {
        Row r(static_cast<size_t>(columns));
        for (int i = 0; i < columns; ++i) r[size_t(i)] = q.value(i);
        const auto at = wanted.constFind(r[size_t(m_keyColumn)].toString());
        if (at != wanted.cend()) rows[*at] = std::move(r);
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i]) {
            out.appendRow(*rows[i]);
        } else {
            // Deleted since the list was read: its place is kept until the next reading.
            Row gone(static_cast<size_t>(columns));
            gone[size_t(m_keyColumn)] = keys[i];
            out.appendRow(gone);
        }
    }
}

// A moment of more than one chunk, which a save keeps rather than reading the list again.
bool ServerRowSource::longMoment() const { return m_started && !m_filter && (m_reader || m_total > kKeyChunk); }

bool ServerRowSource::appendInserted(const Row& row) {
    // A short list is read again at once, the row in its place; a long one keeps its
    // moment and shows the row after the others.
    if (m_keyColumn < 0 || !longMoment()) return false;
    m_added.push_back(row[size_t(m_keyColumn)]);
    return true;
}

bool ServerRowSource::replaceAppended(int keyColumn, const QVariant& key, const Row* row) {
    if (keyColumn != m_keyColumn) return false;
    if (row) {
        // Saved through the list (or found changed): shown so, not as the moment had it.
        if (m_started) m_edited.insert(key.toString(), *row);
        return false;
    }
    if (!longMoment()) return false;
    for (size_t i = 0; i < m_added.size(); ++i) {
        if (m_added[i].toString() != key.toString()) continue;
        m_added.erase(m_added.begin() + qsizetype(i));
        return true;
    }
    // A row of the moment leaves it; the one deleted was read, so its key is known.
    const auto at = m_positionOfKey.constFind(key.toString());
    int internal = at != m_positionOfKey.cend() ? *at : -1;
    if (internal < 0)
        for (const auto& [chunk, keys] : m_chunks)
            for (size_t i = 0; i < keys.size() && internal < 0; ++i)
                if (keys[i].toString() == key.toString()) internal = chunk * kKeyChunk + int(i);
    if (internal < 0) return false;
    m_removed.insert(std::lower_bound(m_removed.begin(), m_removed.end(), internal), internal);
    return true;
}

// ---- Texts without a key: a held cursor ------------------------------------------

void ServerRowSource::openHeldCursor() {
    ServerConnection& server = *m_conn.server();
    server.ensureOpen();
    if (!m_cursor.isEmpty() && m_cursorGeneration == server.generation()) return;
    // A connection made again has lost the cursor: the text is read anew.
    m_cursor.clear();
    m_matches.reset();
    const ServerDialect::Translation t = ServerDialect::translate(m_sql);
    const QVariantList params = boundParams(t.names);
    const QString name = cursorName();
    server.query(QStringLiteral("DECLARE %1 SCROLL CURSOR WITH HOLD FOR ").arg(name) + t.text, params,
                 ServerDialect::parameterTypes(t.untypedParameters, params));
    m_cursor = name;
    m_cursorGeneration = server.generation();
    std::vector<int> matches;
    int position = 0;
    const size_t n = size_t(m_fields.size());
    Row row(n);
    for (;;) {
        const ServerConnection::Result run = server.query(QStringLiteral("FETCH %1 FROM %2").arg(kScanRows).arg(name));
        for (const QVariantList& values : run.rows) {
            for (size_t i = 0; i < n && i < size_t(values.size()); ++i) row[i] = values[qsizetype(i)];
            if (passes(row)) matches.push_back(position);
            ++position;
        }
        if (run.rows.size() < kScanRows) break;
    }
    m_cursorCount = position;
    if (m_filter) m_matches = std::move(matches);
}

void ServerRowSource::closeHeldCursor() {
    if (m_cursor.isEmpty()) return;
    const QString name = m_cursor;
    m_cursor.clear();
    m_matches.reset();
    ServerEngine* engine = ServerEngine::of(m_conn);
    if (!engine || engine->server().generation() != m_cursorGeneration) return;
    try {
        engine->server().exec(QStringLiteral("CLOSE ") + name);
    } catch (const AppError&) {
        // Gone with its connection, or its transaction: nothing is held.
    }
}

void ServerRowSource::fetchHeld(int first, int n, RowPage& out) {
    openHeldCursor();
    ServerConnection& server = *m_conn.server();
    int from = first, to = first + n;   // cursor rows [from, to), 0-based
    if (m_matches) {
        const std::vector<int>& m = *m_matches;
        if (first >= int(m.size())) return;
        const int last = std::min(int(m.size()), first + n) - 1;
        from = m[size_t(first)];
        to = m[size_t(last)] + 1;
    }
    if (from >= m_cursorCount) return;
    server.exec(QStringLiteral("MOVE ABSOLUTE %1 IN %2").arg(from).arg(m_cursor));
    const ServerConnection::Result run = server.query(QStringLiteral("FETCH FORWARD %1 FROM %2").arg(to - from).arg(m_cursor));
    const size_t columns = size_t(m_fields.size());
    size_t next = size_t(first);
    int position = from;
    for (const QVariantList& values : run.rows) {
        Row row(columns);
        for (size_t i = 0; i < columns && i < size_t(values.size()); ++i) row[i] = values[qsizetype(i)];
        if (!m_matches) {
            out.appendRow(row);
        } else if (next < m_matches->size() && (*m_matches)[next] == position) {
            out.appendRow(row);
            ++next;
        }
        ++position;
    }
}

// ---- Either way ------------------------------------------------------------------

int ServerRowSource::count() {
    if (m_keyColumn >= 0) return momentRows() - int(m_removed.size()) + int(m_added.size());
    openHeldCursor();
    return m_matches ? int(m_matches->size()) : m_cursorCount;
}

void ServerRowSource::fetch(int first, int n, RowPage& out) {
    if (n <= 0 || first < 0) return;
    if (m_keyColumn >= 0) fetchKeys(first, n, out);
    else fetchHeld(first, n, out);
}

int ServerRowSource::find(int from, const Match& match) {
    for (int start = std::max(from, 0);; start += kFindRun) {
        RowPage page(int(m_fields.size()));
        fetch(start, kFindRun, page);
        for (int r = 0; r < page.rowCount(); ++r)
            if (match(page, r)) return start + r;
        if (page.rowCount() < kFindRun) return -1;
    }
}

int ServerRowSource::positionOfKey(int keyColumn, const QVariant& key) {
    if (!key.isValid() || key.isNull()) return -1;
    if (keyColumn != m_keyColumn)
        return find(0, [&](const RowPage& page, int r) { return SqlValue::compareValues(page.value(r, keyColumn), key) == 0; });
    startMoment();
    const QString text = key.toString();
    for (size_t i = 0; i < m_added.size(); ++i)
        if (m_added[i].toString() == text) return momentRows() - int(m_removed.size()) + int(i);
    if (const auto at = m_positionOfKey.constFind(text); at != m_positionOfKey.cend()) return positionOfInternal(*at);
    const FieldType type = m_fields[m_keyColumn].type;
    if (m_reader && m_keyOrdered && (type == FieldType::Integer || type == FieldType::AutoInc) && SqlValue::isNumeric(key)) {
        // A table in the order of a whole-number key: the moment's keys after it place it,
        // counted by the server (a recent row, the one most often looked for, has few).
        const QString keyName = TableStore::quoteName(m_fields[m_keyColumn].name);
        const ServerDialect::Translation t = ServerDialect::translate(
            QStringLiteral("SELECT COUNT(*), COUNT(CASE WHEN %1 = CAST(:__key AS BIGINT) THEN 1 END) FROM (\n%2\n) AS listed "
                           "WHERE %1 >= CAST(:__key AS BIGINT)").arg(keyName, SqlRowSource::countingText(m_sql)));
        QVariantMap withKey = m_params;
        withKey.insert(QStringLiteral("__key"), key.toLongLong());
        QVariantList params;
        for (const QString& name : t.names) {
            QVariant value;
            for (auto it = withKey.begin(); it != withKey.end(); ++it)
                if (it.key().compare(name, Qt::CaseInsensitive) == 0) value = it.value();
            params << value;
        }
        const QList<QVariantList> found = onReader(t.text, params, ServerDialect::parameterTypes(t.untypedParameters, params));
        if (found.value(0).value(1).toLongLong() == 0) return -1;
        return positionOfInternal(momentRows() - int(found.value(0).value(0).toLongLong()));
    }
    // Otherwise the keys are read on, a chunk at a time, until it is among them.
    for (int chunk = 0; m_total < 0 || chunk * kKeyChunk < m_total; ++chunk) {
        if (m_chunks.count(chunk)) continue;
        if (!loadChunk(chunk)) break;
        if (const auto at = m_positionOfKey.constFind(text); at != m_positionOfKey.cend()) return positionOfInternal(*at);
    }
    // A key written another way (letter case) is the same row to the server.
    for (const auto& [chunk, keys] : m_chunks)
        for (size_t i = 0; i < keys.size(); ++i)
            if (SqlValue::compareValues(keys[i], key) == 0) return positionOfInternal(chunk * kKeyChunk + int(i));
    return -1;
}
