#pragma once
#include "data/Field.h"
#include "data/FilterExpression.h"
#include "data/RowPage.h"
#include "data/RowSource.h"
#include <QList>
#include <QObject>
#include <memory>
#include <unordered_map>
#include <vector>

class Connection;
class QTimer;

// Rows with a current row, the stand-in for the data access layer's datasets:
// navigation, typed fields, filters, locate and write-through editing. Rows are read
// from their source a run at a time, when something needs them, and only a bounded
// number of runs is kept; subclasses say where rows come from and how they are stored.
class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum LocateOption { CaseInsensitive = 1, PartialKey = 2 };
    static constexpr int kRunRows = 256;     // rows read at a time
    static constexpr int kKeptRuns = 64;     // runs kept in memory, at most
    // Runs of wide rows are fewer: a list keeps about as many values whatever its width
    // (the statement's 81 columns would otherwise keep 30 MB of rows already printed).
    static constexpr int kKeptValues = kKeptRuns * kRunRows * 16;
    static constexpr int kFewestKeptRuns = 8;
    // A reading statement left where it stopped holds the file's read lock: after this
    // long without reading it is let go, so other programs can write the file.
    static constexpr int kIdleReleaseMs = 2000;

    Dataset(Connection* connection, const QString& name, QObject* parent = nullptr);
    ~Dataset() override;

    Connection* connection() const { return m_conn; }
    QString name() const { return objectName(); }

    // Open/close. Errors are AppError exceptions; the dataset then stays closed.
    void open();
    void close();
    bool active() const { return m_state != State::Inactive; }
    // Reads the rows again, keeping the current row where its key still exists.
    void refresh();

    // Navigation over the rows that pass the filter.
    void first();
    void last();
    void next();
    void prior();
    bool eof() const;
    bool bof() const;
    bool isEmpty() const { return !hasRow(0); }
    int recordCount() const;
    int recNo() const { return current() + 1; }   // 1-based; 0 when empty
    void setRecNo(int recNo);
    bool locate(const QString& fieldNames, const QVariant& values, int options = CaseInsensitive);

    // Fields.
    const QList<FieldDef>& fieldDefs() const { return m_fields; }
    int fieldIndex(const QString& name) const;   // -1 when unknown
    Field fieldByName(const QString& name);      // throws AppError when unknown
    Field field(int index) { return Field(this, index); }
    QVariant currentValue(int column) const;

    // Editing; post() writes to the database at once.
    State state() const { return m_state; }
    void edit();
    void append();
    void post();
    void cancel();
    void deleteRecord();
    virtual bool canModify() const { return false; }

    // Filter given as expression text; applied while filtered() is true.
    void setFilter(const QString& text);   // throws AppError when filtered and unreadable
    const QString& filter() const { return m_filterText; }
    void setFiltered(bool on);             // throws AppError when the text is unreadable
    bool filtered() const { return m_filtered; }

    // Display suspension: views are not told of changes until enableControls().
    void disableControls() { ++m_disabled; }
    void enableControls();
    bool controlsDisabled() const { return m_disabled > 0; }

    // How many of the first `wanted` rows exist, reading no further than they reach.
    int availableRows(int wanted) const;
    // The rows a view shows without waiting for the count: every row once counted; else
    // those read so far (the first run read now), while the count is made apart, on
    // another thread and connection, when the source offers it; counted() then tells the
    // view. Throws AppError.
    int rowsForView() const;
    bool countIsKnown() const { return m_count >= 0; }
    bool rowExists(int position) const { return hasRow(position); }

    // Read access to the rows passing the filter, for grids.
    QVariant visibleValue(int row, int column) const;
    Row visibleRow(int row) const;

    // What reading costs so far (tests and benchmarks look at it).
    int runsRead() const { return m_runsRead; }
    int runsKept() const { return int(m_runs.size()); }
    RowSource* source() const { return m_source.get(); }

Q_SIGNALS:
    void layoutReset();              // opened, closed, filtered, rows added or removed
    void rowUpdated(int row);        // one visible row's values changed
    void currentRowChanged(int row); // -1 when no current row
    // The count a view was shown fewer rows for (rowsForView()) is known.
    void counted(int rows) const;

protected:
    // Where the rows come from; the fields are the source's. Throws AppError.
    virtual std::unique_ptr<RowSource> openSource() = 0;
    // Reads the rows anew from a source just opened, from the first row; an open dataset
    // is not closed in between, so a source that fails to open leaves it as it was. A
    // source whose first rows were read apart (unfiltered) is taken as it is.
    void replaceSource(std::unique_ptr<RowSource> source);
    void adoptReadSource(std::unique_ptr<RowSource> source);
    // Storage; each returns the row as stored (defaults and counters filled in).
    virtual Row insertRow(const Row& values);
    virtual Row updateRow(const Row& before, const Row& after);
    virtual void deleteRow(const Row& row);

    Connection* m_conn;
    QList<FieldDef> m_fields;

private:
    friend class Field;
    QVariant fieldValue(int column) const;
    void setFieldValue(int column, const QVariant& v);
    int keyColumn() const;
    QVariant keyOf(int position) const;
    void applyFilterToSource();
    // Forgets the rows read, and their number, from this position on.
    void dropRuns(int fromPosition = 0);
    const RowPage& run(int position) const;   // the run holding this position, read if need be
    bool hasRow(int position) const;
    int current() const;                      // settles the first row of a newly opened dataset
    void setCurrent(int position);
    void notifyLayout();
    void notifyRow(int row);
    void takeSource(std::unique_ptr<RowSource> source, bool filterIt);
    // The count made apart for a view: started, stopped (the rows it counted are no longer
    // the dataset's, or the count is known otherwise), arrived.
    struct CountTask;
    void startCountApart(std::unique_ptr<CountApart> job) const;
    void stopCountApart() const;
    void countArrived(const std::shared_ptr<CountTask>& task, const QString& failure, bool cancelled);
    // The count is known: a view shown fewer rows is told.
    void announceCount() const;

    State m_state = State::Inactive;
    std::unique_ptr<RowSource> m_source;
    struct Run {
        RowPage rows;
        quint64 lastUse = 0;
    };
    mutable std::unordered_map<int, Run> m_runs;   // by run number
    mutable quint64 m_useClock = 0;
    mutable int m_count = -1;                      // rows passing the filter, -1 until known
    mutable std::shared_ptr<CountTask> m_countTask;
    mutable bool m_viewWaits = false;              // a view was shown fewer rows than the count
    mutable int m_runsRead = 0;
    mutable QTimer* m_idleRelease = nullptr;
    mutable int m_cur = -1;                        // current position
    mutable bool m_startPending = false;           // opened, first row not looked at yet
    mutable bool m_eof = true, m_bof = true;
    Row m_buffer;                 // edit/insert buffer
    QString m_filterText;
    FilterExpression m_filterExpr;
    bool m_filtered = false;
    int m_disabled = 0;
    bool m_pendingLayout = false;
};
