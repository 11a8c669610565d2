/*
 * Builds the read query for a table dataset, with every declared column sorted by the key. It
 * hands the query to the connection's engine, which produces a row source told whether rows arrive
 * in key order and which column is the key.
 */
#include "data/TableDataset.h"
#include "data/Connection.h"
#include "data/RowSource.h"

TableDataset::TableDataset(Connection* c, const QString& name, const QString& table, QObject* parent)
    : Dataset(c, name, parent), m_store(c, table) {}

std::unique_ptr<RowSource> TableDataset::openSource() {
    const QList<FieldDef> fields = m_store.describe();
    QStringList cols, keys;
    RowSourceOptions options;
    options.keyOrdered = true;
    for (int i = 0; i < fields.size(); ++i) {
        const FieldDef& f = fields[i];
        cols << TableStore::quoteName(f.name);
        // A text key in the program's order, the one rows are inserted in.
        if (f.isKey) {
            // A String key is sorted with the FRENCH_NOCASE collation, e.g. [CODE] COLLATE
            // FRENCH_NOCASE. With several key columns, keyColumn ends on the last one.
            keys << TableStore::quoteName(f.name) + (f.type == FieldType::String ? QStringLiteral(" COLLATE FRENCH_NOCASE") : QString());
            options.keyColumn = i;
        }
    }
    // Key order is claimed only for exactly one key column. No key or a composite key clears it,
    // and with no key the SELECT has no ORDER BY.
    if (keys.size() != 1) options.keyOrdered = false;
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(u','), TableStore::quoteName(m_store.table()));
    if (!keys.isEmpty()) sql += QStringLiteral(" ORDER BY ") + keys.join(u',');
    return m_conn->requireEngine().rowSource(*m_conn, sql, QVariantMap(), fields, options);
}
