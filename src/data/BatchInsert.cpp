/*
 * Rows queued by add() are converted once, with the column types found when the object is built,
 * and write() later sends them in chunks of kRowsPerStatement through one statement text per chunk
 * size. The converted values stay in m_rows until every statement of a write() has succeeded; a
 * failure anywhere leaves the whole queue in place.
 */
#include "data/BatchInsert.h"
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/SqlQuery.h"
#include "data/TableStore.h"

BatchInsert::BatchInsert(Connection& c, const QString& table, const QStringList& columns)
    : m_conn(c), m_table(table), m_columns(columns) {
    // The table's own field list is looked up once; each column is matched case-insensitively, so
    // m_fields holds the table's spelling of the name, in the caller's order.
    const QList<FieldDef> all = TableStore(&c, table).describe();
    for (const QString& name : columns) {
        const auto it = std::find_if(all.begin(), all.end(), [&](const FieldDef& f) { return f.name.compare(name, Qt::CaseInsensitive) == 0; });
        if (it == all.end()) throw AppError(QStringLiteral("Champ %1 introuvable dans %2").arg(name, table));
        m_fields << *it;
    }
}

void BatchInsert::add(const QVariantList& values) {
    // The count is checked and every value converted before the push, so a refused row leaves the
    // queue unchanged.
    if (values.size() != m_fields.size())
        throw AppError(QStringLiteral("%1 valeurs pour les %2 champs de %3").arg(values.size()).arg(m_fields.size()).arg(m_table));
    QVariantList stored;
    stored.reserve(values.size());
    for (int i = 0; i < values.size(); ++i) stored << toStoredValue(m_fields[i].type, m_fields[i].name, values[i]);
    m_rows.push_back(std::move(stored));
}

// Two columns and three rows give INSERT INTO t (a,b) VALUES (?,?),(?,?),(?,?), with the names
// quoted.
QString BatchInsert::statementFor(qsizetype rows) const {
    QStringList names;
    for (const FieldDef& f : m_fields) names << TableStore::quoteName(f.name);
    QString marks = QStringLiteral("(?");
    for (int i = 1; i < m_fields.size(); ++i) marks += QStringLiteral(",?");
    marks += u')';
    QStringList tuples;
    tuples.reserve(rows);
    for (qsizetype r = 0; r < rows; ++r) tuples << marks;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(TableStore::quoteName(m_table), names.join(u','), tuples.join(u','));
}

void BatchInsert::write() {
    // A full statement's text is always the same: the engine keeps it prepared.
    for (size_t from = 0; from < m_rows.size(); from += kRowsPerStatement) {
        // 600 queued rows make chunks of 250, 250 and 100; only the last, shorter chunk has a
        // different text.
        const size_t rows = std::min<size_t>(kRowsPerStatement, m_rows.size() - from);
        SqlQuery q(m_conn, statementFor(qsizetype(rows)));
        // Parameter positions start at 1 and run on across every row of the chunk.
        int at = 1;
        for (size_t r = from; r < from + rows; ++r)
            for (const QVariant& v : m_rows[r]) q.bind(at++, v);
        q.exec();
    }
    // Reached only when every exec() succeeded: after a throw, the rows already sent are still
    // queued too.
    m_rows.clear();
}
