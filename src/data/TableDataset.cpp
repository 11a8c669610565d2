#include "data/TableDataset.h"
#include "data/SqlQuery.h"
#include "data/SqlValue.h"
#include <algorithm>

TableDataset::TableDataset(Connection* c, const QString& name, const QString& table, QObject* parent)
    : Dataset(c, name, parent), m_store(c, table) {}

void TableDataset::loadRows(QList<FieldDef>& fields, std::vector<Row>& rows) {
    fields = m_store.describe();
    QStringList cols, keys;
    for (const FieldDef& f : fields) {
        cols << TableStore::quoteName(f.name);
        // A text key in the program's order, the one rows are inserted in.
        if (f.isKey) keys << TableStore::quoteName(f.name) + (f.type == FieldType::String ? QStringLiteral(" COLLATE FRENCH_NOCASE") : QString());
    }
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(u','), TableStore::quoteName(m_store.table()));
    if (!keys.isEmpty()) sql += QStringLiteral(" ORDER BY ") + keys.join(u',');
    SqlQuery q(*m_conn, sql);
    const int n = int(fields.size());
    while (q.next()) {
        Row r(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) r[size_t(i)] = q.value(i);
        rows.push_back(std::move(r));
    }
}

size_t TableDataset::insertPosition(const Row& row) const {
    int key = -1;
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].isKey) key = i;
    if (key < 0) return m_rows.size();
    auto it = std::upper_bound(m_rows.begin(), m_rows.end(), row, [key](const Row& a, const Row& b) {
        return SqlValue::compareValues(a[size_t(key)], b[size_t(key)]) < 0;
    });
    return size_t(it - m_rows.begin());
}
