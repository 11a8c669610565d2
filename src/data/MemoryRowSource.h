#pragma once
#include "data/RowSource.h"

// Rows computed in code and held whole (compactly): the statement, the totals, the
// export lines. The filter is checked in code.
class MemoryRowSource : public RowSource {
public:
    MemoryRowSource(QList<FieldDef> fields, const std::vector<Row>& rows);

    const QList<FieldDef>& fields() const override { return m_fields; }
    void setFilter(const FilterExpression* filter) override;
    int count() override { return int(m_visible.size()); }
    void fetch(int first, int n, RowPage& out) override;
    int find(int from, const Match& match) override;
    int positionOfKey(int keyColumn, const QVariant& key) override;
    void invalidate() override {}

private:
    QList<FieldDef> m_fields;
    RowPage m_rows;
    std::vector<int> m_visible;
};
