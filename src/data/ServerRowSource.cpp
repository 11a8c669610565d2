#include "data/ServerRowSource.h"
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/FilterExpression.h"
#include "data/ServerConnection.h"
#include "data/ServerDialect.h"
#include "data/ServerEngine.h"
#include "data/SqlQuery.h"
#include "data/SqlValue.h"
#include "data/TableStore.h"
#include <atomic>

namespace {
constexpr int kScanRows = 10000;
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
      m_keyColumn(options.keyColumn) {}

ServerRowSource::~ServerRowSource() { closeHeldCursor(); }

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
    m_keys.reset();
    m_positionOfKey.clear();
    closeHeldCursor();
}

// ---- Keyed texts ---------------------------------------------------------------

void ServerRowSource::takeSnapshot() {
    if (m_keys) return;
    std::vector<QVariant> keys;
    if (m_filter) {
        // The filter needs the rows whole; the same reading gives their keys.
        stream(m_sql, [&](const Row& r) {
            if (passes(r)) keys.push_back(r[size_t(m_keyColumn)]);
            return true;
        });
    } else {
        stream(QStringLiteral("SELECT %1 FROM (\n%2\n) AS listed").arg(TableStore::quoteName(m_fields[m_keyColumn].name), m_sql),
               [&](const Row& r) {
                   keys.push_back(r[0]);
                   return true;
               });
    }
    m_keys = std::move(keys);
}

void ServerRowSource::fetchKeys(int first, int n, RowPage& out) {
    takeSnapshot();
    const std::vector<QVariant>& keys = *m_keys;
    if (first >= int(keys.size())) return;
    const size_t begin = size_t(first), end = std::min(keys.size(), size_t(first) + size_t(n));
    QHash<QString, size_t> wanted;
    for (size_t i = begin; i < end; ++i) wanted.insert(keys[i].toString(), i - begin);
    const FieldType type = m_fields[m_keyColumn].type;
    const bool whole = type == FieldType::Integer || type == FieldType::AutoInc;
    SqlQuery q(m_conn, QStringLiteral("SELECT * FROM (\n%1\n) AS listed WHERE %2 = ANY (CAST(:__keys AS %3 ARRAY))")
                           .arg(m_sql, TableStore::quoteName(m_fields[m_keyColumn].name),
                                whole ? QStringLiteral("BIGINT") : QStringLiteral("TEXT")));
    q.bindAll(m_params);
    q.bind(QStringLiteral("__keys"), arrayLiteral(keys, begin, end));
    std::vector<std::optional<Row>> rows(end - begin);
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
            gone[size_t(m_keyColumn)] = keys[begin + i];
            out.appendRow(gone);
        }
    }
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
    if (m_keyColumn >= 0) {
        takeSnapshot();
        return int(m_keys->size());
    }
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
    if (keyColumn == m_keyColumn) {
        takeSnapshot();
        if (m_positionOfKey.isEmpty())
            for (size_t i = 0; i < m_keys->size(); ++i) m_positionOfKey.insert((*m_keys)[i].toString(), int(i));
        const auto at = m_positionOfKey.constFind(key.toString());
        if (at != m_positionOfKey.cend()) return *at;
        // A key written another way (letter case) is the same row to the server.
        for (size_t i = 0; i < m_keys->size(); ++i)
            if (SqlValue::compareValues((*m_keys)[i], key) == 0) return int(i);
        return -1;
    }
    return find(0, [&](const RowPage& page, int r) { return SqlValue::compareValues(page.value(r, keyColumn), key) == 0; });
}
