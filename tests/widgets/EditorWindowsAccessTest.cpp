// Every editor window by keyboard and screen reader: Tab goes round through the visible
// controls (the list once), every input is named, text boxes stop at their column's size.
#include "absences/ui/UABS.h"
#include "employees/ui/USLALRIE.h"
#include "holidays/ui/UJoursFeries.h"
#include "reference/ui/UCF.h"
#include "reference/ui/UContrat.h"
#include "reference/ui/UFONCTION.h"
#include "reference/ui/UN_ABS.h"
#include "support/FakeMessageService.h"
#include "support/QStringPrinter.h"
#include "support/TestDatabase.h"
#include "widgets/DatasetGrid.h"
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// One editor to open, with the line edits that the length test expects to stop at 255 characters.
struct WindowCase {
    const char* window;
    std::function<std::unique_ptr<QWidget>()> make;
    QStringList textBoxes;   // the boxes bound to a text column
};

// Wraps a window type into a factory, so each test builds fresh windows.
template <class Window>
std::function<std::unique_ptr<QWidget>()> maker() {
    return [] { return std::make_unique<Window>(); };
}

// The three code-table editors share the same text boxes: code, label and edtLibelleA.
const QStringList kCodeTableBoxes{"edtCode", "edtLibelle", "edtLibelleA"};

std::vector<WindowCase> windows() {
    return {{"TFormABS", maker<TFormABS>(), {"edtMatricule", "edtCodeNA"}},
            {"TFormSLARIE", maker<TFormSLARIE>(),
             {"edtMatricule", "edtNom", "edtPrenom", "edtLieuNaiss", "edtAdresse", "edtNomA", "edtPrenomA",
              "edtLieuNaissA", "edtAdresseA", "edtVilleA", "edtVille"}},
            {"TFormFONCTION", maker<TFormFONCTION>(), kCodeTableBoxes},
            {"TFormcentredefrais", maker<TFormcentredefrais>(), kCodeTableBoxes},
            {"TFormTypesContrats", maker<TFormTypesContrats>(), kCodeTableBoxes},
            {"TFormNATURE_ABS", maker<TFormNATURE_ABS>(), {"edtCode", "edtLibelle", "edtRub"}},
            {"TFormJoursFeries", maker<TFormJoursFeries>(), {"edtLibelle", "edtLibelleA"}}};
}

// Each test opens the demo database's data module and keeps a FakeMessageService for as long as
// the test runs.
class EditorWindowsAccess : public ::testing::Test {
protected:
    void SetUp() override { db.openDataModule(); }
    TestDatabase db{TestDatabase::Demo};
    FakeMessageService messages;
};

// Whether a caption names the control (its buddy is the control or the compound around it).
bool hasCaption(const QWidget* window, const QWidget* control) {
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        const QWidget* buddy = label->buddy();
        if (buddy && (buddy == control || buddy->isAncestorOf(control)) && !label->text().trimmed().isEmpty()) return true;
    }
    return false;
}

TEST_F(EditorWindowsAccess, TabGoesRoundThroughVisibleControlsWithTheListOnce) {
    for (const WindowCase& c : windows()) {
        SCOPED_TRACE(c.window);
        const std::unique_ptr<QWidget> window = c.make();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Each window must have edtSearch; the Tab walk starts there and must end there.
        QWidget* search = window->findChild<QWidget*>("edtSearch");
        search->setFocus();
        QStringList stops;
        // The walk stops after 80 presses, so a chain that never returns ends the loop and then
        // fails the check after it.
        for (int i = 0; i < 80; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            // Focus must never vanish or land on a hidden control.
            ASSERT_TRUE(focus && focus->isVisible()) << "after " << stops.join(' ').toStdString();
            if (focus == search) break;
            EXPECT_TRUE(focus->focusPolicy() & Qt::TabFocus) << qPrintable(focus->objectName());
            stops << focus->objectName();
        }
        EXPECT_EQ(QApplication::focusWidget(), search) << "Tab never came back: " << stops.join(' ').toStdString();
        // The grid takes one Tab stop, so Tab leaves it instead of walking its cells.
        EXPECT_EQ(stops.count("DBGrid1"), 1) << stops.join(' ').toStdString();
        EXPECT_TRUE(stops.contains("btnClose")) << stops.join(' ').toStdString();
    }
}

TEST_F(EditorWindowsAccess, EveryInputAndListHasAName) {
    for (const WindowCase& c : windows()) {
        SCOPED_TRACE(c.window);
        const std::unique_ptr<QWidget> window = c.make();
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (qobject_cast<QAbstractSpinBox*>(w->parentWidget())) continue;   // a date box's own text
            const bool input = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                               qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QPlainTextEdit*>(w);
            auto* check = qobject_cast<QCheckBox*>(w);
            // A check box with its own text names itself; only a blank one needs a caption or an
            // accessible name.
            if (input || (check && check->text().isEmpty())) {
                EXPECT_TRUE(hasCaption(window.get(), w) || !w->accessibleName().isEmpty()) << qPrintable(w->objectName());
            }
        }
        for (DatasetGrid* grid : window->findChildren<DatasetGrid*>()) EXPECT_FALSE(grid->accessibleName().isEmpty());
        // Buttons that share a caption ("...") say apart what they do.
        QHash<QString, QStringList> names;
        for (QPushButton* b : window->findChildren<QPushButton*>())
            names[b->text()] << (b->accessibleName().isEmpty() ? b->text() : b->accessibleName());
        // A duplicate spoken name shrinks the set below the list's size, for example two names
        // that are the same give a set of 1 against a list of 2.
        for (auto it = names.cbegin(); it != names.cend(); ++it)
            EXPECT_EQ(QSet<QString>(it->cbegin(), it->cend()).size(), it->size()) << qPrintable(it.key());
    }
}

TEST_F(EditorWindowsAccess, TextBoxesStopAtTheColumnsSize) {
    for (const WindowCase& c : windows()) {
        SCOPED_TRACE(c.window);
        const std::unique_ptr<QWidget> window = c.make();
        for (const QString& name : c.textBoxes) {
            auto* box = window->findChild<QLineEdit*>(name);
            ASSERT_TRUE(box) << qPrintable(name);
            // Every listed box, in every window, must cap its input at 255 characters.
            EXPECT_EQ(box->maxLength(), 255) << qPrintable(name);
        }
    }
}

} // namespace
