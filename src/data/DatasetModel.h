#pragma once
#include <QAbstractTableModel>
#include <QPointer>
#include "data/Dataset.h"
#include <functional>

class Dataset;

// Shows a dataset in a grid: the window chooses the columns, their titles and widths.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
        int width = 100;
        bool withTime = false;   // a date-time column showing its time after the date
    };
    // Display text of a value; the default writes dates in the regional short format
    // and reals with the regional decimal separator.
    using RowBrush = std::function<QVariant(int row)>;   // background of a whole row, or null

    explicit DatasetModel(Dataset* ds, QObject* parent = nullptr);

    void setColumns(const QList<Column>& columns);
    const QList<Column>& columns() const { return m_columns; }
    void setRowBackground(RowBrush f) { m_rowBackground = std::move(f); }
    Dataset* dataset() const { return m_ds; }

    // Every row of the dataset once counted: the scroll bar, Ctrl+End and End reach the
    // last one. A long list shows its first rows without waiting for its count, which is
    // made apart and adds the rest when known; scrolled to the end of what it shows before
    // then, it shows the rows read on. Only the rows on screen are read (a run at a time).
    int rowCount(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    // Counts the rows now, when the count is not known yet (the last row asked for).
    void countAll();
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

    static QString defaultText(const QVariant& value, int fieldType);

Q_SIGNALS:
    // A read failed (a server gone away, say): the list shows what it had and stays usable;
    // said once until the list is shown anew.
    void readFailed(const QString& reason) const;

private:
    void failed(const QString& reason) const;
    mutable bool m_failed = false;
    void reset();
    // Shows the rows the dataset has known since, when they are more.
    void grow(int rows);
    QPointer<Dataset> m_ds;
    QList<Column> m_columns;
    QList<int> m_fieldIndex;
    RowBrush m_rowBackground;
    int m_shown = 0;
};
