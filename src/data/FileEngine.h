#pragma once
#include "data/Engine.h"
#include <memory>

class FileReaders;

struct sqlite3;
struct sqlite3_stmt;

// The embedded engine: one SQLite file with the program's SQL functions and collation
// registered. Never creates a missing database file, except through createNew().
class FileEngine : public Engine {
public:
    enum class Mode {
        ReadWrite,   // the program's database: a file holding none of its tables is refused
        ReadOnly,    // any file, only looked at: immutable, nothing run that writes
        CreateNew,   // a new empty file (refused when the path holds a non-empty file)
        Reader,      // the program's database read apart from its connection (FileReaders)
    };
    // Throws AppError naming the file.
    FileEngine(const QString& path, Mode mode);
    ~FileEngine() override;
    FileEngine(const FileEngine&) = delete;
    FileEngine& operator=(const FileEngine&) = delete;

    QString displayName() const override { return m_path; }
    bool has(Capability c) const override;
    bool hasTable(const QString& name) override;
    void exec(const QString& sql) override;
    void begin() override;
    bool isInTransaction() const override;
    std::unique_ptr<EngineStatement> prepare(const QString& sql) override;
    std::unique_ptr<EngineStatement> prepareOwn(const QString& sql) override;
    std::unique_ptr<RowSource> rowSource(Connection& c, const QString& sql, const QVariantMap& params,
                                         const QList<FieldDef>& fields, const RowSourceOptions& options) override;
    QList<FieldDef> describeTable(const QString& table) override;
    Inserted insert(const QString& insertSql, const QVariantList& args, const QString& keyColumnSql) override;
    QString rowLockClause() const override { return QString(); }
    QString engineDataStamp() override;

    sqlite3* handle() const { return m_db; }
    // The readings apart from this connection (lists' first rows and counts); null for a
    // file only looked at.
    const std::shared_ptr<FileReaders>& readers() const { return m_readers; }
    // The file could only be opened for reading (its permissions, its medium).
    bool isReadOnly() const;
    // The file engine under a connection, null when it holds another one.
    static FileEngine* of(const Connection& c);

    // A text parameter written as a canonical integer binds as a number, the way the
    // program's stored parameter values (all text) compare with computed numbers.
    static void bindValue(sqlite3_stmt* stmt, int index, const QVariant& value);

private:
    void openWithFlags(const QByteArray& name, int flags);
    void noteTransaction();
    QString m_path;
    sqlite3* m_db = nullptr;
    std::shared_ptr<FileReaders> m_readers;
};
