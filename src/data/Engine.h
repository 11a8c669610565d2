#pragma once
#include "data/Field.h"
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>

class Connection;
class RowSource;
class StatementCache;
using Row = std::vector<QVariant>;

// One prepared statement of an engine, read column by column. Values read as the
// embedded file gives them: whole numbers, reals, booleans as 0/1, date-times as
// "YYYY-MM-DD HH:MM:SS", text, null.
class EngineStatement {
public:
    virtual ~EngineStatement() = default;

    virtual QStringList parameterNames() const = 0;   // one a parameter, from 1; empty names when positional
    virtual void bind(int index1, const QVariant& value) = 0;      // a text of digits binds as a number
    virtual void bindText(int index1, const QByteArray& utf8) = 0; // exactly this text
    virtual bool next() = 0;    // throws AppError
    virtual void reset() = 0;   // to run again, bindings kept
    virtual void clearBindings() = 0;   // every parameter null again

    virtual int columnCount() const = 0;
    virtual QString columnName(int i) const = 0;
    virtual QString declaredType(int i) const = 0;   // the file's names of types; empty when computed
    virtual bool isNull(int i) const = 0;
    virtual double real(int i) const = 0;
    virtual qint64 integer(int i) const = 0;
    virtual const char* utf8(int i) const = 0;   // null for a null value
    virtual int bytes(int i) const = 0;
    virtual QVariant value(int i) const = 0;
};

// Where the engines truly differ, asked by the code that must choose, never by
// naming an engine.
enum class Capability {
    // The engine reads tables in the order a text joins them (CROSS JOIN) and walks the
    // index a text leaves usable: the SQL chooses the plan. Without it the server's
    // planner chooses, and plain joins serve it best.
    PlanAsWritten,
    // The whole database is one file the program copies itself to back it up.
    SingleFile,
};

// Where rows of an SQL text come from, as a dataset reads them.
struct RowSourceOptions {
    int keyColumn = -1;        // the column that identifies a row, -1 when none
    bool keyOrdered = false;   // rows come in key order (tables)
    bool appendsAtEnd = false; // rows inserted through the dataset show last until read again
};

// One open database of one kind, the embedded file (FileEngine) or a PostgreSQL server
// (ServerEngine), behind Connection. Another engine is one more implementation of this
// class, made by Connection when it opens one.
class Engine {
public:
    Engine();
    virtual ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The statements kept prepared between uses of the same text (SqlQuery takes and
    // gives back through it); it lives as long as the engine, and a statement given back
    // once the engine is gone is simply finalized.
    const std::shared_ptr<StatementCache>& statements() const { return m_statements; }

    // The database as a message names it: the file's path, or the server's database.
    virtual QString displayName() const = 0;
    virtual bool has(Capability c) const = 0;
    virtual bool hasTable(const QString& name) = 0;

    // Runs one or more statements without results. Throws AppError.
    virtual void exec(const QString& sql) = 0;
    // Begins a transaction that will write (the file takes its write lock at once).
    virtual void begin() = 0;
    virtual bool isInTransaction() const = 0;

    // One statement of the program's SQL; a text holding a second one is refused.
    virtual std::unique_ptr<EngineStatement> prepare(const QString& sql) = 0;
    // The same without that check, for texts the program wrote itself.
    virtual std::unique_ptr<EngineStatement> prepareOwn(const QString& sql) = 0;

    // The rows of an SQL text for a dataset, read a run at a time.
    virtual std::unique_ptr<RowSource> rowSource(Connection& c, const QString& sql, const QVariantMap& params,
                                                 const QList<FieldDef>& fields, const RowSourceOptions& options) = 0;

    // A table's columns as declared; throws AppError for an unknown table.
    virtual QList<FieldDef> describeTable(const QString& table) = 0;
    // Runs an INSERT of the program's SQL and gives the condition and value that find
    // the row written, to read it back with its defaults and counters.
    struct Inserted {
        QString where;
        QVariant value;
    };
    virtual Inserted insert(const QString& insertSql, const QVariantList& args, const QString& keyColumnSql) = 0;
    // What a SELECT of one row appends to hold that row until the transaction ends
    // (the file is locked whole by its write transaction already).
    virtual QString rowLockClause() const = 0;

    // A text that changes whenever what a reading sees may have changed: rows written by
    // this connection or committed by another, a table made or altered. The same text at
    // two moments means a reading at either gives the same rows. Empty when that cannot be
    // told (it then never equals another). Engines made one after another never share one.
    QString dataStamp();

protected:
    virtual QString engineDataStamp() = 0;

private:
    std::shared_ptr<StatementCache> m_statements;
    const quint64 m_serial;
};
