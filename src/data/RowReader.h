#pragma once
#include "data/Engine.h"
#include <QString>
#include <QVariant>
#include <memory>

class Connection;

// A prepared statement read column by column without going through QVariant: the
// statement reads tens of thousands of rows and converts only what it keeps. Also the
// quick way to run one INSERT many times (bind, next, reset).
class RowReader {
public:
    RowReader(Connection& c, const char* sql);   // throws AppError
    ~RowReader();
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;

    void bindText(int index1, const QByteArray& text) { m_stmt->bindText(index1, text); }
    void bind(int index1, const QVariant& value) { m_stmt->bind(index1, value); }
    bool next() { return m_stmt->next(); }   // throws AppError
    void reset() { m_stmt->reset(); }

    bool isNull(int i) const { return m_stmt->isNull(i); }
    double real(int i) const { return m_stmt->real(i); }
    qint64 integer(int i) const { return m_stmt->integer(i); }
    const char* utf8(int i) const { return m_stmt->utf8(i); }
    int bytes(int i) const { return m_stmt->bytes(i); }
    QString text(int i) const;          // null stays a null QString
    QVariant textValue(int i) const;    // null as an invalid QVariant
    QVariant realValue(int i) const;

private:
    std::unique_ptr<EngineStatement> m_stmt;
};
