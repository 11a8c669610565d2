/*
 * Drives the mission-order window through MissionFormDriver with keys, clicks and typed text. It
 * checks the list, the status panels, the fields and the rows a save writes. The clock is fixed at
 * 2026-04-12 14:30:05, so proposed numbers and creation times are predictable, and fake services
 * record the messages the form shows and the windows it opens. The form moves between consultation
 * and edition: F11 and F10 start an entry, F12 saves, and Escape or Annuler asks before leaving.
 * answerNext scripts the next reply. column and orderCount read the table directly.
 */
#include "MissionFixture.h"
#include "MissionFormDriver.h"
#include "dm/DM.h"
#include "support/FakeMessageService.h"
#include "support/FakeWindowService.h"
#include "support/ScopedOverrides.h"
#include <QLabel>

namespace {

// The same day as the fixture's 2026/4/12/001, so one order already exists today.
const QDate kToday(2026, 4, 12);

class MissionFormTest : public ::testing::Test {
protected:
    MissionFormTest() {
        MissionFixture::fill(db);
        db.openDataModule();
    }

    // name is pasted into the SQL as given and the number is bound as :N; an empty column comes
    // back as a null QVariant.
    static QVariant column(const QString& number, const QString& name) {
        return SqlQuery::scalar(DataModule1->FDConnection1, "SELECT " + name + " FROM MISSION_ORDERS WHERE N_MISSION = :N",
                                {{"N", number}});
    }
    // Counts all rows whatever the form's search shows.
    static int orderCount() { return SqlQuery::scalar(DataModule1->FDConnection1, "SELECT COUNT(*) FROM MISSION_ORDERS").toInt(); }

    // A new order typed from the keyboard, the end date left unticked.
    static void typeNewOrder(const MissionFormDriver& ui, const QString& matricule, const QString& place) {
        // Focus is checked with EXPECT, so a wrong focus is reported while the typing still goes
        // into the named field.
        ui.key(Qt::Key_F11);
        EXPECT_EQ(ui.focusName(), "edtMatricule");
        ui.type("edtMatricule", matricule);
        ui.key(Qt::Key_Return);
        EXPECT_EQ(ui.focusName(), "edtLieu");
        ui.type("edtLieu", place);
    }

    // Declared before the form is built so that the form's creation date and number proposal read
    // this time.
    ScopedClock clock{QDateTime(kToday, QTime(14, 30, 5))};
    FakeMessageService messages;
    FakeWindowService windows;
    TestDatabase db;
};

TEST_F(MissionFormTest, OpensInConsultationOnTheListOrderedByNumberAsText) {
    MissionFormDriver ui;
    EXPECT_EQ(ui.form->windowTitle(), "Gestion des Missions - Saisie Rapide");
    EXPECT_EQ(ui.child<QLabel>("pnlTitle")->text(), "Gestion des Missions");
    // Sorted as text, so 2026/10/... comes before 2026/4/..., '1' sorting before '4'.
    EXPECT_EQ(ui.numbers(), (QStringList{"2026/10/1/001", "2026/4/12/001", "2026/4/20/001"}));
    QStringList titles;
    for (int c = 0; c < ui.grid()->model()->columnCount(); ++c) titles << ui.grid()->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"N° Mission", "Matricule", "Date Création", "Date Début", "Date Fin", "Lieu", "Moyens"}));
    // One order already created today.
    EXPECT_EQ(ui.text("edtNumMission"), "2026/4/12/002");
    EXPECT_EQ(ui.created()->dateTime(), QDateTime(kToday, QTime(14, 30, 5)));
    EXPECT_EQ(ui.startDate()->date(), kToday);
    EXPECT_EQ(ui.endDate()->date(), kToday);
    // The end date shows today but stays unticked, so a save without ticking stores DATE_FN as
    // null.
    EXPECT_FALSE(ui.endDate()->isChecked());
    EXPECT_EQ(ui.startTime()->time(), QTime(8, 0));
    EXPECT_EQ(ui.endTime()->time(), QTime(17, 0));
    EXPECT_EQ((QStringList{ui.status(0), ui.status(1), ui.status(2)}),
              (QStringList{"Total: 3 missions", "Position: 1 / 3", "Mode: Consultation"}));

    // In consultation every entry control is off; only the list, the search and the command
    // buttons respond.
    for (const char* name : {"edtMatricule", "btnMatricule", "dtpDateDebut", "dtpDateFin", "edtLieu", "mmoObjet", "mmoMoyens",
                             "dtpHeureDebut", "dtpHeureFin", "btnSave", "btnCancel", "dtpDateCreation"})
        EXPECT_FALSE(ui.enabled(name)) << name;
    for (const char* name : {"btnAdd", "btnEdit", "btnDelete", "edtSearch", "btnRefresh", "btnPrint", "Button1", "btnClose", "DBGrid1"})
        EXPECT_TRUE(ui.enabled(name)) << name;
    EXPECT_TRUE(ui.edit("edtNumMission")->isReadOnly());

    // Nine buttons, Fermer at the right end; the second print button says what it opens.
    QStringList captions;
    for (QPushButton* b : ui.child("pnlButtons")->findChildren<QPushButton*>()) captions << b->text();
    QStringList bar;
    for (const char* name : {"btnAdd", "btnEdit", "btnDelete", "btnSave", "btnCancel", "btnRefresh", "btnPrint", "Button1", "btnClose"}) {
        EXPECT_TRUE(ui.button(name)->isVisible()) << name;
        bar << ui.button(name)->text();
    }
    EXPECT_EQ(bar, (QStringList{"Ajouter (F11)", "Modifier (F10)", "Supprimer (F9)", "Sauvegarder (F12)", "Annuler", "Rafraichir",
                                "Impression Mission", "Rapports de missions…", "Fermer"}));
    // Compares only the horizontal positions of these two buttons.
    EXPECT_LT(ui.button("Button1")->x(), ui.button("btnClose")->x());
    EXPECT_TRUE(messages.texts().isEmpty()) << qPrintable(messages.texts().join('|'));
}

TEST_F(MissionFormTest, EveryInputHasItsCaptionAndTabNeverStops) {
    MissionFormDriver ui;
    const std::pair<const char*, const char*> captions[] = {
        {"edtNumMission", "N_MISSION :"},       {"edtMatricule", "MATRICULE :"},        {"dtpDateCreation", "DATE_CREATION :"},
        {"dtpDateDebut", "DATE_DÉBUT :"},       {"dtpDateFin", "DATE_FIN :"},           {"edtLieu", "LIEU_MISSION :"},
        {"mmoObjet", "OBJET_MISSION :"},        {"mmoMoyens", "MOYENS_DISPOSITION :"}, {"dtpHeureDebut", "HEURE_DB :"},
        {"dtpHeureFin", "HEURE_FN :"},          {"edtSearch", "Rechercher :"},
    };
    for (const auto& [control, caption] : captions) {
        QLabel* found = nullptr;
        // The label is found through its buddy rather than by position, so the check does not
        // depend on the layout.
        for (QLabel* l : ui.form->findChildren<QLabel*>())
            if (l->buddy() == ui.child(control)) found = l;
        ASSERT_NE(found, nullptr) << control;
        EXPECT_EQ(found->text(), QString::fromUtf8(caption)) << control;
    }
    // In entry mode Tab goes from the matricule on, through the memos and the pickers (a
    // date picker takes a Tab per section), round the whole window and back.
    ui.key(Qt::Key_F11);
    QStringList visited{ui.focusName()};
    // 80 presses bound the walk in case focus never returns to the start. A date picker keeps the
    // same name over its sections, so only changes of name are recorded.
    for (int i = 0; i < 80; ++i) {
        ui.key(Qt::Key_Tab);
        if (ui.focusName() == visited.first()) break;
        if (ui.focusName() != visited.last()) visited << ui.focusName();
    }
    EXPECT_EQ(ui.focusName(), "edtMatricule") << qPrintable(visited.join(' '));
    // The end date's picker is skipped while its box is unticked.
    EXPECT_EQ(visited.mid(0, 8), (QStringList{"edtMatricule", "btnMatricule", "edtLieu", "mmoObjet", "mmoMoyens", "dtpDateDebut",
                                              "chkDateFin", "dtpHeureDebut"}));
    for (const char* name : {"dtpHeureDebut", "chkHeureFin", "DBGrid1", "btnSave", "btnCancel", "btnPrint", "Button1", "btnClose"})
        EXPECT_TRUE(visited.contains(name)) << name;
    EXPECT_EQ(ui.memo("mmoObjet")->toPlainText(), "");   // Tab typed nothing
}

TEST_F(MissionFormTest, AddsAnOrderWithoutEndDateThenStartsAfresh) {
    MissionFormDriver ui;
    typeNewOrder(ui, "1001", "Béjaïa");
    EXPECT_EQ(ui.status(2), "Mode: Edition");
    EXPECT_EQ(ui.text("edtNumMission"), "2026/4/12/002");
    ui.typeMemo("mmoObjet", "Réunion\nBilan");
    ui.typeMemo("mmoMoyens", "Véhicule de service");
    ui.key(Qt::Key_F12);
    EXPECT_EQ(messages.texts(), QStringList{"Mission ajoutée avec succès!"});

    EXPECT_EQ(column("2026/4/12/002", "MATRICULE_SA").toString(), "1001");
    EXPECT_EQ(column("2026/4/12/002", "LIEU_MISSION").toString(), "Béjaïa");
    // The typed line break is stored unchanged.
    EXPECT_EQ(column("2026/4/12/002", "OBJET_MISSION").toString(), "Réunion\nBilan");
    EXPECT_EQ(column("2026/4/12/002", "MOYENS_DISPOSTION").toString(), "Véhicule de service");
    // The creation stamp is the fixed clock to the second, the start date is the start day at
    // midnight, and the hours are on the 1899-12-30 base date.
    EXPECT_EQ(column("2026/4/12/002", "DATE_CREATION").toString(), "2026-04-12 14:30:05");
    EXPECT_EQ(column("2026/4/12/002", "DATE_DB").toString(), "2026-04-12 00:00:00");
    EXPECT_TRUE(column("2026/4/12/002", "DATE_FN").isNull());
    EXPECT_EQ(column("2026/4/12/002", "HEURE_DB").toString(), "1899-12-30 08:00:00");
    EXPECT_EQ(column("2026/4/12/002", "HEURE_FN").toString(), "1899-12-30 17:00:00");

    // Consultation again, the fields reset and the next number proposed.
    EXPECT_EQ(ui.status(2), "Mode: Consultation");
    EXPECT_EQ(ui.status(0), "Total: 4 missions");
    EXPECT_EQ(ui.text("edtMatricule"), "");
    EXPECT_EQ(ui.text("edtLieu"), "");
    EXPECT_EQ(ui.text("edtNumMission"), "2026/4/12/003");
    // No order is loaded after an addition until a row is clicked.
    EXPECT_TRUE(ui.form->currentMissionNum().isEmpty());

    // Listed with an empty end date; loading it leaves the end date unticked.
    const int row = int(ui.numbers().indexOf("2026/4/12/002"));
    ASSERT_GE(row, 0);
    // Column 4 is Date Fin, empty for a null DATE_FN.
    EXPECT_EQ(ui.cell(row, 4), "");
    // Ticking first proves that loading a row with a null end date unticks the box rather than
    // leaving it as it was.
    ui.endDate()->setChecked(true);
    ui.clickRow("2026/4/12/002");
    EXPECT_EQ(ui.form->currentMissionNum(), "2026/4/12/002");
    EXPECT_FALSE(ui.endDate()->isChecked());
    EXPECT_EQ(ui.memo("mmoObjet")->toPlainText(), "Réunion\nBilan");
}

TEST_F(MissionFormTest, LoadsTheClickedOrderIntoTheFields) {
    MissionFormDriver ui;
    ui.clickRow("2026/4/12/001");
    // Position counts from 1 in list order, where 2026/4/12/001 is second of three.
    EXPECT_EQ(ui.status(1), "Position: 2 / 3");
    EXPECT_EQ(ui.text("edtNumMission"), "2026/4/12/001");
    EXPECT_EQ(ui.text("edtMatricule"), "1001");
    EXPECT_EQ(ui.text("edtLieu"), "Oran");
    EXPECT_EQ(ui.memo("mmoObjet")->toPlainText(), "Audit");
    EXPECT_EQ(ui.memo("mmoMoyens")->toPlainText(), "Train");
    // The creation time comes from the row (09:00), not from the clock.
    EXPECT_EQ(ui.created()->dateTime(), QDateTime(kToday, QTime(9, 0)));
    EXPECT_EQ(ui.startDate()->date(), kToday);
    EXPECT_TRUE(ui.endDate()->isChecked());
    EXPECT_EQ(ui.endDate()->date(), QDate(2026, 4, 14));
    // Loading is no change of the user's: no period message.
    EXPECT_TRUE(messages.texts().isEmpty()) << qPrintable(messages.texts().join('|'));
}

TEST_F(MissionFormTest, TheKeyboardLoadsAnOrderFromTheListForModifier) {
    MissionFormDriver ui;
    ui.grid()->setFocus();
    // Down moves to the second row; Space and Return must keep that same order loaded.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Space, Qt::Key_Return}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        ui.key(key);
        EXPECT_EQ(ui.form->currentMissionNum(), "2026/4/12/001");
        EXPECT_EQ(ui.text("edtLieu"), "Oran");
    }
    // An order is loaded, so F10 enters edition without a warning and keeps the order's number.
    ui.key(Qt::Key_F10);
    EXPECT_TRUE(messages.texts().isEmpty()) << qPrintable(messages.texts().join('|'));
    EXPECT_EQ(ui.status(2), "Mode: Edition");
    EXPECT_EQ(ui.text("edtNumMission"), "2026/4/12/001");
}

// Clicking inside a date or time part and typing digits must overwrite that whole part, for each
// kind of part the form's pickers use.
TEST_F(MissionFormTest, DigitsTypedAfterAClickReplaceThePartUnderThePointer) {
    MissionFormDriver ui;
    ui.key(Qt::Key_F11);
    ui.endDate()->setChecked(true);
    ui.endTime()->setChecked(true);
    using S = QDateTimeEdit::Section;
    const struct {
        QDateTimeEdit* box;
        S section;
        const char* digits;
    } cases[] = {{ui.startDate(), S::DaySection, "15"},          {ui.startDate(), S::MonthSection, "06"},
                 {ui.startDate(), S::YearSection, "2027"},       {ui.endDate()->editor(), S::DaySection, "20"},
                 {ui.startTime(), S::HourSection, "09"},         {ui.startTime(), S::MinuteSection, "30"},
                 {ui.endTime()->editor(), S::MinuteSection, "45"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString() + " " + c.digits);
        // A click between the part's first two characters, as a hand puts it.
        auto* line = c.box->findChild<QLineEdit*>();
        c.box->setSelectedSection(c.section);
        // The cursor index just after the part's first character.
        const int second = line->selectionStart() + 1;
        line->deselect();
        QPoint inside(0, line->height() / 2);
        while (inside.x() < line->width() && line->cursorPositionAt(inside) < second) inside.rx()++;
        ASSERT_EQ(line->cursorPositionAt(inside), second);
        QTest::mouseClick(line, Qt::LeftButton, {}, inside);
        // Focus must be on the picker itself, not only on its inner line edit.
        ASSERT_EQ(QApplication::focusWidget(), c.box);
        QTest::keyClicks(c.box, c.digits);
        // Compared as numbers, so "06" matches however the month is displayed.
        EXPECT_EQ(c.box->sectionText(c.section).toInt(), QString::fromLatin1(c.digits).toInt());
    }
}

TEST_F(MissionFormTest, ValidationStopsAtTheFirstFailureWithItsControlFocused) {
    MissionFormDriver ui;
    ui.key(Qt::Key_F11);
    const struct {
        QString matricule, place;
        QDate end;
        QTime start, stop;
        const char* message;
        const char* focus;
    } cases[] = {
        {" ", "", kToday.addDays(-1), QTime(8, 0), QTime(17, 0), "Veuillez saisir le matricule", "edtMatricule"},
        {"1001", "  ", kToday, QTime(8, 0), QTime(17, 0), "Veuillez saisir le lieu de mission", "edtLieu"},
        {"1001", "Oran", kToday, QTime(23, 30), QTime(0, 30), "L'heure de début doit être antérieure à l'heure de fin", "dtpHeureDebut"},
    };
    for (const auto& c : cases) {
        ui.type("edtMatricule", c.matricule);
        ui.type("edtLieu", c.place);
        {
            // Set as stored values, past the pickers' own rules.
            QSignalBlocker a(ui.endDate()->editor()), b(ui.startTime()), d(ui.endTime()->editor());
            ui.endDate()->setDate(c.end);
            ui.startTime()->setTime(c.start);
            ui.endTime()->setTime(c.stop);
        }
        // Cleared per case so that each save's single message is compared alone.
        messages.clear();
        ui.key(Qt::Key_F12);
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(ui.focusName(), c.focus);
        EXPECT_EQ(ui.status(2), "Mode: Edition");
        EXPECT_EQ(ui.text("edtMatricule"), c.matricule);   // typed values stay
    }
    // None of the refused saves wrote a row.
    EXPECT_EQ(orderCount(), 3);
}

TEST_F(MissionFormTest, ThePickersKeepThePeriodConsistent) {
    MissionFormDriver ui;
    ui.key(Qt::Key_F11);
    // End date set before the start: message, and the end moves to the start.
    ui.startDate()->setDate(QDate(2026, 4, 15));
    EXPECT_EQ(messages.texts(), QStringList{"La date de fin ne peut pas être antérieure"});
    EXPECT_EQ(ui.endDate()->date(), QDate(2026, 4, 15));
    messages.clear();
    // An end date before the start is refused and put back to the start.
    ui.endDate()->setDate(QDate(2026, 4, 10));
    EXPECT_EQ(messages.texts(), QStringList{"La date de fin ne peut pas être antérieure"});
    EXPECT_EQ(ui.endDate()->date(), QDate(2026, 4, 15));

    // One day: 18:00 moves the end to 19:00, without a message.
    messages.clear();
    ui.startTime()->setTime(QTime(18, 0));
    EXPECT_EQ(ui.endTime()->time(), QTime(19, 0));
    // 23:30 gives 00:30, which the save refuses.
    ui.startTime()->setTime(QTime(23, 30));
    EXPECT_EQ(ui.endTime()->time(), QTime(0, 30));
    EXPECT_TRUE(messages.texts().isEmpty());
    ui.type("edtMatricule", "1001");
    ui.type("edtLieu", "Oran");
    // On the same day, the save refuses an end hour before the start hour.
    ui.key(Qt::Key_F12);
    EXPECT_EQ(messages.texts(), QStringList{"L'heure de début doit être antérieure à l'heure de fin"});
    EXPECT_EQ(orderCount(), 3);

    // Over several days the times are free.
    messages.clear();
    // Once the end date is a later day, an end time earlier than the start stays as set.
    ui.endDate()->setDate(QDate(2026, 4, 16));
    ui.endTime()->setTime(QTime(7, 0));
    EXPECT_EQ(ui.endTime()->time(), QTime(7, 0));
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(MissionFormTest, AjouterKeepsTheLoadedOrderAsAModel) {
    MissionFormDriver ui;
    ui.clickRow("2026/4/12/001");
    ui.key(Qt::Key_F11);
    // The fields of the loaded order are kept, but the number is the next one for today.
    EXPECT_EQ(ui.text("edtNumMission"), "2026/4/12/002");
    EXPECT_EQ(ui.text("edtMatricule"), "1001");
    EXPECT_EQ(ui.text("edtLieu"), "Oran");
    EXPECT_EQ(ui.memo("mmoObjet")->toPlainText(), "Audit");
    EXPECT_EQ(ui.created()->dateTime(), QDateTime(kToday, QTime(9, 0)));
    EXPECT_EQ(ui.endDate()->date(), QDate(2026, 4, 14));
    ui.key(Qt::Key_F12);
    EXPECT_EQ(messages.texts(), QStringList{"Mission ajoutée avec succès!"});
    EXPECT_EQ(orderCount(), 4);
    EXPECT_EQ(column("2026/4/12/001", "LIEU_MISSION").toString(), "Oran");   // the model is untouched
    // The copy keeps the model's creation time, 09:00, not the clock's 14:30:05.
    EXPECT_EQ(column("2026/4/12/002", "DATE_CREATION").toString(), "2026-04-12 09:00:00");
    EXPECT_EQ(column("2026/4/12/002", "DATE_FN").toString(), "2026-04-14 00:00:00");
    EXPECT_EQ(ui.text("edtNumMission"), "2026/4/12/003");
}

TEST_F(MissionFormTest, ACopyFromAnotherDayNeverMakesTheNextProposalCollide) {
    MissionFormDriver ui;
    ui.clickRow("2026/10/1/001");   // created on another day
    ui.key(Qt::Key_F11);
    // The model is dated 2026-10-01, yet the number is built from today's date.
    EXPECT_EQ(ui.text("edtNumMission"), "2026/4/12/002");
    ui.key(Qt::Key_F12);
    // It does not count among today's orders, but its number is taken.
    EXPECT_EQ(ui.text("edtNumMission"), "2026/4/12/003");
    typeNewOrder(ui, "1002", "Tlemcen");
    ui.key(Qt::Key_F12);
    EXPECT_EQ(messages.texts(), (QStringList{"Mission ajoutée avec succès!", "Mission ajoutée avec succès!"}));
    EXPECT_EQ(column("2026/4/12/003", "LIEU_MISSION").toString(), "Tlemcen");
}

TEST_F(MissionFormTest, ModifierWritesTheLoadedOrderUnderItsOwnNumber) {
    MissionFormDriver ui;
    // Nothing is loaded yet, so F10 only warns and the mode stays unchanged.
    ui.key(Qt::Key_F10);
    EXPECT_EQ(messages.texts(), QStringList{"Sélectionnez une mission à modifier"});
    EXPECT_EQ(ui.status(2), "Mode: Consultation");

    messages.clear();
    ui.clickRow("2026/4/12/001");
    ui.key(Qt::Key_F10);
    EXPECT_EQ(ui.status(2), "Mode: Edition");
    ui.type("edtLieu", "Oran (Es Senia)");
    ui.endDate()->setChecked(false);
    // The list's cursor moving meanwhile changes nothing of what is written.
    ui.grid()->dataset()->first();
    ui.key(Qt::Key_F12);
    EXPECT_EQ(messages.texts(), QStringList{"Mission modifiée avec succès!"});
    EXPECT_EQ(column("2026/4/12/001", "LIEU_MISSION").toString(), "Oran (Es Senia)");
    EXPECT_TRUE(column("2026/4/12/001", "DATE_FN").isNull());
    // The row the cursor moved to is left untouched.
    EXPECT_EQ(column("2026/10/1/001", "LIEU_MISSION").toString(), "Alger [Centre]");
    EXPECT_EQ(orderCount(), 3);
}

TEST_F(MissionFormTest, AModificationSavedAfterRafraichirIsRefusedAndWritesNothing) {
    MissionFormDriver ui;
    ui.clickRow("2026/4/12/001");
    ui.key(Qt::Key_F10);
    ui.click("btnRefresh");
    EXPECT_EQ(ui.status(2), "Mode: Edition");
    // Rafraichir keeps edition mode but drops the loaded order, so the save that follows must
    // fail.
    EXPECT_TRUE(ui.form->currentMissionNum().isEmpty());
    ui.type("edtMatricule", "1002");
    ui.type("edtLieu", "Annaba");
    ui.key(Qt::Key_F12);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.last().startsWith("Erreur lors de la sauvegarde: ")) << qPrintable(messages.last());
    EXPECT_EQ(ui.status(2), "Mode: Edition");
    EXPECT_EQ(ui.text("edtLieu"), "Annaba");
    EXPECT_EQ(orderCount(), 3);
    // No row took the typed place.
    for (const char* n : {"2026/4/12/001", "2026/10/1/001", "2026/4/20/001"})
        EXPECT_NE(column(n, "LIEU_MISSION").toString(), "Annaba") << n;

    // A new order after Rafraichir is still created.
    messages.clear();
    // Yes to the Annuler question leaves that entry. A new entry's fields then survive Rafraichir
    // and are saved as an addition.
    messages.answerNext(true);
    ui.key(Qt::Key_Escape);
    typeNewOrder(ui, "1002", "Annaba");
    ui.click("btnRefresh");
    ui.type("edtMatricule", "1002");
    ui.type("edtLieu", "Annaba");
    ui.key(Qt::Key_F12);
    EXPECT_EQ(messages.texts().last(), "Mission ajoutée avec succès!");
    EXPECT_EQ(orderCount(), 4);
}

TEST_F(MissionFormTest, SupprimerAsksThenDeletes) {
    MissionFormDriver ui;
    // With no order loaded, F9 only warns.
    ui.key(Qt::Key_F9);
    EXPECT_EQ(messages.texts(), QStringList{"Veuillez sélectionner une mission à supprimer"});

    ui.clickRow("2026/4/20/001");
    messages.clear();
    // A no keeps the row; the question names the order's number.
    messages.answerNext(false);
    ui.key(Qt::Key_F9);
    EXPECT_EQ(messages.texts(), QStringList{"Supprimer la mission 2026/4/20/001?"});
    EXPECT_EQ(orderCount(), 3);

    messages.clear();
    messages.answerNext(true);
    ui.key(Qt::Key_F9);
    EXPECT_EQ(messages.texts(), (QStringList{"Supprimer la mission 2026/4/20/001?", "Mission supprimée avec succès!"}));
    EXPECT_EQ(orderCount(), 2);
    EXPECT_EQ(ui.numbers(), (QStringList{"2026/10/1/001", "2026/4/12/001"}));
    EXPECT_EQ(ui.status(0), "Total: 2 missions");
    // After deletion no order is loaded and the fields are cleared.
    EXPECT_TRUE(ui.form->currentMissionNum().isEmpty());
    EXPECT_EQ(ui.text("edtLieu"), "");

}

TEST_F(MissionFormTest, AnnulerAsksBeforeDroppingTheEntry) {
    MissionFormDriver ui;
    typeNewOrder(ui, "1001", "Oran");
    // A no keeps edition mode and the typed text.
    messages.answerNext(false);
    ui.key(Qt::Key_Escape);
    EXPECT_EQ(messages.texts(), QStringList{"Annuler les modifications?"});
    EXPECT_EQ(ui.status(2), "Mode: Edition");
    EXPECT_EQ(ui.text("edtLieu"), "Oran");

    messages.answerNext(true);
    ui.click("btnCancel");
    EXPECT_EQ(ui.status(2), "Mode: Consultation");
    EXPECT_EQ(ui.text("edtLieu"), "");
    // Nothing was saved, so the same number is proposed again.
    EXPECT_EQ(ui.text("edtNumMission"), "2026/4/12/002");
    EXPECT_EQ(orderCount(), 3);
    EXPECT_TRUE(ui.form->isVisible());   // Escape never closes the window
}

TEST_F(MissionFormTest, FunctionKeysAndEscapeWorkOnlyInTheirMode) {
    MissionFormDriver ui;
    // Consultation: F12 and Escape do nothing (an unscripted question would fail the test).
    ui.key(Qt::Key_F12);
    ui.key(Qt::Key_Escape);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_TRUE(ui.form->isVisible());

    ui.clickRow("2026/4/12/001");
    ui.key(Qt::Key_F10);
    ASSERT_EQ(ui.status(2), "Mode: Edition");
    // Entry: F9, F10 and F11 do nothing, nor does a click in the list.
    for (Qt::Key k : {Qt::Key_F9, Qt::Key_F10, Qt::Key_F11}) ui.key(k);
    ui.clickRow("2026/4/20/001");
    EXPECT_EQ(ui.form->currentMissionNum(), "2026/4/12/001");
    EXPECT_EQ(ui.text("edtLieu"), "Oran");
    EXPECT_TRUE(messages.texts().isEmpty());
    // Search is off during an entry as well.
    EXPECT_FALSE(ui.enabled("edtSearch"));

    // F11 from the list itself starts an entry once.
    messages.answerNext(true);
    ui.key(Qt::Key_Escape);
    ui.grid()->setFocus();
    ui.key(Qt::Key_F11);
    EXPECT_EQ(ui.status(2), "Mode: Edition");
    EXPECT_EQ(ui.text("edtNumMission"), "2026/4/12/002");
}

TEST_F(MissionFormTest, SearchesNumberMatriculeAndPlaceWhateverTheTextHolds) {
    MissionFormDriver ui;
    const struct {
        const char* text;
        QStringList listed;
    } cases[] = {
        {"Oran", {"2026/4/12/001", "2026/4/20/001"}},
        {"d'Oran", {"2026/4/20/001"}},
        {"[Centre]", {"2026/10/1/001"}},
        {"50%", {"2026/4/20/001"}},
        {"2026/4/", {"2026/4/12/001", "2026/4/20/001"}},
        {"9999", {"2026/4/20/001"}},
        {"   ", {"2026/10/1/001", "2026/4/12/001", "2026/4/20/001"}},
        {"", {"2026/10/1/001", "2026/4/12/001", "2026/4/20/001"}},
    };
    for (const auto& c : cases) {
        ui.edit("edtSearch")->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(ui.numbers(), c.listed) << c.text;
        // The total follows the filtered rows, not the table.
        EXPECT_EQ(ui.status(0), QStringLiteral("Total: %1 missions").arg(c.listed.size())) << c.text;
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << qPrintable(messages.texts().join('|'));
}

TEST_F(MissionFormTest, AModificationOutsideTheSearchIsWrittenAndTheSearchStays) {
    MissionFormDriver ui;
    ui.edit("edtSearch")->setText("Oran");
    ui.clickRow("2026/4/12/001");
    ui.key(Qt::Key_F10);
    ui.type("edtLieu", "Mostaganem");
    ui.key(Qt::Key_F12);
    EXPECT_EQ(messages.texts(), QStringList{"Mission modifiée avec succès!"});
    EXPECT_EQ(column("2026/4/12/001", "LIEU_MISSION").toString(), "Mostaganem");
    // The Oran filter is applied again after the save, so the changed order drops out of the list.
    EXPECT_EQ(ui.numbers(), QStringList{"2026/4/20/001"});
}

TEST_F(MissionFormTest, TheMatriculeButtonOpensTheEmployeeRegisterAndTheSecondPrintButtonTheReportBrowser) {
    MissionFormDriver ui;
    ui.key(Qt::Key_F11);
    ui.click("btnMatricule");
    // Windows are recorded by their class name.
    EXPECT_EQ(windows.shown(), QStringList{"TFormSLARIE"});
    EXPECT_EQ(ui.text("edtMatricule"), "");   // nothing is copied back
    ui.click("Button1");
    EXPECT_EQ(windows.shown(), (QStringList{"TFormSLARIE", "TFormReportBrowser"}));
}

TEST_F(MissionFormTest, FermerHidesTheWindowWithItsEntry) {
    MissionFormDriver ui;
    typeNewOrder(ui, "1001", "Skikda");
    // Fermer only hides the form, so showing it again finds the same mode and typed fields.
    ui.click("btnClose");
    EXPECT_FALSE(ui.form->isVisible());
    ui.form->show();
    EXPECT_EQ(ui.status(2), "Mode: Edition");
    EXPECT_EQ(ui.text("edtMatricule"), "1001");
    EXPECT_EQ(ui.text("edtLieu"), "Skikda");
    EXPECT_TRUE(ui.enabled("btnSave"));
}

TEST(MissionFormWithoutDatabase, OpensEmptyWithoutAnError) {
    FakeMessageService messages;
    TestDatabase db;
    // The file is removed before the data module opens, so there is no database to read.
    QFile::remove(db.path());
    db.openDataModule();   // reports the missing file once
    // Cleared so that only messages from building the form are counted.
    messages.clear();
    TFormMISSION form;
    // An empty list with a zero total, shown without any error.
    EXPECT_EQ(form.statusPanelText(0), "Total: 0 missions");
    EXPECT_TRUE(messages.texts().isEmpty()) << qPrintable(messages.texts().join('|'));
}

} // namespace
