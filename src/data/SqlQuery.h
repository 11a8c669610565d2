#pragma once
#include "data/StatementCache.h"
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

class Connection;
namespace FileJournal {
class Suspended;
}

// One prepared statement of the connection's engine. Named parameters (:Name) are
// matched ignoring case; a name used several times in the text takes one value. A text
// holding a second statement is refused whole. Every engine reads the same values back.
// The statement is prepared once per text and kept by the engine between uses, so a
// query made anew for each row costs no second parse.
class SqlQuery {
public:
    SqlQuery(Connection& c, const QString& sql);   // throws AppError
    ~SqlQuery();
    SqlQuery(const SqlQuery&) = delete;
    SqlQuery& operator=(const SqlQuery&) = delete;

    void bind(const QString& name, const QVariant& value);   // throws AppError for an unknown name
    void bind(int index1, const QVariant& value);             // positional, from 1; a text of digits binds as a number
    void bindAll(const QVariantMap& params);                  // names missing from the text are ignored
    QStringList parameterNames() const;

    bool next();          // steps to the next row; false at the end. Throws AppError.
    void exec();          // runs to completion
    void reset();         // ready to run again with the same bindings

    int columnCount() const;
    QString columnName(int i) const;
    QString declaredType(int i) const;  // empty for computed columns
    QVariant value(int i) const;
    bool isNull(int i) const;
    double doubleValue(int i) const;
    qint64 intValue(int i) const;
    QString textValue(int i) const;

    // The text without the semicolons (and blanks) that end it, to be wrapped in another.
    static QString withoutTrailingSemicolons(QString sql);

    // Runs a one-value query (COUNT, MAX...) and returns its first column.
    static QVariant scalar(Connection& c, const QString& sql, const QVariantMap& params = {});

private:
    // An ALTER TABLE runs with the file's journal set aside (FileJournal::changesLayout);
    // it comes back once the statement is gone.
    std::unique_ptr<FileJournal::Suspended> m_quiet;
    StatementLease m_stmt;
};
