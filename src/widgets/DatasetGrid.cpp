#include "widgets/DatasetGrid.h"
#include "data/Dataset.h"
#include <QHeaderView>

DatasetGrid::DatasetGrid(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setVisible(false);
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& idx) {
        if (!idx.isValid() || !dataset()) return;
        if (dataset()->recNo() != idx.row() + 1) dataset()->setRecNo(idx.row() + 1);
        Q_EMIT cellClicked(idx.row(), idx.column());
    });
}

Dataset* DatasetGrid::dataset() const { return m_model ? m_model->dataset() : nullptr; }

void DatasetGrid::setDataset(Dataset* ds, const QList<DatasetModel::Column>& columns) {
    delete m_model;
    m_model = new DatasetModel(ds, this);
    m_model->setColumns(columns);
    setModel(m_model);
    for (int i = 0; i < columns.size(); ++i) setColumnWidth(i, columns[i].width);
    connect(ds, &Dataset::currentRowChanged, this, [this](int) { selectCurrent(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { selectCurrent(); });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& cur) {
        if (m_syncing || !cur.isValid() || !dataset()) return;
        if (dataset()->recNo() != cur.row() + 1 && dataset()->state() == Dataset::State::Browse)
            dataset()->setRecNo(cur.row() + 1);
    });
    selectCurrent();
}

void DatasetGrid::selectCurrent() {
    Dataset* ds = dataset();
    if (!ds || !selectionModel()) return;
    m_syncing = true;
    const int row = ds->recNo() - 1;
    if (row >= 0 && row < m_model->rowCount()) {
        QModelIndex idx = m_model->index(row, 0);
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(idx);
    } else {
        selectionModel()->clearSelection();
    }
    m_syncing = false;
}
