#pragma once
#include <QString>
#include <QVariant>
#include <memory>
#include <sqlite3.h>

class Connection;
class ServerStatement;

// A prepared statement read column by column without going through QVariant: the
// statement reads tens of thousands of rows and converts only what it keeps. On a
// server connection it reads the server's result the same way.
class RowReader {
public:
    RowReader(Connection& c, const char* sql);   // throws AppError
    ~RowReader();
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;

    void bindText(int index1, const QByteArray& text);
    bool next();   // throws AppError

    bool isNull(int i) const { return m_server ? serverIsNull(i) : sqlite3_column_type(m_stmt, i) == SQLITE_NULL; }
    double real(int i) const { return m_server ? serverReal(i) : sqlite3_column_double(m_stmt, i); }
    qint64 integer(int i) const { return m_server ? serverInteger(i) : sqlite3_column_int64(m_stmt, i); }
    const char* utf8(int i) const {
        return m_server ? serverUtf8(i) : reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
    }
    int bytes(int i) const { return m_server ? serverBytes(i) : sqlite3_column_bytes(m_stmt, i); }
    QString text(int i) const;          // null stays a null QString
    QVariant textValue(int i) const;    // null as an invalid QVariant
    QVariant realValue(int i) const;

private:
    bool serverIsNull(int i) const;
    double serverReal(int i) const;
    qint64 serverInteger(int i) const;
    const char* serverUtf8(int i) const;
    int serverBytes(int i) const;
    Connection& m_conn;
    sqlite3_stmt* m_stmt = nullptr;
    std::unique_ptr<ServerStatement> m_server;
};
