#pragma once
#include <QString>
#include <QVariant>
#include <sqlite3.h>

class Connection;

// A prepared statement read column by column without going through QVariant: the
// statement reads tens of thousands of rows and converts only what it keeps.
class SqliteRows {
public:
    SqliteRows(Connection& c, const char* sql);   // throws AppError
    ~SqliteRows();
    SqliteRows(const SqliteRows&) = delete;
    SqliteRows& operator=(const SqliteRows&) = delete;

    void bindText(int index1, const QByteArray& text);
    bool next();   // throws AppError

    bool isNull(int i) const { return sqlite3_column_type(m_stmt, i) == SQLITE_NULL; }
    double real(int i) const { return sqlite3_column_double(m_stmt, i); }
    qint64 integer(int i) const { return sqlite3_column_int64(m_stmt, i); }
    const char* utf8(int i) const { return reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i)); }
    int bytes(int i) const { return sqlite3_column_bytes(m_stmt, i); }
    QString text(int i) const;          // null stays a null QString
    QVariant textValue(int i) const;    // null as an invalid QVariant
    QVariant realValue(int i) const;

private:
    Connection& m_conn;
    sqlite3_stmt* m_stmt = nullptr;
};
