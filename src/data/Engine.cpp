/*
 * Prefixes each engine's own data stamp with a serial from a process-wide counter, so stamps of
 * two engines never match.
 */
#include "data/Engine.h"
#include <atomic>
#include "data/StatementCache.h"

namespace {
std::atomic<quint64> engines{0};
}

Engine::Engine() : m_statements(std::make_shared<StatementCache>()), m_serial(++engines) {}

QString Engine::dataStamp() {
    const QString own = engineDataStamp();
    return own.isEmpty() ? QString() : QString::number(m_serial) + u'/' + own;
}

Engine::~Engine() = default;
