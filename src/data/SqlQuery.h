#pragma once
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

class Connection;
class ServerStatement;
struct sqlite3_stmt;

// One prepared statement. Named parameters (:Name) are matched ignoring case;
// a name used several times in the text takes one value. A text holding a second
// statement is refused whole. On a server connection the statement runs there
// (ServerStatement), with the same values read back.
class SqlQuery {
public:
    SqlQuery(Connection& c, const QString& sql);   // throws AppError
    ~SqlQuery();
    SqlQuery(const SqlQuery&) = delete;
    SqlQuery& operator=(const SqlQuery&) = delete;

    void bind(const QString& name, const QVariant& value);   // throws AppError for an unknown name
    void bind(int index1, const QVariant& value);             // positional, from 1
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

    // A text parameter written as a canonical integer binds as a number, the way the
    // program's stored parameter values (all text) compare with computed numbers.
    static void bindValue(sqlite3_stmt* stmt, int index, const QVariant& value);

private:
    [[noreturn]] void fail() const;
    Connection& m_conn;
    sqlite3_stmt* m_stmt = nullptr;
    std::unique_ptr<ServerStatement> m_server;
};
