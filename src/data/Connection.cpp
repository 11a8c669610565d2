/*
 * A connection names either a database file or a server, and open() makes the matching engine;
 * every statement then goes through requireEngine(), which throws while the connection is closed.
 * A file opened for writing is checked for the program's tables, put in DELETE journal mode,
 * upgraded and given its journal.
 */
#include "data/Connection.h"
#include "data/AppError.h"
#include "data/FileEngine.h"
#include "data/FileJournal.h"
#include "data/Schema.h"
#include "data/SchemaLayout.h"
#include "data/ServerBackupBackend.h"
#include "data/ServerEngine.h"
#include "data/SystemError.h"

Connection::Connection() = default;
Connection::~Connection() { close(); }

// Naming a file forgets the server, and the reverse: the last call chooses the engine.
void Connection::setDatabase(const QString& path) {
    m_path = path;
    m_server.clear();
}

void Connection::setServer(const QString& conninfo) {
    m_server = conninfo;
    m_path.clear();
}

void Connection::open() {
    // Already open: the engine and its settings stay as they are.
    if (m_engine) return;
    // A third engine is made here, from what the database set names.
    if (!m_server.isEmpty()) {
        // A server gets none of the file checks or upgrades below.
        m_engine = std::make_unique<ServerEngine>(m_server);
        return;
    }
    m_engine = std::make_unique<FileEngine>(m_path, FileEngine::Mode::ReadWrite);
    try {
        if (!Schema::hasAnyTable(*this))
            throw AppError(QStringLiteral("Impossible d'ouvrir la base de données %1. Le fichier ne contient aucune des tables du "
                                          "programme : ce n'est pas une base de données TOLVE.").arg(SystemError::quoted(m_path)));
        // One complete file on disk whenever the connection is closed.
        exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        // A file that could only be opened read-only is neither upgraded nor given its journal.
        if (!static_cast<FileEngine*>(m_engine.get())->isReadOnly()) {
            SchemaLayout::upgradeFile(*this);
            FileJournal::install(*this);
        }
    } catch (...) {
        // A failed open leaves no engine, so a later open() starts again from the beginning.
        close();
        throw;
    }
}

void Connection::openReadOnly() {
    if (m_engine) return;
    // No check that the file holds the program's tables, and no upgrade.
    m_engine = std::make_unique<FileEngine>(m_path, FileEngine::Mode::ReadOnly);
}

void Connection::createNew(const QString& path) {
    close();
    setDatabase(path);
    // A new file gets no table check: nothing is in it yet.
    m_engine = std::make_unique<FileEngine>(path, FileEngine::Mode::CreateNew);
}

void Connection::close() { m_engine.reset(); }

void Connection::openServer(const QString& conninfo) {
    close();
    setServer(conninfo);
    open();
}

Engine& Connection::requireEngine() const {
    if (!m_engine) throw AppError(QStringLiteral("La connexion à la base de données est fermée"));
    return *m_engine;
}

QString Connection::dataStamp() const { return m_engine ? m_engine->dataStamp() : QString(); }

// While closed, a file connection shows its path and a server connection shows nothing.
QString Connection::displayName() const { return m_engine ? m_engine->displayName() : m_server.isEmpty() ? m_path : QString(); }

bool Connection::hasTable(const QString& name) { return requireEngine().hasTable(name); }

bool Connection::has(Capability c) const { return requireEngine().has(c); }

void Connection::exec(const QString& sql) {
    // A statement that changes the layout runs under a FileJournal::Suspended held just for that
    // statement.
    if (FileJournal::changesLayout(sql)) {
        const FileJournal::Suspended quiet(*this);
        requireEngine().exec(sql);
        return;
    }
    requireEngine().exec(sql);
}

void Connection::begin() { requireEngine().begin(); }

// Unlike most members, a closed connection answers false here instead of throwing.
bool Connection::isInTransaction() const { return m_engine && m_engine->isInTransaction(); }

std::unique_ptr<BackupBackend> Connection::backupBackend(DatabaseHolder* holder) const {
    if (!m_server.isEmpty()) return std::make_unique<ServerBackupBackend>(m_server, holder);
    // A file database gets no backend from here.
    return nullptr;
}

// Asks the engine, so a server that has been named but not yet opened counts as false.
bool Connection::isServer() const { return ServerEngine::of(*this) != nullptr; }

ServerConnection* Connection::server() const {
    ServerEngine* e = ServerEngine::of(*this);
    return e ? &e->server() : nullptr;
}
