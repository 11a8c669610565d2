/*
 * Drives the holidays window and the absence-entry window by keyboard and by clicks against a test
 * database. The fixture fixes the clock at 18 March 2026 and a French locale, so the shown year,
 * the dates in messages and the texts come out the same on every run. Message boxes go to a
 * FakeMessageService: its recorded texts are checked, and answers queued on it reply to questions.
 * Each test checks both what the window shows and, through store(), what actually reached the
 * database.
 */
#include "absences/ui/UABS.h"
#include "data/SqlQuery.h"
#include "dm/DM.h"
#include "holidays/HolidayProposal.h"
#include "holidays/HolidayStore.h"
#include "holidays/ui/UJoursFeries.h"
#include "support/FakeMessageService.h"
#include "support/FakeWindowService.h"
#include "support/QStringPrinter.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"
#include "widgets/DatasetGrid.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

// Members are built in declaration order, so the clock and locale are in place before the database
// and the window exist. They are destroyed in reverse, so ui goes before the form it drives, and
// the form goes before the database.
class HolidayWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Opened before the window is built, so DataModule1, which store() also reads, is ready
        // when the form is constructed.
        db.openDataModule();
        form = std::make_unique<TFormJoursFeries>();
        // Activated so that focus, and with it every key sent by key(), lands in this window's
        // widgets.
        WindowDriver::activate(form.get());
        ui = std::make_unique<WindowDriver>(form.get());
    }
    // Each call builds a new store over the data module's connection, so it reads what the window
    // has saved up to now.
    HolidayStore store() { return HolidayStore(DataModule1->FDConnection1); }
    // Sends to whichever widget holds focus at that moment, so the tests follow the same focus
    // path a user's keys would.
    void key(Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(ui->focused(), k, m); }
    QString status() const { return form->findChild<QLabel*>("StatusBar1Panel0")->text(); }
    // Moves to the listed holiday by keyboard, from the top of the list.
    void goTo(const QString& label) {
        // Column 1 holds the labels. indexOf returns -1 for an absent label, which fails the check
        // with that label. ASSERT_* returns only from goTo, not from the calling test.
        const int row = int(ui->column(1).indexOf(label));
        ASSERT_GE(row, 0) << label.toStdString();
        ui->grid()->setFocus();
        // Ctrl+Home goes to the first row, then one Down per row; a label at row 3 takes three
        // Down keys.
        key(Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < row; ++i) key(Qt::Key_Down);
        // Confirms the keys landed on the wanted label, catching a list order or filter that
        // differs from the one read at the start.
        ASSERT_EQ(ui->cell(ui->grid()->currentIndex().row(), 1), label);
    }
    // Searches the whole 1900–2100 range for the code and returns nullopt when none matches.
    std::optional<Holiday> stored(const QString& code) {
        for (const Holiday& h : store().between(QDate(1900, 1, 1), QDate(2100, 12, 31)))
            if (h.code == code) return h;
        return std::nullopt;
    }

    // Fixing the clock makes the window open on 2026; the locale gives the dd/MM/yyyy dates seen
    // in messages.
    ScopedClock clock{QDateTime(QDate(2026, 3, 18), QTime(10, 0))};
    ScopedLocale locale{QLocale(QLocale::French, QLocale::France)};
    FakeMessageService messages;
    FakeWindowService windows;
    TestDatabase db;
    std::unique_ptr<TFormJoursFeries> form;
    std::unique_ptr<WindowDriver> ui;
};

// The clerk proposes the year, moves the Mawlid a day later and confirms it, all by
// keyboard; proposing again adds nothing.
TEST_F(HolidayWindow, AYearProposedAndAHolidayMovedByKeyboard) {
    // A fresh test database has no holidays, so the list is empty and the status says so.
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Jours fériés"));
    EXPECT_EQ(form->shownYear(), 2026);
    EXPECT_EQ(ui->listRows(), 0);
    EXPECT_EQ(status(), QString::fromUtf8("Aucun jour férié en 2026"));
    // Tab from the search box reaches the year, then the list; the bar's buttons follow.
    ui->edit("edtSearch")->setFocus();
    key(Qt::Key_Tab);
    EXPECT_EQ(ui->focusName(), "edtAnnee");
    key(Qt::Key_Tab);
    EXPECT_EQ(ui->focusName(), "DBGrid1") << "the entry panel is disabled until Ajouter or Modifier";
    // Return on the focused button triggers it as a click would.
    ui->button("btnProposer")->setFocus();
    key(Qt::Key_Return);
    // Computed apart from the window, to know the row count; the message's 12 must equal this
    // size.
    const std::vector<Holiday> proposal = HolidayProposal::forYear(2026);
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8("12 jour(s) férié(s) ajouté(s) pour 2026, dont 7 fête(s) religieuse(s) "
                                                              "à confirmer selon l'observation de la lune.")});
    ASSERT_EQ(ui->listRows(), int(proposal.size()));
    EXPECT_EQ(ui->cell(0, 1), QString::fromUtf8("Jour de l'An"));
    // Column 4 reads "Oui" for a confirmed holiday and "À confirmer" for an unconfirmed one; row 2
    // is a religious holiday.
    EXPECT_EQ(ui->cell(0, 4), "Oui");
    EXPECT_EQ(ui->cell(2, 3), "Religieux");
    EXPECT_EQ(ui->cell(2, 4), QString::fromUtf8("À confirmer"));
    EXPECT_EQ(status(), QString::fromUtf8("12 jour(s) férié(s) en 2026, dont 7 à confirmer"));

    goTo("Mawlid Ennabaoui");
    EXPECT_EQ(ui->text("edtLibelle"), "Mawlid Ennabaoui") << "the row moved to by key is loaded";
    // F10 starts a modification of the current row and puts focus on the date.
    key(Qt::Key_F10);
    EXPECT_EQ(ui->focusName(), "dtpDate");
    EXPECT_FALSE(ui->enabled("btnProposer")) << "no proposal while a holiday is being typed";
    auto* date = ui->child<QDateEdit>("dtpDate");
    // The proposal placed the Mawlid on 25 August 2026; Up on the day part takes it to the 26th.
    EXPECT_EQ(date->date(), QDate(2026, 8, 25));
    key(Qt::Key_Up);   // the day, the date's first part
    EXPECT_EQ(date->date(), QDate(2026, 8, 26));
    // Each Return moves focus one box along this fixed order of entry fields.
    for (const char* next : {"edtLibelle", "edtLibelleA", "cbType", "chkConfirme"}) {
        key(Qt::Key_Return);
        EXPECT_EQ(ui->focusName(), next);
    }
    key(Qt::Key_Space);
    EXPECT_TRUE(ui->child<QCheckBox>("chkConfirme")->isChecked());
    key(Qt::Key_Return);
    EXPECT_EQ(ui->focusName(), "btnSave");
    // Cleared so that only the save's own message is compared next.
    messages.clear();
    key(Qt::Key_Return);
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8("Jour férié sauvegardé avec succès")});
    EXPECT_TRUE(ui->enabled("btnProposer"));
    // Looked up by code because both the date and the confirmation changed; finding it under the
    // same code shows the save updated the row rather than adding one.
    const auto mawlid = stored("MAWLID/1448");
    ASSERT_TRUE(mawlid);
    EXPECT_EQ(mawlid->date, QDate(2026, 8, 26));
    EXPECT_TRUE(mawlid->confirmed);
    EXPECT_EQ(mawlid->label, "Mawlid Ennabaoui");
    EXPECT_EQ(ui->cell(ui->grid()->currentIndex().row(), 1), "Mawlid Ennabaoui") << "the saved holiday stays current";
    // The total stays at 12 while the count to confirm falls from 7 to 6: one row changed and none
    // was added.
    EXPECT_EQ(status(), QString::fromUtf8("12 jour(s) férié(s) en 2026, dont 6 à confirmer"));

    messages.clear();
    // A second proposal finds every proposed holiday already present, so it adds nothing and only
    // says so.
    ui->click("btnProposer");
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8("Les jours fériés proposés pour 2026 sont déjà tous dans la liste.")});
    EXPECT_EQ(ui->listRows(), int(proposal.size()));
}

TEST_F(HolidayWindow, EachYearItsOwnList) {
    // 2026 is filled first, so that switching to 2025 shows an empty list and proves the lists are
    // kept per year.
    ui->click("btnProposer");
    auto* year = ui->child<QSpinBox>("edtAnnee");
    // Changing the spin box alone reloads the list for that year; no other action is needed.
    year->setValue(2025);
    EXPECT_EQ(ui->listRows(), 0);
    EXPECT_EQ(status(), QString::fromUtf8("Aucun jour férié en 2025"));
    ui->click("btnProposer");
    EXPECT_EQ(ui->listRows(), int(HolidayProposal::forYear(2025).size()));
    // Going back to 2026 shows its proposed rows still there.
    year->setValue(2026);
    EXPECT_EQ(ui->listRows(), int(HolidayProposal::forYear(2026).size()));
    // The search keeps the holidays whose label holds the text.
    ui->edit("edtSearch")->setText(QString::fromUtf8("aïd"));
    EXPECT_EQ(ui->listRows(), 4);
    ui->edit("edtSearch")->setText(QString::fromUtf8("عيد"));
    EXPECT_EQ(ui->listRows(), 4 + 3);   // the Aïds, Labour, Independence and Revolution days
}

TEST_F(HolidayWindow, AHolidayAddedCheckedAndDeletedByHand) {
    // F11 starts a new holiday with focus on the date.
    key(Qt::Key_F11);
    EXPECT_EQ(ui->focusName(), "dtpDate");
    // Digits typed straight away replace the day, then the month and the year.
    WindowDriver::typeKeys(ui->focused(), "02042026");
    // "02042026" fills the day with 02, the month with 04 and the year with 2026.
    EXPECT_EQ(ui->child<QDateEdit>("dtpDate")->date(), QDate(2026, 4, 2));
    messages.clear();
    // F12 saves. An empty label is refused and focus is sent to the label box.
    key(Qt::Key_F12);
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8("Le libellé est obligatoire")});
    EXPECT_EQ(ui->focusName(), "edtLibelle");
    WindowDriver::typeKeys(ui->focused(), "Pont de printemps");
    messages.clear();
    key(Qt::Key_F12);
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8("Jour férié sauvegardé avec succès")});
    // A holiday entered by hand is saved as confirmed and not religious without either being set.
    ASSERT_EQ(store().on(QDate(2026, 4, 2)).size(), 1u);
    EXPECT_TRUE(store().on(QDate(2026, 4, 2))[0].confirmed);
    EXPECT_FALSE(store().on(QDate(2026, 4, 2))[0].religious);

    // The same again is refused, the entry kept for another try.
    key(Qt::Key_F11);
    ui->child<QDateEdit>("dtpDate")->setDate(QDate(2026, 4, 2));
    // The label differs from the saved one only in case, yet the save is refused as a duplicate of
    // that date.
    ui->edit("edtLibelle")->setText("PONT DE PRINTEMPS");
    messages.clear();
    key(Qt::Key_F12);
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8("Erreur lors de la sauvegarde: Le jour férié « PONT DE PRINTEMPS » "
                                                              "du 02/04/2026 existe déjà")});
    EXPECT_TRUE(ui->enabled("btnSave"));
    EXPECT_EQ(ui->text("edtLibelle"), "PONT DE PRINTEMPS");
    // Cancel leaves entry mode, which disables Save again.
    ui->click("btnCancel");
    EXPECT_FALSE(ui->enabled("btnSave"));

    goTo("Pont de printemps");
    // The queued No declines the deletion question, so F9 leaves the holiday in the store.
    messages.answerNext(false);
    key(Qt::Key_F9);
    EXPECT_EQ(messages.texts().last(), QString::fromUtf8("Supprimer le jour férié « Pont de printemps » du 02/04/2026 ?"));
    EXPECT_EQ(store().on(QDate(2026, 4, 2)).size(), 1u);
    messages.answerNext(true);
    // With a Yes queued, the only holiday of 2026 is deleted and the list empties.
    key(Qt::Key_F9);
    EXPECT_EQ(messages.texts().last(), QString::fromUtf8("Jour férié supprimé avec succès"));
    EXPECT_TRUE(store().on(QDate(2026, 4, 2)).empty());
    EXPECT_EQ(ui->listRows(), 0);
    messages.clear();
    // F10 with no row to edit asks for a selection instead of opening the entry.
    key(Qt::Key_F10);
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8("Veuillez sélectionner un jour férié")});
}

// Absence entry names the holiday of the date typed, in its status line, and its
// keyboard path stays as it was: no question, Enter from box to box.
TEST(HolidayInAbsenceEntry, TheStatusLineNamesTheHolidayOfTheDateTyped) {
    ScopedLocale locale{QLocale(QLocale::French, QLocale::France)};
    FakeMessageService messages;
    FakeWindowService windows;
    TestDatabase db;
    // Proposed straight through a store on the database connection before the data module opens,
    // so the absence window finds 2026's holidays from the start.
    HolidayStore(db.connection()).propose(2026);
    db.openDataModule();
    TFormABS form;
    WindowDriver::activate(&form);
    WindowDriver ui(&form);
    messages.clear();
    // Add opens an entry whose day, month and year boxes are typed below.
    ui.click("btnAdd");
    auto status = [&] { return form.findChild<QLabel*>("StatusBar1Panel0")->text(); };
    // 1 May is a confirmed holiday and is named plainly. 20 March is unconfirmed and gets "(à
    // confirmer)". 2 May is not a holiday. 31 February is no date; both of these leave the status
    // empty and raise no message.
    const struct {
        const char* day;
        const char* month;
        QString status;
    } cases[] = {
        {"1", "5", QString::fromUtf8("Jour férié : Fête du Travail")},
        {"20", "3", QString::fromUtf8("Jour férié : Aïd el-Fitr (1er jour) (à confirmer)")},
        {"2", "5", QString()},
        {"31", "2", QString()},
    };
    for (const auto& c : cases) {
        ui.edit("edtJour")->setFocus();
        // Selecting all lets the typed digits replace the previous case's value.
        ui.edit("edtJour")->selectAll();
        // The "\n" is an Enter, which moves focus on to the month box.
        WindowDriver::typeKeys(ui.focused(), QString::fromLatin1(c.day) + "\n");
        EXPECT_EQ(ui.focusName(), "edtMois");
        ui.edit("edtMois")->selectAll();
        WindowDriver::typeKeys(ui.focused(), QString::fromLatin1(c.month) + "\n");
        EXPECT_EQ(ui.focusName(), "edtAnnee");
        ui.edit("edtAnnee")->selectAll();
        WindowDriver::typeKeys(ui.focused(), "2026\n");
        EXPECT_EQ(ui.focusName(), "edtCodeNA");
        EXPECT_EQ(status(), c.status) << c.day << "/" << c.month;
    }
    // No message box appeared in any case, the impossible date included.
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    ui.click("btnCancel");
    // Cancelling the entry clears the holiday's name from the status line.
    EXPECT_EQ(status(), QString());
}

} // namespace
