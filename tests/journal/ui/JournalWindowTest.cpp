/*
 * Drives the journal window through its keyboard shortcuts, and the register's Ctrl+H, against a
 * fixture whose SetUp leaves two journal entries: an absence added for 1002, then a modification
 * of 1001's absence made at a fixed clock time. The first test reads the grid through rows(),
 * filters it by typing into edtSalarie, shows one entry's detail and undoes it after a
 * pre-answered question. The second test edits an employee, then checks the journal that opens
 * modally on that record. Expected texts are in French, as the windows write them.
 */
#include "absences/AbsenceStore.h"
#include "data/QueryDataset.h"
#include "data/Regional.h"
#include "employees/ui/USLALRIE.h"
#include "journal/JournalFixture.h"
#include "journal/ui/UJournal.h"
#include "support/FakeWindowService.h"
#include "support/TestEngines.h"
#include "support/WindowDriver.h"
#include <QPlainTextEdit>
#include <QRegularExpression>

namespace {

class JournalWindowTest : public JournalFixture {
protected:
    void SetUp() override {
        JournalFixture::SetUp();
        // The addition is written before the clock is set and the modification after it, so the
        // modification is the newer entry and heads the grid in the first test.
        AbsenceStore store(*DataModule1->FDTableABSSENCE);
        store.add({"1002", "CP", QDate(2026, 3, 4), 0.5});
        clock.set(QDateTime(QDate(2026, 3, 18), QTime(11, 5, 30)));
        // The modification turns 1001's absence of 2 March into 2 days, which the journal records
        // with the action word "modification".
        ASSERT_TRUE(store.modify("1001", QDateTime(QDate(2026, 3, 2), QTime(0, 0)), {"1001", "CP", QDate(2026, 3, 2), 2}));
    }
    // The grid's rows: number, date and time (as the file's clock wrote them), table, key, action.
    static QStringList rows(const WindowDriver& d) {
        QStringList out;
        // Only columns 5, 6 and 7 are joined, by single spaces; the tests below match them as the
        // record's id, the matricule and the action word, e.g. "<id> 1002 ajout".
        for (int r = 0; r < d.listRows(); ++r)
            out << QStringList{d.cell(r, 5), d.cell(r, 6), d.cell(r, 7)}.join(u' ');
        return out;
    }
    // Records the windows opened modally; onNextModal lets the Ctrl+H test inspect the journal
    // before it closes.
    FakeWindowService windows;
};

TESTS_ON_BOTH_ENGINES(JournalWindowTest);

TEST_F(JournalWindowTest, ListsNewestFirstWithTheTimeFiltersByKeysAndUndoes) {
    TFormJournal form;
    WindowDriver d(&form);
    WindowDriver::activate(&form);
    // Both ids are read before the undo, which deletes 1002's absence and makes absenceId return 0
    // for it.
    const QString modified = QString::number(absenceId("1001", "2026-03-02")), added = QString::number(absenceId("1002", "2026-03-04"));
    // Newest first: the modification made at 11:05:30 comes before the earlier addition.
    EXPECT_EQ(rows(d), QStringList({modified + " 1001 modification", added + " 1002 ajout"}));
    // The exact local date and time is checked only off the server; on the server only the
    // hh:mm:ss ending checked below is required.
    if (!TestDatabase::onServer()) {
        EXPECT_EQ(d.cell(0, 1), Regional::shortDate(QDate(2026, 3, 18)) + " 11:05:30");
    }
    EXPECT_TRUE(d.cell(0, 1).contains(QRegularExpression(" \\d\\d:\\d\\d:\\d\\d$"))) << d.cell(0, 1).toStdString();

    // The employee's box by its key, a matricule typed and Enter.
    QTest::keyClick(&form, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(d.focusName(), "edtSalarie");
    WindowDriver::typeKeys(d.edit("edtSalarie"), "Saa\n");
    // "Saa" matches 1002 by the start of its name, leaving only its addition.
    ASSERT_EQ(d.listRows(), 1) << "by the start of the name";
    EXPECT_TRUE(rows(d).at(0).endsWith("1002 ajout"));
    d.edit("edtSalarie")->clear();
    WindowDriver::typeKeys(d.edit("edtSalarie"), "1001\n");
    ASSERT_EQ(d.listRows(), 1) << "by the matricule";
    EXPECT_TRUE(rows(d).at(0).endsWith("1001 modification"));
    d.edit("edtSalarie")->clear();
    // Filtering back to 1002 makes the addition the only row the undo below can act on.
    WindowDriver::typeKeys(d.edit("edtSalarie"), "Saa\n");
    ASSERT_EQ(d.listRows(), 1);

    // To the list, the entry shown in full, and undone: the question first.
    QTest::keyClick(&form, Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(d.focusName(), "DBGrid1");
    // Home selects the first row, whose full text memoDetail then shows.
    QTest::keyClick(d.grid(), Qt::Key_Home);
    const QString detail = d.child<QPlainTextEdit>("memoDetail")->toPlainText();
    EXPECT_TRUE(detail.contains("Ajout : l'absence de « 1002 » du " + Regional::shortDate(QDate(2026, 3, 4)) + ", par durand (poste BUREAU-2)"))
        << detail.toStdString();
    EXPECT_TRUE(detail.contains("CODE_NA : « CP »")) << detail.toStdString();
    // The yes answer is queued before the key press because the undo asks its question before
    // acting.
    messages.answerNext(true);
    // A button's letter clicks it as a short press does, once its animation has run.
    QTest::keyClick(d.focused(), Qt::Key_A, Qt::AltModifier);
    QTest::qWait(300);
    EXPECT_EQ(absenceId("1002", "2026-03-04"), 0);
    // The message names the journal entry's number, taken here from the first entry recorded since
    // the fixture's start.
    EXPECT_EQ(messages.last(), "La modification n° " + QString::number(entriesSince(start).at(0).id) + " a été annulée.");
    // The undo is journaled too: a "suppression" entry for 1002 now heads the filtered grid, above
    // the "ajout".
    ASSERT_EQ(d.listRows(), 2);
    EXPECT_TRUE(rows(d).at(0).endsWith("1002 suppression"));
}

TEST_F(JournalWindowTest, CtrlHInTheRegisterOpensTheEmployeesHistory) {
    Dataset& salaries = *DataModule1->FDTableSALARIES;
    ASSERT_TRUE(salaries.locate("MATRICULE", "1002"));
    // Changing 1002's PRENOM gives the journal a SALARIES modification to find.
    salaries.edit();
    salaries.fieldByName("PRENOM").setAsString("Lina-Sarah");
    salaries.post();
    TFormSLARIE reg;
    WindowDriver r(&reg);
    WindowDriver::activate(&reg);
    int row = 0;
    while (row < r.listRows() && r.cell(row, 0) != "1002") ++row;
    r.clickRow(row);
    JournalFilter shown;
    QStringList lines;
    windows.onNextModal([&](QDialog& w) {
        auto* journal = qobject_cast<TFormJournal*>(&w);
        EXPECT_NE(journal, nullptr);
        // Returning early keeps a failed cast from being dereferenced, since EXPECT_NE has already
        // recorded the failure; the 0 returned is the dialog's result.
        if (!journal) return 0;
        shown = journal->filter();
        WindowDriver j(journal);
        lines = rows(j);
        return 0;
    });
    QTest::keyClick(r.grid(), Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(windows.shown(), QStringList({"TFormJournal"}));
    EXPECT_EQ(shown.table, "SALARIES");
    EXPECT_EQ(shown.key, "1002");
    // For the SALARIES entry the id column shows the matricule itself, hence 1002 twice.
    EXPECT_EQ(lines, QStringList({"1002 1002 modification"}));
}

} // namespace
