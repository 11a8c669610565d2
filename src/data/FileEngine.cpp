#include "data/FileEngine.h"
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/DatabaseRules.h"
#include "data/FileReaders.h"
#include "data/MemoryRowSource.h"
#include "data/Schema.h"
#include "data/SqlFunctions.h"
#include "data/SqlRowSource.h"
#include "data/SqlValue.h"
#include "data/StatementCache.h"
#include "data/SystemError.h"
#include <QFileInfo>
#include <QUrl>
#include <sqlite3.h>

namespace {

// SQLite's own texts are English: the user reads the reason in French, the engine's
// words kept after it for whoever has to look further.
QString reason(sqlite3* db, int rc) {
    QString engine = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    QString french;
    switch (rc & 0xff) {
    case SQLITE_NOTADB: french = QStringLiteral("Le fichier n'est pas une base de données."); break;
    case SQLITE_CORRUPT: french = QStringLiteral("La base de données est endommagée."); break;
    case SQLITE_CANTOPEN: french = QStringLiteral("Le fichier ne peut pas être ouvert."); break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: french = QStringLiteral("La base de données est utilisée par un autre programme."); break;
    case SQLITE_READONLY:
    case SQLITE_PERM: french = QStringLiteral("Le fichier ne peut pas être modifié."); break;
    case SQLITE_IOERR: french = QStringLiteral("Erreur d'entrée/sortie sur le support."); break;
    case SQLITE_FULL: french = QStringLiteral("Il n'y a plus de place sur le disque."); break;
    case SQLITE_NOMEM: french = QStringLiteral("Mémoire insuffisante."); break;
    default: return engine;
    }
    return french + QStringLiteral(" (") + engine + QLatin1Char(')');
}

[[noreturn]] void failOpen(const QString& path, const QString& why) {
    throw AppError(QStringLiteral("Impossible d'ouvrir la base de données %1. %2").arg(SystemError::quoted(path), why));
}

void requireFile(const QString& path) {
    QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isFile())
        throw AppError(QStringLiteral("Fichier de base de données introuvable : %1").arg(path));
}

// Another program holds the file's write lock beyond the time a statement waits for it
// (sqlite3_busy_timeout): said in French, nothing written.
constexpr int kBusyWaitMs = 2000;

[[noreturn]] void throwFailure(sqlite3* db, int rc) {
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        throw AppError(QStringLiteral("La base de données est occupée par un autre programme : rien n'a été enregistré. "
                                      "Réessayez dans un instant, ce qui a été saisi est conservé."));
    // A constraint is told apart so that the rule it holds is said in its own words.
    throwFileError(db);
}

AppError oneStatementOnly(const QString& rest) {
    return AppError(QStringLiteral("La requête ne peut contenir qu'une instruction ; ce texte la suit et ne serait pas exécuté : « %1 »")
                        .arg(rest));
}

// One prepared statement of the file.
class FileStatement : public EngineStatement {
public:
    FileStatement(sqlite3* db, const QString& sql, bool single) : m_db(db) {
        const QByteArray text = sql.toUtf8();
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, &tail) != SQLITE_OK) fail();
        if (!m_stmt) throw AppError(QStringLiteral("Requête vide"));
        if (!single) return;
        // Only one statement runs: text after it that is more than blanks and comments would
        // be silently left out, so it is refused before anything runs.
        const qsizetype used = tail ? tail - text.constData() : text.size();
        const QByteArray rest = text.mid(used);
        sqlite3_stmt* next = nullptr;
        const int rc = sqlite3_prepare_v2(db, rest.constData(), int(rest.size()), &next, nullptr);
        sqlite3_finalize(next);
        if (rc != SQLITE_OK || next) {
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
            throw oneStatementOnly(QString::fromUtf8(rest).trimmed());
        }
    }
    ~FileStatement() override { sqlite3_finalize(m_stmt); }

    QStringList parameterNames() const override {
        if (!m_namesRead) {
            const int n = sqlite3_bind_parameter_count(m_stmt);
            for (int i = 1; i <= n; ++i) {
                const char* name = sqlite3_bind_parameter_name(m_stmt, i);
                m_names << (name ? QString::fromUtf8(name + 1) : QString());
            }
            m_namesRead = true;
        }
        return m_names;
    }
    void bind(int index1, const QVariant& value) override { FileEngine::bindValue(m_stmt, index1, value); }
    void bindText(int index1, const QByteArray& utf8) override {
        sqlite3_bind_text(m_stmt, index1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    bool next() override {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throwFailure(m_db, rc);
    }
    void reset() override { sqlite3_reset(m_stmt); }
    void clearBindings() override { sqlite3_clear_bindings(m_stmt); }

    int columnCount() const override { return sqlite3_column_count(m_stmt); }
    QString columnName(int i) const override { return QString::fromUtf8(sqlite3_column_name(m_stmt, i)); }
    QString declaredType(int i) const override {
        const char* t = sqlite3_column_decltype(m_stmt, i);
        return t ? QString::fromUtf8(t) : QString();
    }
    bool isNull(int i) const override { return sqlite3_column_type(m_stmt, i) == SQLITE_NULL; }
    double real(int i) const override { return sqlite3_column_double(m_stmt, i); }
    qint64 integer(int i) const override { return sqlite3_column_int64(m_stmt, i); }
    const char* utf8(int i) const override { return reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i)); }
    int bytes(int i) const override { return sqlite3_column_bytes(m_stmt, i); }
    QVariant value(int i) const override {
        switch (sqlite3_column_type(m_stmt, i)) {
        case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(m_stmt, i)));
        case SQLITE_FLOAT: return QVariant(sqlite3_column_double(m_stmt, i));
        case SQLITE_TEXT: {
            const char* p = utf8(i);
            return QVariant(QString::fromUtf8(p, bytes(i)));
        }
        case SQLITE_BLOB: {
            const void* p = sqlite3_column_blob(m_stmt, i);
            return QVariant(QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(m_stmt, i)));
        }
        default: return QVariant();
        }
    }

private:
    [[noreturn]] void fail() const { throwFileError(m_db); }
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    mutable QStringList m_names;
    mutable bool m_namesRead = false;
};

} // namespace

FileEngine::FileEngine(const QString& path, Mode mode) : m_path(path) {
    switch (mode) {
    case Mode::CreateNew: {
        // An empty file (a temporary name reserved by the caller) holds nothing to lose.
        const QFileInfo info(path);
        if (info.exists() && !(info.isFile() && info.size() == 0))
            throw AppError(QStringLiteral("Le fichier existe déjà : %1").arg(path));
        openWithFlags(path.toUtf8(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        m_readers = std::make_shared<FileReaders>(path);
        return;
    }
    case Mode::ReadOnly: {
        requireFile(path);
        // immutable: no lock, no journal, no -wal or -shm file made beside it.
        const QByteArray uri = "file:" + QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/") + "?immutable=1";
        openWithFlags(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
        return;
    }
    case Mode::Reader:
        requireFile(path);
        openWithFlags(path.toUtf8(), SQLITE_OPEN_READONLY);
        return;
    case Mode::ReadWrite: break;
    }
    requireFile(path);
    openWithFlags(path.toUtf8(), SQLITE_OPEN_READWRITE);
    m_readers = std::make_shared<FileReaders>(path);
}

FileEngine::~FileEngine() {
    if (m_readers) m_readers->writing(false);
    // The statements kept for another use are finalized while the file is still open.
    statements()->clear();
    sqlite3_close_v2(m_db);
}

// The readings apart are interrupted while this connection writes (and wait for it).
void FileEngine::noteTransaction() {
    if (m_readers) m_readers->writing(!sqlite3_get_autocommit(m_db));
}

void FileEngine::openWithFlags(const QByteArray& name, int flags) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString why = reason(db, rc);
        sqlite3_close(db);
        failOpen(m_path, why);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyWaitMs);
    m_db = db;
    try {
        SqlFunctions::registerAll(m_db);
        // A file that is not a database only fails on its first read: read now.
        const int read = sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        if (read != SQLITE_OK) failOpen(m_path, reason(m_db, read));
    } catch (...) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw;
    }
}

bool FileEngine::isReadOnly() const { return sqlite3_db_readonly(m_db, "main") == 1; }

FileEngine* FileEngine::of(const Connection& c) { return dynamic_cast<FileEngine*>(c.engine()); }

bool FileEngine::has(Capability c) const {
    switch (c) {
    case Capability::PlanAsWritten:
    case Capability::SingleFile: return true;
    }
    return false;
}

bool FileEngine::hasTable(const QString& name) {
    FileStatement q(m_db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE"), true);
    q.bind(1, name);
    return q.next() && q.integer(0) > 0;
}

void FileEngine::exec(const QString& sql) {
    // One statement (a savepoint around each imported row, say) is kept prepared for the next time.
    if (!sql.contains(u';') && !sql.trimmed().isEmpty()) {
        // A BEGIN, COMMIT or ROLLBACK taken this way tells the readings apart too, even when it fails.
        struct Noted {
            FileEngine& e;
            ~Noted() { e.noteTransaction(); }
        } noted{*this};
        StatementLease q(*this, sql);
        while (q->next()) {}
        return;
    }
    char* err = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    noteTransaction();
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) {
        sqlite3_free(err);
        throwFailure(m_db, rc);
    }
    if (rc != SQLITE_OK) {
        sqlite3_free(err);
        // A constraint's own words tell which rule was broken; anything else is said in French.
        throwFileError(m_db);
    }
}

// The write lock taken at once: a transaction that only reads first could not write later
// without failing when another program wrote meanwhile.
void FileEngine::begin() {
    // Before the write lock: a reading apart would otherwise hold up the commit.
    if (m_readers) m_readers->writing(true);
    exec(QStringLiteral("BEGIN IMMEDIATE"));
}

// Another connection's commit moves data_version, this one's writes its count of changes,
// a table made, dropped or altered the schema's version.
QString FileEngine::engineDataStamp() {
    FileStatement q(m_db, QStringLiteral("SELECT data_version, schema_version FROM pragma_data_version, pragma_schema_version"), true);
    if (!q.next()) return QString();
    return QStringLiteral("%1.%2.%3").arg(q.integer(0)).arg(q.integer(1)).arg(sqlite3_total_changes64(m_db));
}

bool FileEngine::isInTransaction() const { return !sqlite3_get_autocommit(m_db); }

std::unique_ptr<EngineStatement> FileEngine::prepare(const QString& sql) { return std::make_unique<FileStatement>(m_db, sql, true); }

std::unique_ptr<EngineStatement> FileEngine::prepareOwn(const QString& sql) {
    return std::make_unique<FileStatement>(m_db, sql, false);
}

std::unique_ptr<RowSource> FileEngine::rowSource(Connection& c, const QString& sql, const QVariantMap& params,
                                                 const QList<FieldDef>& fields, const RowSourceOptions& options) {
    auto source = std::make_unique<SqlRowSource>(c, sql, params, fields, options);
    if (source->readable()) return source;
    // A text that cannot be read a run at a time (a PRAGMA, say) is read whole.
    FileStatement q(m_db, sql, true);
    for (auto it = params.begin(); it != params.end(); ++it) {
        const QStringList names = q.parameterNames();
        for (int i = 0; i < names.size(); ++i)
            if (names[i].compare(it.key(), Qt::CaseInsensitive) == 0) q.bind(i + 1, it.value());
    }
    std::vector<Row> rows;
    const int n = int(fields.size());
    while (q.next()) {
        Row r(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) r[size_t(i)] = q.value(i);
        rows.push_back(std::move(r));
    }
    return std::make_unique<MemoryRowSource>(fields, rows);
}

QList<FieldDef> FileEngine::describeTable(const QString& table) {
    FileStatement q(m_db, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?1)"), true);
    q.bind(1, table);
    QList<FieldDef> fields;
    while (q.next()) {
        const bool pk = q.integer(2) > 0;
        fields.push_back({q.value(0).toString(), fieldTypeFromDeclared(q.value(1).toString(), pk), pk});
    }
    if (fields.isEmpty()) throw AppError(QStringLiteral("no such table: %1").arg(table));
    return fields;
}

FileEngine::Inserted FileEngine::insert(const QString& insertSql, const QVariantList& args, const QString&) {
    StatementLease q(*this, insertSql);
    for (int i = 0; i < args.size(); ++i) q->bind(i + 1, args[i]);
    while (q->next()) {}
    return {QStringLiteral("rowid = ?"), QVariant(qlonglong(sqlite3_last_insert_rowid(m_db)))};
}

void FileEngine::bindValue(sqlite3_stmt* stmt, int index, const QVariant& v) {
    if (v.isNull() || !v.isValid()) { sqlite3_bind_null(stmt, index); return; }
    switch (v.typeId()) {
    case QMetaType::Bool: sqlite3_bind_int(stmt, index, v.toBool() ? 1 : 0); return;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort:
        sqlite3_bind_int64(stmt, index, v.toLongLong()); return;
    case QMetaType::Double: case QMetaType::Float:
        sqlite3_bind_double(stmt, index, v.toDouble()); return;
    case QMetaType::QDateTime: case QMetaType::QDate: {
        QByteArray t = SqlValue::dateTimeText(v).toUtf8();
        sqlite3_bind_text(stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        return;
    }
    default: break;
    }
    QString s = v.toString();
    if (SqlValue::isCanonicalInteger(s)) { sqlite3_bind_int64(stmt, index, s.toLongLong()); return; }
    QByteArray t = s.toUtf8();
    sqlite3_bind_text(stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
}
