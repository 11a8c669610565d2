#pragma once
#include "data/RowSource.h"
#include "data/TableDataset.h"

// A table written through its own writer (TableStore, as every window's list writes it)
// that lists none of its rows: an import adds rows nobody browses, and placing each new
// row in key order in a list would read the table again at every row.
class ImportTableDataset : public TableDataset {
public:
    using TableDataset::TableDataset;

protected:
    std::unique_ptr<RowSource> openSource() override;
};

// The rows of no table: every position empty, every key absent.
class NoRowsSource : public RowSource {
public:
    explicit NoRowsSource(QList<FieldDef> fields) : m_fields(std::move(fields)) {}
    const QList<FieldDef>& fields() const override { return m_fields; }
    void setFilter(const FilterExpression*) override {}
    int count() override { return 0; }
    void fetch(int, int, RowPage&) override {}
    int find(int, const Match&) override { return -1; }
    int positionOfKey(int, const QVariant&) override { return -1; }
    void invalidate() override {}

private:
    QList<FieldDef> m_fields;
};
