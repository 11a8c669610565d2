/*
 * Holds computed rows in one RowPage and the filter's outcome as m_visible, the indexes of the
 * rows that pass. count, fetch, find and positionOfKey all work on positions in that list, mapped
 * back through it to rows. The constructor calls setFilter with no filter, so every row starts
 * visible.
 */
#include "data/MemoryRowSource.h"
#include "data/FilterExpression.h"
#include "data/SqlValue.h"

MemoryRowSource::MemoryRowSource(QList<FieldDef> fields, const std::vector<Row>& rows)
    : m_fields(std::move(fields)), m_rows(int(m_fields.size())) {
    for (const Row& r : rows) m_rows.appendRow(r);
    setFilter(nullptr);
}

void MemoryRowSource::setFilter(const FilterExpression* filter) {
    m_visible.clear();
    // One buffer reused for every row, filled with its values so the filter can read any column by
    // index.
    Row row(static_cast<size_t>(m_fields.size()));
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        if (filter && !filter->isEmpty()) {
            for (int c = 0; c < m_fields.size(); ++c) row[size_t(c)] = m_rows.value(r, c);
            if (!filter->matches([&row](int c) -> const QVariant& { return row[size_t(c)]; })) continue;
        }
        m_visible.push_back(r);
    }
}

void MemoryRowSource::fetch(int first, int n, RowPage& out) {
    // Positions are clamped to 0 and count(): first -2, n 5 and count 10 fetch positions 0 to 2.
    for (int p = std::max(first, 0); p < std::min(first + n, count()); ++p) out.appendRow(m_rows.row(m_visible[size_t(p)]));
}

int MemoryRowSource::find(int from, const Match& match) {
    // Match reads a page and a row number, so each candidate is copied alone into this one-row
    // page as row 0.
    RowPage one(int(m_fields.size()));
    for (int p = std::max(from, 0); p < count(); ++p) {
        one.clear();
        one.appendRow(m_rows.row(m_visible[size_t(p)]));
        if (match(one, 0)) return p;
    }
    return -1;
}

// A linear scan returning the first visible position whose key is equal under
// SqlValue::compareValues, or -1.
int MemoryRowSource::positionOfKey(int keyColumn, const QVariant& key) {
    for (int p = 0; p < count(); ++p)
        if (SqlValue::compareValues(m_rows.value(m_visible[size_t(p)], keyColumn), key) == 0) return p;
    return -1;
}
