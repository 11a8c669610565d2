#pragma once
#include "data/DatasetModel.h"
#include <QTableView>

class Dataset;

// A read-only grid bound to a dataset: whole-row selection kept in step with the
// dataset's current row in both directions.
class DatasetGrid : public QTableView {
    Q_OBJECT
public:
    explicit DatasetGrid(QWidget* parent = nullptr);

    void setDataset(Dataset* ds, const QList<DatasetModel::Column>& columns);
    DatasetModel* datasetModel() const { return m_model; }
    Dataset* dataset() const;

Q_SIGNALS:
    // A click on a row, after the dataset moved to it.
    void cellClicked(int row, int column);

private:
    void selectCurrent();
    DatasetModel* m_model = nullptr;
    bool m_syncing = false;
};
