/*
 * Keeps idle prepared statements by text. take removes one for its user, giveBack resets it and
 * lists it again, and the least recently given back goes beyond kKept. StatementLease takes from
 * the cache or prepares, and gives back in its destructor if the cache still exists.
 */
#include "data/StatementCache.h"
#include "data/Engine.h"

StatementCache::StatementCache() = default;
StatementCache::~StatementCache() = default;

std::vector<StatementCache::Idle>::iterator StatementCache::find(const QString& sql) {
    for (auto it = m_idle.begin(); it != m_idle.end(); ++it)
        if (it->sql.size() == sql.size() && it->sql == sql) return it;
    return m_idle.end();
}

std::unique_ptr<EngineStatement> StatementCache::take(const QString& sql) {
    const auto it = find(sql);
    if (it == m_idle.end()) return nullptr;
    std::unique_ptr<EngineStatement> statement = std::move(it->statement);
    *it = std::move(m_idle.back());
    m_idle.pop_back();
    return statement;
}

void StatementCache::giveBack(const QString& sql, std::unique_ptr<EngineStatement> statement) {
    if (!statement) return;
    statement->reset();
    statement->clearBindings();
    // The statement handed in is destroyed when this returns; only the existing idle one is kept,
    // with its use refreshed.
    if (const auto it = find(sql); it != m_idle.end()) {
        // A second idle one of the same text is not kept.
        it->lastUse = ++m_clock;
        return;
    }
    m_idle.push_back({sql, std::move(statement), ++m_clock});
    // The 65th idle statement makes the one with the smallest lastUse go.
    if (m_idle.size() <= size_t(kKept)) return;
    auto oldest = m_idle.begin();
    for (auto it = m_idle.begin(); it != m_idle.end(); ++it)
        if (it->lastUse < oldest->lastUse) oldest = it;
    *oldest = std::move(m_idle.back());
    m_idle.pop_back();
}

void StatementCache::clear() { m_idle.clear(); }

StatementLease::StatementLease(Engine& engine, const QString& sql) : m_cache(engine.statements()), m_sql(sql) {
    m_statement = engine.statements()->take(sql);
    // Preparing anew happens when none of that text is idle, including when another lease holds
    // it.
    if (!m_statement) m_statement = engine.prepare(sql);
}

StatementLease::~StatementLease() {
    // If the cache is gone, the statement is simply destroyed with the lease.
    if (const std::shared_ptr<StatementCache> cache = m_cache.lock()) cache->giveBack(m_sql, std::move(m_statement));
}
