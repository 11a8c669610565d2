#pragma once
#include "data/DatasetModel.h"
#include <QTableView>

class Dataset;
class GridDisplayModel;

// A read-only grid bound to a dataset: whole-row selection kept in step with the
// dataset's current row in both directions. The grid is one stop of the window's Tab
// order: arrows move within it, Tab leaves it. A row is chosen by a click, by moving to
// it with the keyboard, or by Enter or Space on it.
class DatasetGrid : public QTableView {
    Q_OBJECT
public:
    explicit DatasetGrid(QWidget* parent = nullptr);

    void setDataset(Dataset* ds, const QList<DatasetModel::Column>& columns);
    DatasetModel* datasetModel() const { return m_model; }
    Dataset* dataset() const;

    // A yes/no column shown with the words of the window's entry list.
    void setYesNoTexts(const QString& field, const QString& yes, const QString& no);

    // Columns wider together than the grid are narrowed in proportion so that the last
    // one stays in view; they keep their own widths when there is room.
    void setFitColumnsToWidth(bool on);

Q_SIGNALS:
    // A click on a row, after the dataset moved to it.
    void cellClicked(int row, int column);
    // The current row moved by a key (arrows, pages, Home, End, typed letters), or Enter
    // or Space pressed on it, after the dataset moved to it.
    void rowChosenByKey();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Home and End go to the first and last row, as Ctrl+Home and Ctrl+End: a whole-row
    // list has no columns to walk.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void selectCurrent();
    void sizeColumns();
    DatasetModel* m_model = nullptr;
    GridDisplayModel* m_display = nullptr;
    bool m_syncing = false;
    bool m_fitColumns = false;
};
