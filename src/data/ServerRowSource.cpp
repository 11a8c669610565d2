#include "data/ServerRowSource.h"
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/FilterExpression.h"
#include "data/ServerConnection.h"
#include "data/ServerDialect.h"
#include "data/SqlQuery.h"
#include "data/SqlValue.h"

namespace {
constexpr int kScanRows = 2048;
}

ServerRowSource::ServerRowSource(Connection& c, const QString& sql, const QVariantMap& params, const QList<FieldDef>& fields)
    : m_conn(c), m_sql(SqlQuery::withoutTrailingSemicolons(sql)), m_params(params), m_fields(fields) {}

void ServerRowSource::read(const QString& sql, const std::function<void(const Row&)>& fn) const {
    SqlQuery q(m_conn, sql);
    q.bindAll(m_params);
    const int n = int(m_fields.size());
    Row row(static_cast<size_t>(n));
    while (q.next()) {
        for (int i = 0; i < n; ++i) row[size_t(i)] = q.value(i);
        fn(row);
    }
}

void ServerRowSource::stream(const std::function<bool(const Row&)>& fn) const {
    const ServerDialect::Translation t = ServerDialect::translate(m_sql);
    QVariantList params;
    for (const QString& name : t.names) {
        QVariant value;
        for (auto it = m_params.begin(); it != m_params.end(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0) value = it.value();
        params << value;
    }
    ServerConnection& server = *m_conn.server();
    // A cursor reads a run at a time and stops where asked, whatever the rows after it.
    const bool own = !m_conn.isInTransaction();
    if (own) server.exec(QStringLiteral("BEGIN"));
    try {
        server.query(QStringLiteral("DECLARE tolve_scan NO SCROLL CURSOR FOR ") + t.text, params,
                     ServerDialect::parameterTypes(t.untypedParameters, params));
        const size_t n = size_t(m_fields.size());
        Row row(n);
        bool more = true;
        while (more) {
            const ServerConnection::Result run = server.query(QStringLiteral("FETCH %1 FROM tolve_scan").arg(kScanRows));
            for (const QVariantList& values : run.rows) {
                for (size_t i = 0; i < n && i < size_t(values.size()); ++i) row[i] = values[qsizetype(i)];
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

// The text's own ORDER BY holds: LIMIT and OFFSET follow it.
void ServerRowSource::fetchSource(int first, int n, const std::function<void(const Row&)>& fn) const {
    read(QStringLiteral("%1\nLIMIT %2 OFFSET %3").arg(m_sql).arg(n).arg(first), fn);
}

void ServerRowSource::setFilter(const FilterExpression* filter) {
    m_filter = filter && !filter->isEmpty() ? filter : nullptr;
    invalidate();
}

void ServerRowSource::invalidate() {
    m_matches.reset();
    m_count = -1;
}

void ServerRowSource::scanMatches() {
    if (m_matches) return;
    std::vector<int> positions;
    int position = 0;
    stream([&](const Row& r) {
        if (m_filter->matches([&r](int c) -> const QVariant& { return r[size_t(c)]; })) positions.push_back(position);
        ++position;
        return true;
    });
    m_matches = std::move(positions);
}

int ServerRowSource::count() {
    if (m_filter) {
        scanMatches();
        return int(m_matches->size());
    }
    if (m_count < 0) {
        SqlQuery q(m_conn, QStringLiteral("SELECT count(*) FROM (\n%1\n) AS counted").arg(m_sql));
        q.bindAll(m_params);
        m_count = q.next() ? int(q.intValue(0)) : 0;
    }
    return m_count;
}

void ServerRowSource::fetch(int first, int n, RowPage& out) {
    if (n <= 0 || first < 0) return;
    if (!m_filter) {
        fetchSource(first, n, [&](const Row& r) { out.appendRow(r); });
        return;
    }
    scanMatches();
    const std::vector<int>& m = *m_matches;
    if (first >= int(m.size())) return;
    const int last = std::min(int(m.size()), first + n) - 1;
    // One reading from the first wanted row to the last, keeping those that pass.
    size_t next = size_t(first);
    int position = m[size_t(first)];
    fetchSource(m[size_t(first)], m[size_t(last)] - m[size_t(first)] + 1, [&](const Row& r) {
        if (next <= size_t(last) && m[next] == position) {
            out.appendRow(r);
            ++next;
        }
        ++position;
    });
}

int ServerRowSource::find(int from, const Match& match) {
    // One reading from the start, each row tested as it comes.
    const int start = std::max(from, 0);
    RowPage one(int(m_fields.size()));
    int source = 0, position = 0, found = -1;
    size_t next = 0;
    if (m_filter) scanMatches();
    stream([&](const Row& r) {
        const bool passes = !m_filter || (next < m_matches->size() && (*m_matches)[next] == source);
        ++source;
        if (!passes) return true;
        ++next;
        if (position++ < start) return true;
        one.clear();
        one.appendRow(r);
        if (!match(one, 0)) return true;
        found = position - 1;
        return false;
    });
    return found;
}

int ServerRowSource::positionOfKey(int keyColumn, const QVariant& key) {
    if (!key.isValid() || key.isNull()) return -1;
    return find(0, [&](const RowPage& page, int r) { return SqlValue::compareValues(page.value(r, keyColumn), key) == 0; });
}
