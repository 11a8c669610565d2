#pragma once
#include "data/Field.h"
#include "data/RowPage.h"
#include <QList>
#include <functional>
#include <vector>

class FilterExpression;

// Where a dataset's rows come from, read a run at a time. Positions count the rows
// that pass the filter, in the dataset's order, from 0.
class RowSource {
public:
    using Match = std::function<bool(const RowPage& page, int row)>;

    virtual ~RowSource() = default;

    virtual const QList<FieldDef>& fields() const = 0;
    // The filter rows must pass (not owned, null for none). Throws AppError.
    virtual void setFilter(const FilterExpression* filter) = 0;
    // Exact number of rows passing the filter. Throws AppError.
    virtual int count() = 0;
    // Appends rows [first, first + n) to the page; fewer at the end. Throws AppError.
    virtual void fetch(int first, int n, RowPage& out) = 0;
    // Position of the first row at or after `from` that matches; -1 when none. Throws AppError.
    virtual int find(int from, const Match& match) = 0;
    // Position of the row holding this key in the key column; -1 when no row passing the
    // filter holds it. Throws AppError.
    virtual int positionOfKey(int keyColumn, const QVariant& key) = 0;
    // The rows were written: positions and counts are read again.
    virtual void invalidate() = 0;
    // A row inserted through the dataset: sources that keep their order until read again
    // show it after the others. Returns false when the source places it itself.
    virtual bool appendInserted(const Row&) { return false; }
    // A row of the appended ones changed or went; false when the key is not among them.
    virtual bool replaceAppended(int, const QVariant&, const Row*) { return false; }
    // Frees what reading holds (statements, read locks).
    virtual void release() {}
};
