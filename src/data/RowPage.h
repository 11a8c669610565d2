#pragma once
#include <QString>
#include <QVariant>
#include <vector>

struct sqlite3_stmt;
using Row = std::vector<QVariant>;

// A run of consecutive rows held compactly: one 16-byte cell a value, numbers and
// stored date-times packed into the cell, the texts of the whole run in one buffer.
// Values come back as the variants the database gives (text, whole number, real).
class RowPage {
public:
    explicit RowPage(int columns = 0) : m_columns(columns) {}

    int columnCount() const { return m_columns; }
    int rowCount() const { return m_columns ? int(m_cells.size() / size_t(m_columns)) : 0; }
    void clear() { m_cells.clear(); m_text.clear(); m_blobs.clear(); }

    // Appends the statement's current row (its first columnCount() columns).
    void appendRow(sqlite3_stmt* stmt);
    void appendRow(const Row& values);
    void replaceRow(int row, const Row& values);   // same page, values stored anew

    QVariant value(int row, int column) const;
    bool isNull(int row, int column) const;
    Row row(int r) const;
    size_t bytes() const;

private:
    enum class Kind : quint8 { Null, Integer, Real, Text, DateTime, Blob };
    struct Cell {
        Kind kind = Kind::Null;
        quint32 length = 0;   // text length in UTF-16 units
        qint64 bits = 0;      // number, packed date-time, or offset into the texts
    };
    Cell textCell(QStringView text);
    Cell cellFor(const QVariant& v);

    int m_columns;
    std::vector<Cell> m_cells;
    QString m_text;
    std::vector<QByteArray> m_blobs;
};
