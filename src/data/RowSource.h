#pragma once
#include "data/Field.h"
#include "data/RowPage.h"
#include <QList>
#include <functional>
#include <memory>
#include <vector>

class FilterExpression;
class ReadingCancel;

// A count of a source's rows made apart from it: on another thread, through a connection
// of its own, while the source goes on being read. Holds everything it needs.
class CountApart {
public:
    virtual ~CountApart() = default;
    // On the reading thread; throws AppError (ReadingCancelled once cancelled).
    virtual qint64 run(ReadingCancel& cancel) = 0;
};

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

    // Reading apart from the window's thread. readFirstRows() reads, before the source is
    // shown, what opening it costs (its first rows, the server's moment), through a
    // connection of the source's own: it may run on another thread, while nothing else of
    // the source is called; `cancel` stops it. Throws AppError (ReadingCancelled).
    virtual void readFirstRows(ReadingCancel&) {}
    // The count made apart, while the source is shown; null when the source has none to
    // offer (count() is then asked).
    virtual std::unique_ptr<CountApart> countApart() { return nullptr; }
    // The result of a count made apart; false when the rows it counted are no longer the
    // source's (rows written meanwhile).
    virtual bool takeCount(const CountApart&, qint64) { return false; }
    // Rows known to be there without reading more (those read so far), until the count is known.
    virtual int rowsKnown() const { return 0; }
};
