#pragma once
#include "data/Field.h"
#include <QList>
#include <vector>

class Connection;
using Row = std::vector<QVariant>;

// Writes rows of one table through its key: what table datasets and single-table
// "SELECT *" queries post to the database.
class TableStore {
public:
    TableStore(Connection* c, const QString& table);

    // Column definitions as declared (types, key); throws AppError for an unknown table.
    QList<FieldDef> describe() const;

    Row insert(const QList<FieldDef>& fields, const Row& values) const;
    Row update(const QList<FieldDef>& fields, const Row& before, const Row& after) const;
    void remove(const QList<FieldDef>& fields, const Row& row) const;

    const QString& table() const { return m_table; }
    static QString quoteName(const QString& name);

private:
    Row reread(const QList<FieldDef>& fields, const QString& where, const QVariantList& args) const;
    int keyColumn(const QList<FieldDef>& fields) const;
    Connection* m_conn;
    QString m_table;
};
