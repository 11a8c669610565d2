#include "data/Engine.h"
#include "data/StatementCache.h"

Engine::Engine() : m_statements(std::make_shared<StatementCache>()) {}

Engine::~Engine() = default;
