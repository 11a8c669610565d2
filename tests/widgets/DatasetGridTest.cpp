// The list every window shares: one Tab stop, yes/no words, columns that fit.
#include "data/TableDataset.h"
#include "dm/DM.h"
#include "support/QStringPrinter.h"
#include "support/TestDatabase.h"
#include "widgets/DatasetGrid.h"
#include <QBoxLayout>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh database holding only the three natures A, B and C, which the tests
// expect as records 1 to 3 in that order.
class DatasetGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The flags differ per row: DUPLICATE is 1, 0, 0 and EST_VRAI_ABSENCE is 1, 1, 0, which
        // the yes/no test reads back as OUI, NON, NON and Oui, Oui, Non.
        db.exec("INSERT INTO NATURE_ABS (CODE_NA, LIBELLE_NA, DUPLICATE, RETIRE_PANIER, EST_VRAI_ABSENCE) VALUES "
                "('A', 'Un', 1, 0, 1), ('B', 'Deux', 0, 1, 1), ('C', 'Trois', 0, 0, 0)");
        // The rows go in before the data module opens; the long-list tests insert afterwards, so
        // they refresh or reopen the dataset.
        db.openDataModule();
    }
    // recNo() on this dataset counts from 1 while the grid's model rows count from 0, so record
    // 1000 is model row 999.
    Dataset& natures() { return *DataModule1->FDTablenatureabsence; }

    // A box, the list and a button, in this Tab order.
    struct Window {
        // The dialog is declared before the widgets so that it exists when their initializers take
        // its address as parent; the dialog then owns them.
        QDialog dialog;
        QLineEdit* before = new QLineEdit(&dialog);
        DatasetGrid* grid = new DatasetGrid(&dialog);
        QPushButton* after = new QPushButton(QStringLiteral("Après"), &dialog);
        Window(Dataset& ds, const QList<DatasetModel::Column>& columns) {
            // Tab order follows the order of creation, which the member initializers fix as
            // before, grid, after; the layout only places them.
            auto* layout = new QVBoxLayout(&dialog);
            layout->addWidget(before);
            layout->addWidget(grid);
            layout->addWidget(after);
            grid->setDataset(&ds, columns);
        }
    };

    TestDatabase db;
};

// The widths 80, 80, 90 and 100 add up to 350; the fitting test compares the first and last
// columns with 80 and 100.
const QList<DatasetModel::Column> kColumns{{"CODE_NA", "Code", 80},
                                           {"DUPLICATE", "Duplication", 80},
                                           {"RETIRE_PANIER", "Retire Panier", 90},
                                           {"EST_VRAI_ABSENCE", "Absence Réelle", 100}};

// Sends Tab or Shift+Tab to a widget and returns where focus lands, so each step of the chain can
// be checked.
QWidget* pressTab(QWidget* from, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(from, Qt::Key_Tab, modifiers);
    return QApplication::focusWidget();
}

TEST_F(DatasetGridTest, TabEntersAndLeavesTheListWithoutMovingItsRow) {
    Window w(natures(), kColumns);
    w.dialog.show();
    w.dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.dialog));
    // Record 2 is chosen before any Tab so the test can see that entering and leaving the list
    // keeps it.
    natures().setRecNo(2);
    w.before->setFocus();

    EXPECT_EQ(pressTab(w.before), w.grid);
    EXPECT_EQ(pressTab(w.grid), w.after) << "Tab leaves the list for the next control";
    EXPECT_EQ(natures().recNo(), 2);
    EXPECT_EQ(pressTab(w.after, Qt::ShiftModifier), w.grid);
    EXPECT_EQ(pressTab(w.grid, Qt::ShiftModifier), w.before) << "and Shift+Tab for the one before";
    EXPECT_EQ(natures().recNo(), 2);

    // Arrows move within the list.
    w.grid->setFocus();
    // From record 2, Down reaches record 3 and Up comes back.
    QTest::keyClick(w.grid, Qt::Key_Down);
    EXPECT_EQ(natures().recNo(), 3);
    QTest::keyClick(w.grid, Qt::Key_Up);
    EXPECT_EQ(natures().recNo(), 2);
}

TEST_F(DatasetGridTest, KeysThatMoveTheRowOrPressItChooseIt) {
    Window w(natures(), kColumns);
    int pressed = 0;
    QObject::connect(w.after, &QPushButton::clicked, [&] { ++pressed; });
    w.dialog.show();
    w.dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.dialog));
    w.grid->setFocus();
    int chosen = 0;
    QObject::connect(w.grid, &DatasetGrid::rowChosenByKey, [&] { ++chosen; });
    const auto ctrl = Qt::ControlModifier;
    // Down, Ctrl+End, Ctrl+Home, PageUp and typing C move the row and choose it. Return, Enter and
    // Space choose the row in place. Down on the last row, Right and End alone leave the row and
    // emit nothing.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int recNo;      // the dataset's row after the key
        bool chooses;
    } keys[] = {{Qt::Key_Down, {}, 2, true},    {Qt::Key_End, ctrl, 3, true},  {Qt::Key_Down, {}, 3, false},
                {Qt::Key_Home, ctrl, 1, true},  {Qt::Key_Return, {}, 1, true}, {Qt::Key_Enter, {}, 1, true},
                {Qt::Key_Space, {}, 1, true},   {Qt::Key_C, {}, 3, true},      {Qt::Key_Right, {}, 3, false},
                {Qt::Key_End, {}, 3, false},    {Qt::Key_PageUp, {}, 1, true}};
    for (const auto& k : keys) {
        SCOPED_TRACE(QKeySequence(k.key | k.modifiers).toString().toStdString());
        // Reset before each key so that each expectation counts that key's signals alone.
        chosen = 0;
        QTest::keyClick(w.grid, k.key, k.modifiers);
        EXPECT_EQ(natures().recNo(), k.recNo);
        EXPECT_EQ(chosen, k.chooses ? 1 : 0);
    }
    // The test expects Return and Enter in the grid never to click the dialog's button, and focus
    // to stay in the grid.
    EXPECT_EQ(pressed, 0) << "Enter in the list never presses the window's default button";
    EXPECT_EQ(QApplication::focusWidget(), w.grid);
}

// The second name is lower case, so column names must match whatever their case: est_vrai_absence
// reaches EST_VRAI_ABSENCE.
TEST_F(DatasetGridTest, YesNoColumnsReadWithTheWordsGiven) {
    Window w(natures(), kColumns);
    w.grid->setYesNoTexts("DUPLICATE", "OUI", "NON");
    w.grid->setYesNoTexts("est_vrai_absence", "Oui", "Non");
    // Reads the text a view shows through the grid's own model, with any yes/no words applied.
    auto cell = [&](int row, int column) { return w.grid->model()->index(row, column).data().toString(); };
    EXPECT_EQ((QStringList{cell(0, 1), cell(1, 1), cell(2, 1)}), (QStringList{"OUI", "NON", "NON"}));
    EXPECT_EQ((QStringList{cell(0, 3), cell(1, 3), cell(2, 3)}), (QStringList{"Oui", "Oui", "Non"}));
    EXPECT_EQ(cell(1, 0), "B");
    EXPECT_NE(cell(1, 2), "OUI") << "a column without words keeps the model's text";
    // RETIRE_PANIER got no words, so the grid's model must pass the dataset model's text through.
    EXPECT_EQ(cell(1, 2), w.grid->datasetModel()->index(1, 2).data().toString());
}

TEST_F(DatasetGridTest, FittedColumnsKeepTheLastOneInView) {
    struct Case {
        int width;
        bool fit;
        bool lastInView;
        bool ownWidths;
    };
    // At 250 pixels the given 350 pixels of columns overflow, and only fitting brings the last
    // column into view. At 600 pixels they already fit, and fitting keeps the given widths.
    const Case cases[] = {{250, false, false, true}, {250, true, true, false}, {600, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << (c.fit ? " fitted" : " as given"));
        DatasetGrid grid;
        grid.setDataset(&natures(), kColumns);
        grid.setFitColumnsToWidth(c.fit);
        grid.resize(c.width, 200);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        const int last = int(kColumns.size()) - 1;
        const int rightEdge = grid.columnViewportPosition(last) + grid.columnWidth(last);
        EXPECT_EQ(rightEdge <= grid.viewport()->width(), c.lastInView) << rightEdge;
        EXPECT_EQ(grid.columnWidth(0) == 80 && grid.columnWidth(last) == 100, c.ownWidths);
    }
}

// A list longer than the runs the dataset reads at a time: every way down reaches its
// true last row, and Home comes back to the first.
TEST_F(DatasetGridTest, EndCtrlEndAndTheScrollBarReachTheLastRowOfALongList) {
    // Adds Z0001 to Z0997 to the three rows from SetUp, 1000 rows in all.
    DataModule1->FDConnection1.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 997) "
            "INSERT INTO NATURE_ABS (CODE_NA, LIBELLE_NA, DUPLICATE, RETIRE_PANIER, EST_VRAI_ABSENCE) "
            "SELECT printf('Z%04d', i), 'Long', 1, 0, 1 FROM n");
    // The rows went in through the connection behind the open dataset, so it is refreshed to see
    // them.
    natures().refresh();
    // The list must span more than three runs, so reaching its end needs reads beyond the first
    // run.
    ASSERT_GT(natures().recordCount(), 3 * Dataset::kRunRows);
    const int last = natures().recordCount();
    Window w(natures(), kColumns);
    w.dialog.resize(400, 300);
    w.dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.dialog));
    EXPECT_EQ(w.grid->model()->rowCount(), last);
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int recNo;
    };
    const Case cases[] = {{Qt::Key_End, Qt::ControlModifier, last}, {Qt::Key_Home, Qt::NoModifier, 1},
                          {Qt::Key_End, Qt::NoModifier, last}, {Qt::Key_Home, Qt::ControlModifier, 1}};
    for (const Case& c : cases) {
        QTest::keyClick(w.grid, c.key, c.modifiers);
        EXPECT_EQ(natures().recNo(), c.recNo) << QKeySequence(c.key | c.modifiers).toString().toStdString();
    }
    // Moving the scroll bar to its end must bring the last row, Z0997 at model row last - 1, to
    // the bottom of the viewport.
    w.grid->verticalScrollBar()->setValue(w.grid->verticalScrollBar()->maximum());
    QApplication::processEvents();
    // A point two pixels above the viewport's bottom edge lies inside the last visible row.
    const QModelIndex bottom = w.grid->indexAt(QPoint(1, w.grid->viewport()->height() - 2));
    EXPECT_EQ(bottom.row(), last - 1);
    EXPECT_EQ(bottom.data().toString(), "Z0997");
}

// A long list is shown before it is counted: Ctrl+End still reaches its true last row at
// once, and the scroll bar reaches it once the count made apart has arrived.
TEST_F(DatasetGridTest, ALongListShownBeforeItsCountStillEndsAtItsLastRow) {
    DataModule1->FDConnection1.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 997) "
            "INSERT INTO NATURE_ABS (CODE_NA, LIBELLE_NA, DUPLICATE, RETIRE_PANIER, EST_VRAI_ABSENCE) "
            "SELECT printf('Z%04d', i), 'Long', 1, 0, 1 FROM n");
    // After a close and an open, the test expects the model to start with fewer than 1000 rows,
    // the count arriving later.
    natures().close();
    natures().open();
    Window w(natures(), kColumns);
    w.dialog.resize(400, 300);
    w.dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.dialog));
    ASSERT_LT(w.grid->model()->rowCount(), 1000);
    QTest::keyClick(w.grid, Qt::Key_End, Qt::ControlModifier);
    // Ctrl+End must reach record 1000, which is model row 999, at once, and the model must then
    // hold all 1000 rows.
    EXPECT_EQ(natures().recNo(), 1000);
    EXPECT_EQ(w.grid->currentIndex().row(), 999);
    EXPECT_EQ(w.grid->model()->rowCount(), 1000);

    natures().close();
    natures().open();
    ASSERT_LT(w.grid->model()->rowCount(), 1000);
    // Waits up to 20 seconds for the count made apart to arrive and for the model to reach 1000
    // rows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.grid->model()->rowCount() == 1000; }, 20000));
    QApplication::processEvents();   // the view lays the rows added out
    w.grid->verticalScrollBar()->setValue(w.grid->verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_EQ(w.grid->indexAt(QPoint(1, w.grid->viewport()->height() - 2)).data().toString(), "Z0997");
}

} // namespace
