#include "widgets/DatasetGrid.h"
#include "services/MessageService.h"
#include "data/Dataset.h"
#include "widgets/GridDisplayModel.h"
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>

DatasetGrid::DatasetGrid(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab walking from cell to cell would keep the focus in the list (and move its row).
    setTabKeyNavigation(false);
    setAlternatingRowColors(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // Rows of one height: a list of a million rows is laid out without measuring any.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setVisible(false);
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& idx) {
        if (!idx.isValid() || !dataset()) return;
        if (dataset()->recNo() != idx.row() + 1) dataset()->setRecNo(idx.row() + 1);
        Q_EMIT cellClicked(idx.row(), idx.column());
    });
}

Dataset* DatasetGrid::dataset() const { return m_model ? m_model->dataset() : nullptr; }

void DatasetGrid::setDataset(Dataset* ds, const QList<DatasetModel::Column>& columns) {
    delete m_display;
    delete m_model;
    m_model = new DatasetModel(ds, this);
    // Said after the paint or scroll that met it, not in the middle of it.
    connect(m_model, &DatasetModel::readFailed, this, [](const QString& reason) {
        // One server gone away fails every list at once: one message says it.
        static bool onScreen = false;
        if (onScreen) return;
        onScreen = true;
        Msg::error(QStringLiteral("Les lignes de la liste n'ont pas pu être lues : ") + reason);
        onScreen = false;
    }, Qt::QueuedConnection);
    m_model->setColumns(columns);
    m_display = new GridDisplayModel(m_model, this);
    setModel(m_display);
    sizeColumns();
    connect(ds, &Dataset::currentRowChanged, this, [this](int) { selectCurrent(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { selectCurrent(); });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& cur) {
        if (m_syncing || !cur.isValid() || !dataset()) return;
        if (dataset()->recNo() != cur.row() + 1 && dataset()->state() == Dataset::State::Browse)
            dataset()->setRecNo(cur.row() + 1);
    });
    selectCurrent();
}

void DatasetGrid::setYesNoTexts(const QString& field, const QString& yes, const QString& no) {
    if (m_display) m_display->setYesNoTexts(field, yes, no);
}

void DatasetGrid::setFitColumnsToWidth(bool on) {
    m_fitColumns = on;
    sizeColumns();
}

void DatasetGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    if (m_fitColumns) sizeColumns();
}

QModelIndex DatasetGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    if (action == MoveHome || action == MoveEnd) modifiers |= Qt::ControlModifier;
    // The true last row, even while a long list's count is still being made.
    if (action == MoveEnd && m_model) m_model->countAll();
    return QTableView::moveCursor(action, modifiers);
}

void DatasetGrid::keyPressEvent(QKeyEvent* event) {
    // Enter and Space choose the current row, as a click does; they never reach the
    // window, whose Enter belongs to the focused button.
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        event->accept();
        if (dataset() && currentIndex().isValid()) Q_EMIT rowChosenByKey();
        return;
    }
    const int before = currentIndex().row();
    QTableView::keyPressEvent(event);
    if (dataset() && currentIndex().isValid() && currentIndex().row() != before) Q_EMIT rowChosenByKey();
}

void DatasetGrid::sizeColumns() {
    if (!m_model) return;
    const QList<DatasetModel::Column>& columns = m_model->columns();
    int total = 0;
    for (const DatasetModel::Column& c : columns) total += c.width;
    // Room for the vertical scroll bar even before it shows, so that it never pushes
    // the last column out of view.
    const int room = viewport()->width() - (verticalScrollBar()->isVisible() ? 0 : verticalScrollBar()->sizeHint().width());
    const bool narrow = m_fitColumns && total > 0 && room > 0 && total > room;
    const int minimum = fontMetrics().horizontalAdvance(QStringLiteral("000")) + 8;
    for (int i = 0; i < columns.size(); ++i) {
        const int width = narrow ? std::max(minimum, columns[i].width * room / total) : columns[i].width;
        setColumnWidth(i, width);
    }
}

void DatasetGrid::selectCurrent() {
    Dataset* ds = dataset();
    if (!ds || !selectionModel()) return;
    m_syncing = true;
    const int row = ds->recNo() - 1;
    if (row >= 0 && row < m_model->rowCount()) {
        QModelIndex idx = model()->index(row, 0);
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(idx);
    } else {
        selectionModel()->clearSelection();
    }
    m_syncing = false;
}
