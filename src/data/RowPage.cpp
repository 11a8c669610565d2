/*
 * Stores rows as a flat, row-major vector of fixed cells, where the cell of a row and column is at
 * row × columnCount + column. Whole numbers, reals and stored date-times live in the cell's bits.
 * Other texts go into one shared buffer and are found by offset and length, and blobs go into a
 * vector and are found by index. Both appendRow forms and replaceRow go through textCell and
 * cellFor, and value rebuilds a variant from the cell's kind.
 */
#include "data/RowPage.h"
#include <cstring>
#include <sqlite3.h>

namespace {

// "YYYY-MM-DD HH:MM:SS", the stored form of every date-time, packs into the decimal
// number YYYYMMDDHHMMSS and unpacks to the same text; any other text stays text.
bool packDateTime(QStringView t, qint64* out) {
    // The separators are checked first, so texts of another shape fail early. After that only the
    // digits are checked, not whether the date exists, and any text that passes unpacks to itself.
    if (t.size() != 19 || t[4] != u'-' || t[7] != u'-' || t[10] != u' ' || t[13] != u':' || t[16] != u':') return false;
    qint64 v = 0;
    for (int i = 0; i < 19; ++i) {
        if (i == 4 || i == 7 || i == 10 || i == 13 || i == 16) continue;
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9') return false;
        // At most fourteen digits, well inside qint64.
        v = v * 10 + (c - u'0');
    }
    *out = v;
    return true;
}

QString unpackDateTime(qint64 v) {
    char16_t buf[19];
    // The positions of the fourteen digits in the 19-character text, with the separators skipped.
    static constexpr int digitsAt[14] = {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18};
    // Digits are written from the last position backwards, so leading zeros come back as they
    // were.
    for (int k = 13; k >= 0; --k) {
        buf[digitsAt[k]] = char16_t(u'0' + v % 10);
        v /= 10;
    }
    buf[4] = buf[7] = u'-';
    buf[10] = u' ';
    buf[13] = buf[16] = u':';
    return QString(reinterpret_cast<const QChar*>(buf), 19);
}

} // namespace

RowPage::Cell RowPage::textCell(QStringView text) {
    Cell c;
    // A text in the stored date-time form takes no room in the buffer.
    if (packDateTime(text, &c.bits)) {
        c.kind = Kind::DateTime;
        return c;
    }
    c.kind = Kind::Text;
    // The offset is the buffer's length before the append.
    c.bits = m_text.size();
    c.length = quint32(text.size());
    m_text.append(text);
    return c;
}

void RowPage::appendRow(sqlite3_stmt* stmt) {
    for (int i = 0; i < m_columns; ++i) {
        Cell c;
        // SQLITE_NULL and any other type fall to default and leave the cell Null.
        switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_INTEGER: c.kind = Kind::Integer; c.bits = sqlite3_column_int64(stmt, i); break;
        case SQLITE_FLOAT: {
            c.kind = Kind::Real;
            const double d = sqlite3_column_double(stmt, i);
            // The double's bits are copied rather than converted, so value() gets back the same
            // double.
            std::memcpy(&c.bits, &d, sizeof d);
            break;
        }
        case SQLITE_TEXT: {
            // The text pointer is fetched before its byte count, so the count matches the UTF-8
            // that SQLite returned.
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            c = textCell(QString::fromUtf8(p, sqlite3_column_bytes(stmt, i)));
            break;
        }
        case SQLITE_BLOB: {
            c.kind = Kind::Blob;
            c.bits = qint64(m_blobs.size());
            m_blobs.emplace_back(static_cast<const char*>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i));
            break;
        }
        default: break;
        }
        m_cells.push_back(c);
    }
}

RowPage::Cell RowPage::cellFor(const QVariant& v) {
    Cell c;
    // Invalid and null variants alike become a Null cell.
    if (!v.isValid() || v.isNull()) return c;
    switch (v.typeId()) {
    // Bools are stored as 0 or 1 and read back as whole numbers.
    case QMetaType::Bool: case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::UShort:
        c.kind = Kind::Integer;
        c.bits = v.toLongLong();
        return c;
    case QMetaType::Double: case QMetaType::Float: {
        c.kind = Kind::Real;
        const double d = v.toDouble();
        std::memcpy(&c.bits, &d, sizeof d);
        return c;
    }
    case QMetaType::QByteArray:
        c.kind = Kind::Blob;
        c.bits = qint64(m_blobs.size());
        m_blobs.push_back(v.toByteArray());
        return c;
    // Every other type is stored as its string and reads back as text, or as a packed date-time
    // when the string has that form.
    default: return textCell(v.toString());
    }
}

void RowPage::appendRow(const Row& values) {
    // A short row is padded with Null cells; values beyond columnCount() are ignored.
    for (int i = 0; i < m_columns; ++i) m_cells.push_back(i < int(values.size()) ? cellFor(values[size_t(i)]) : Cell());
}

void RowPage::replaceRow(int row, const Row& values) {
    // The old texts stay in the buffer until the page is dropped: edits are few.
    for (int i = 0; i < m_columns; ++i)
        m_cells[size_t(row) * size_t(m_columns) + size_t(i)] = i < int(values.size()) ? cellFor(values[size_t(i)]) : Cell();
}

bool RowPage::isNull(int row, int column) const {
    return m_cells[size_t(row) * size_t(m_columns) + size_t(column)].kind == Kind::Null;
}

QVariant RowPage::value(int row, int column) const {
    const Cell& c = m_cells[size_t(row) * size_t(m_columns) + size_t(column)];
    switch (c.kind) {
    case Kind::Null: return QVariant();
    case Kind::Integer: return QVariant(qlonglong(c.bits));
    case Kind::Real: {
        double d;
        std::memcpy(&d, &c.bits, sizeof d);
        return QVariant(d);
    }
    // A text comes back as a copy of its slice of the buffer, and a date-time as the same
    // 19-character text.
    case Kind::Text: return QVariant(m_text.mid(qsizetype(c.bits), qsizetype(c.length)));
    case Kind::DateTime: return QVariant(unpackDateTime(c.bits));
    case Kind::Blob: return QVariant(m_blobs[size_t(c.bits)]);
    }
    return QVariant();
}

Row RowPage::row(int r) const {
    Row out(static_cast<size_t>(m_columns));
    for (int i = 0; i < m_columns; ++i) out[size_t(i)] = value(r, i);
    return out;
}

size_t RowPage::bytes() const {
    // Capacities rather than sizes are counted, so reserved space is included.
    size_t n = m_cells.capacity() * sizeof(Cell) + size_t(m_text.capacity()) * sizeof(QChar);
    for (const QByteArray& b : m_blobs) n += size_t(b.size());
    return n;
}
