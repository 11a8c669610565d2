/*
 * Serves the shared statement's rows to a dataset, writing out each row's values only when that
 * row is fetched, searched or compared. setFilter applies a filter once and keeps the indices of
 * passing rows in m_visible. After that, every position argument counts among visible rows, and
 * rowAt maps it to a statement row.
 */
#include "monthly/StatementRowSource.h"
#include "data/FilterExpression.h"
#include "data/SqlValue.h"

StatementRowSource::StatementRowSource(std::shared_ptr<const MonthlyStatement> statement) : m_statement(std::move(statement)) {}

void StatementRowSource::setFilter(const FilterExpression* filter) {
    m_visible.clear();
    // A null or empty filter shows every row and leaves m_visible empty.
    m_filtered = filter && !filter->isEmpty();
    if (!m_filtered) return;
    const std::vector<MonthlyStatement::Row>& rows = m_statement->rows();
    for (size_t r = 0; r < rows.size(); ++r) {
        // Each row is written out once here to test it, then dropped; only its index is kept.
        const std::vector<QVariant> values = m_statement->values(rows[r]);
        if (filter->matches([&values](int c) -> const QVariant& { return values[size_t(c)]; })) m_visible.push_back(int(r));
    }
}

int StatementRowSource::count() { return m_filtered ? int(m_visible.size()) : int(m_statement->rows().size()); }

const MonthlyStatement::Row& StatementRowSource::rowAt(int position) const {
    return m_statement->rows()[size_t(m_filtered ? m_visible[size_t(position)] : position)];
}

void StatementRowSource::fetch(int first, int n, RowPage& out) {
    // The start is clamped to 0 and the end to count. With 100 rows, first 95 and n 10 append 5
    // rows.
    for (int p = std::max(first, 0); p < std::min(first + n, count()); ++p) out.appendRow(m_statement->values(rowAt(p)));
}

int StatementRowSource::find(int from, const Match& match) {
    // One page sized to the fields, refilled for each row, so match always sees the current row as
    // row 0.
    RowPage one(int(fields().size()));
    for (int p = std::max(from, 0); p < count(); ++p) {
        one.clear();
        one.appendRow(m_statement->values(rowAt(p)));
        if (match(one, 0)) return p;
    }
    return -1;
}

int StatementRowSource::positionOfKey(int keyColumn, const QVariant& key) {
    for (int p = 0; p < count(); ++p)
        if (SqlValue::compareValues(m_statement->values(rowAt(p))[size_t(keyColumn)], key) == 0) return p;
    return -1;
}
