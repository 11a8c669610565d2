#pragma once
#include "data/Field.h"
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class Connection;

// Rows of one table added many to a statement: on a server each statement is a round
// trip, so a long run of additions (an import) sends them a few hundred at a time. The
// values are stored as a table dataset stores them; the columns left out take the
// table's defaults and counters, a null given is written as null. Nothing is read back.
class BatchInsert {
public:
    // Throws AppError for an unknown table or column.
    BatchInsert(Connection& c, const QString& table, const QStringList& columns);

    // Queues one row, a value for each column in order; a value the column cannot hold is
    // refused here (AppError), before anything of it is queued.
    void add(const QVariantList& values);
    qsizetype pending() const { return m_rows.size(); }
    // Writes the rows queued, in as few statements as the engines take; a statement the
    // database refuses throws AppError with the rows still queued (the caller undoes what
    // was written, in its transaction or savepoint). Empty after success.
    void write();
    void discard() { m_rows.clear(); }

    // Rows a full statement holds: far below the engines' limits on parameters.
    static constexpr int kRowsPerStatement = 250;

private:
    QString statementFor(qsizetype rows) const;
    Connection& m_conn;
    QString m_table;
    QStringList m_columns;
    QList<FieldDef> m_fields;   // of m_columns, in order
    std::vector<QVariantList> m_rows;
};
