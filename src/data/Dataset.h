#pragma once
#include "data/Field.h"
#include "data/FilterExpression.h"
#include <QList>
#include <QObject>
#include <vector>

class Connection;

using Row = std::vector<QVariant>;

// A result held in memory with a current row, the stand-in for the data access
// layer's datasets: navigation, typed fields, filters, locate and write-through
// editing. Subclasses say how rows are read and, when writable, how they are stored.
class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum LocateOption { CaseInsensitive = 1, PartialKey = 2 };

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
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const { return m_visible.empty(); }
    int recordCount() const { return int(m_visible.size()); }
    int recNo() const { return m_cur + 1; }          // 1-based; 0 when empty
    void setRecNo(int recNo);
    bool locate(const QString& fieldNames, const QVariant& values, int options = CaseInsensitive);

    // Fields.
    const QList<FieldDef>& fieldDefs() const { return m_fields; }
    int fieldIndex(const QString& name) const;   // -1 when unknown
    Field fieldByName(const QString& name);      // throws AppError when unknown
    Field field(int index) { return Field(this, index); }
    const QVariant& currentValue(int column) const;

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

    // Read access to the visible rows for grids.
    const QVariant& visibleValue(int row, int column) const;
    const Row& visibleRow(int row) const { return m_rows[size_t(m_visible[size_t(row)])]; }

Q_SIGNALS:
    void layoutReset();              // opened, closed, filtered, rows added or removed
    void rowUpdated(int row);        // one visible row's values changed
    void currentRowChanged(int row); // -1 when no current row

protected:
    // Reads every row; sets fields. Throws AppError.
    virtual void loadRows(QList<FieldDef>& fields, std::vector<Row>& rows) = 0;
    // Storage; each returns the row as stored (defaults and counters filled in).
    virtual Row insertRow(const Row& values);
    virtual Row updateRow(const Row& before, const Row& after);
    virtual void deleteRow(const Row& row);
    // Where an inserted row goes: tables keep key order, queries append.
    virtual size_t insertPosition(const Row& row) const;

    Connection* m_conn;
    QList<FieldDef> m_fields;
    std::vector<Row> m_rows;

private:
    friend class Field;
    const QVariant& fieldValue(int column) const;
    void setFieldValue(int column, const QVariant& v);
    void rebuildVisible();
    void setCurrent(int visibleIndex);
    int visibleIndexOfRow(int rowIndex) const;
    int currentRowIndex() const { return m_cur >= 0 ? m_visible[size_t(m_cur)] : -1; }
    void notifyLayout();
    void notifyRow(int row);

    State m_state = State::Inactive;
    std::vector<int> m_visible;   // indices into m_rows of the rows passing the filter
    int m_cur = -1;               // index into m_visible
    bool m_eof = true, m_bof = true;
    Row m_buffer;                 // edit/insert buffer
    QString m_filterText;
    FilterExpression m_filterExpr;
    bool m_filtered = false;
    int m_disabled = 0;
    bool m_pendingLayout = false;
};
