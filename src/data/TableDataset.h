/*
 * A dataset over one named table. Reading goes through openSource, and each insert, update and
 * delete is passed, with the dataset's field list, to a TableStore for that table, so every write
 * is located by the key column.
 */
#pragma once
#include "data/Dataset.h"
#include "data/TableStore.h"

// A whole table in key order, written through its key.
class TableDataset : public Dataset {
    Q_OBJECT
public:
    TableDataset(Connection* c, const QString& name, const QString& table, QObject* parent = nullptr);
    const QString& tableName() const { return m_store.table(); }
    bool canModify() const override { return true; }

protected:
    std::unique_ptr<RowSource> openSource() override;
    Row insertRow(const Row& values) override { return m_store.insert(m_fields, values); }
    Row updateRow(const Row& before, const Row& after) override { return m_store.update(m_fields, before, after); }
    void deleteRow(const Row& row) override { m_store.remove(m_fields, row); }

private:
    TableStore m_store;
};
