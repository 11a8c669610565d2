#pragma once
#include <QString>
#include <memory>
#include <vector>

class EngineStatement;

// The statements of one engine kept prepared once their user is done with them, by their
// text: a text run again and again (the look-ups and the insert of each imported row) is
// parsed and planned once. A statement comes back reset with its bindings cleared; one in
// use is never handed out twice (a second user of the same text gets a new one). The
// least recently used go when more than kKept are idle.
class StatementCache {
public:
    static constexpr int kKept = 64;

    StatementCache();
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // The idle statement of that text, or null.
    std::unique_ptr<EngineStatement> take(const QString& sql);
    // Keeps a statement done with, reset and without bindings, for the next user of its text.
    void giveBack(const QString& sql, std::unique_ptr<EngineStatement> statement);
    // Forgets every idle statement (before the engine's database closes).
    void clear();
    int idleCount() const { return int(m_idle.size()); }

private:
    // Few, and looked up by a text that usually differs from the others in length: a
    // plain list is quicker than hashing texts of hundreds of characters.
    struct Idle {
        QString sql;
        std::unique_ptr<EngineStatement> statement;
        quint64 lastUse = 0;
    };
    std::vector<Idle>::iterator find(const QString& sql);
    std::vector<Idle> m_idle;
    quint64 m_clock = 0;
};

class Engine;

// One statement of the program's SQL taken from its engine's cache (or prepared when none
// is idle) and given back when done with, even when the engine has closed meanwhile.
class StatementLease {
public:
    StatementLease(Engine& engine, const QString& sql);   // throws AppError
    ~StatementLease();
    StatementLease(const StatementLease&) = delete;
    StatementLease& operator=(const StatementLease&) = delete;

    EngineStatement& operator*() const { return *m_statement; }
    EngineStatement* operator->() const { return m_statement.get(); }

private:
    std::weak_ptr<StatementCache> m_cache;
    QString m_sql;
    std::unique_ptr<EngineStatement> m_statement;
};
