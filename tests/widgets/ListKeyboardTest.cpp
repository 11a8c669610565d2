// Every list whose row a click loads into the window: the keyboard loads it the same way,
// by moving the current row or by Enter or Space on it.
#include "absences/ui/UABS.h"
#include "employees/ui/USLALRIE.h"
#include "holidays/ui/UJoursFeries.h"
#include "missions/ui/UMISSION.h"
#include "reference/ui/UCF.h"
#include "reference/ui/UContrat.h"
#include "reference/ui/UFONCTION.h"
#include "reference/ui/UN_ABS.h"
#include "support/FakeMessageService.h"
#include "support/FakeWindowService.h"
#include "support/QStringPrinter.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"
#include <QSpinBox>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct ListCase {
    const char* window;
    std::function<std::unique_ptr<QWidget>()> make;
    const char* field;   // the box a loaded row fills
    int column;          // the list's column holding the same value
};

template <class Window>
std::function<std::unique_ptr<QWidget>()> maker() {
    return [] { return std::make_unique<Window>(); };
}

std::vector<ListCase> lists() {
    return {{"TFormMISSION", maker<TFormMISSION>(), "edtMatricule", 1},
            {"TFormABS", maker<TFormABS>(), "edtMatricule", 0},
            {"TFormSLARIE", maker<TFormSLARIE>(), "edtMatricule", 0},
            {"TFormFONCTION", maker<TFormFONCTION>(), "edtCode", 0},
            {"TFormcentredefrais", maker<TFormcentredefrais>(), "edtCode", 0},
            {"TFormTypesContrats", maker<TFormTypesContrats>(), "edtCode", 0},
            {"TFormNATURE_ABS", maker<TFormNATURE_ABS>(), "edtCode", 0},
            // The demonstration's holidays are those of its own year.
            {"TFormJoursFeries", [] {
                 auto w = std::make_unique<TFormJoursFeries>();
                 w->findChild<QSpinBox*>("edtAnnee")->setValue(TestDatabase::demoDay().year());
                 return std::unique_ptr<QWidget>(std::move(w));
             }, "edtLibelle", 1}};
}

class ListKeyboard : public ::testing::Test {
protected:
    void SetUp() override { db.openDataModule(); }
    TestDatabase db{TestDatabase::Demo};
    FakeMessageService messages;
    FakeWindowService windows;
};

TEST_F(ListKeyboard, MovingTheRowOrPressingEnterOrSpaceLoadsItAsAClickDoes) {
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int row;   // the row loaded after the key, from the first one; -1 for the last one shown
    } keys[] = {{Qt::Key_Down, {}, 1},   {Qt::Key_End, Qt::ControlModifier, -1}, {Qt::Key_Return, {}, 0},
                {Qt::Key_Enter, {}, 0},  {Qt::Key_Space, {}, 0}};
    for (const ListCase& c : lists()) {
        for (const auto& k : keys) {
            SCOPED_TRACE(std::string(c.window) + " " + QKeySequence(k.key | k.modifiers).toString().toStdString());
            const std::unique_ptr<QWidget> window = c.make();
            WindowDriver ui(window.get());
            WindowDriver::activate(window.get());
            ASSERT_GE(ui.listRows(), 2);
            ui.grid()->dataset()->first();   // the shared list may stay where an earlier window left it
            ASSERT_EQ(ui.text(c.field), "") << "nothing loaded before the key";
            ui.grid()->setFocus();
            QTest::keyClick(ui.grid(), k.key, k.modifiers);
            const int row = k.row < 0 ? ui.grid()->currentIndex().row() : k.row;
            if (k.row < 0) {
                EXPECT_GT(row, 1);
            }
            EXPECT_EQ(ui.grid()->dataset()->recNo(), row + 1);
            EXPECT_EQ(ui.text(c.field), ui.cell(row, c.column));
            EXPECT_FALSE(ui.text(c.field).isEmpty());
        }
    }
}

} // namespace
