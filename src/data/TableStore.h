#pragma once
#include "data/Field.h"
#include <QList>
#include <optional>
#include <vector>

#include "data/AppError.h"

class Connection;
using Row = std::vector<QVariant>;

// A save refused because the row changed in the database since it was read (another
// clerk, another program): nothing was written; current() is the row as it now is.
class StaleRowError : public AppError {
public:
    StaleRowError(const QString& text, Row current) : AppError(text), m_current(std::move(current)) {}
    const Row& current() const { return m_current; }

private:
    Row m_current;
};

// Writes rows of one table through its key: what table datasets and single-table
// "SELECT *" queries post to the database.
class TableStore {
public:
    TableStore(Connection* c, const QString& table);

    // Column definitions as declared (types, key); throws AppError for an unknown table.
    QList<FieldDef> describe() const;

    Row insert(const QList<FieldDef>& fields, const Row& values) const;
    // Writes the columns that differ from `before`, the row as it was read, only if the
    // stored row still holds those values (checked and written in one transaction, the
    // row locked on a server): a row changed meanwhile throws StaleRowError, a row deleted
    // meanwhile AppError. Returns the row as stored.
    Row update(const QList<FieldDef>& fields, const Row& before, const Row& after) const;
    void remove(const QList<FieldDef>& fields, const Row& row) const;

    const QString& table() const { return m_table; }
    static QString quoteName(const QString& name);

private:
    Row reread(const QList<FieldDef>& fields, const QString& where, const QVariantList& args) const;
    std::optional<Row> lockedRow(const QList<FieldDef>& fields, int key, const QVariant& keyValue) const;
    int keyColumn(const QList<FieldDef>& fields) const;
    // The refusals of a save over a row changed or deleted since it was read.
    QString changedMeanwhile(const QList<FieldDef>& fields, const Row& row) const;
    QString deletedMeanwhile(const QList<FieldDef>& fields, const Row& row) const;
    Connection* m_conn;
    QString m_table;
};
