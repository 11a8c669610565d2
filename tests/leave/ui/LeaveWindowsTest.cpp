/*
 * Checks the leave features in the windows: the balance in the absence entry's status panel, the
 * register's balance label and its F8 history window, and the leave settings window. The fixture
 * fills the absence company, sets 1001's entry date to 1 July 2025 and gives it an Arabic last
 * name, then opens the data module. With the clock at 31 August 2025, the balance is two months at
 * 2.5 days, 5 days. Leave is counted only after countPaidLeave saves CP as the leave nature.
 * FakeMessageService and FakeWindowService capture the messages shown and the modal windows
 * opened.
 */
#include "absences/AbsenceFixture.h"
#include "absences/ui/AbsenceFormDriver.h"
#include "data/Regional.h"
#include "data/SqlQuery.h"
#include "dm/DM.h"
#include "employees/ui/USLALRIE.h"
#include "leave/LeaveSettingsStore.h"
#include "leave/ui/UConges.h"
#include "leave/ui/UHistorique.h"
#include "support/FakeMessageService.h"
#include "support/FakeWindowService.h"
#include "support/ScopedOverrides.h"
#include "support/TestEngines.h"
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>

namespace {

const QDate kToday(2025, 8, 31);

// The absence fixture's company, 1001 employed since 1 July 2025: two months earned by
// the day the tests run, 5 days; the paid leave of March is before its first period.
class LeaveWindowsTest : public ::testing::Test {
protected:
    LeaveWindowsTest() {
        AbsenceFixture::fill(db);
        db.exec("UPDATE SALARIES SET DATE_ENTREE = '2025-07-01 00:00:00', NOM_A = 'دوبون' WHERE MATRICULE = '1001'");
        db.openDataModule();
    }
    void countPaidLeave() {
        LeaveSettings s;
        s.natures = {"CP"};
        // CP becomes the only leave nature; the rate and first month keep their defaults.
        LeaveSettingsStore(DataModule1->FDConnection1).save(s);
    }
    // Panel 1 of the absence form's status bar carries the leave balance text.
    QString leavePanel(const AbsenceFormDriver& ui) const { return ui.form->statusPanelText(1); }

    // Fixed time on kToday, inside the 2025-2026 period.
    ScopedClock clock{QDateTime(kToday, QTime(10, 0))};
    FakeMessageService messages;
    FakeWindowService windows;
    TestDatabase db;
};

TESTS_ON_BOTH_ENGINES(LeaveWindowsTest);

TEST_F(LeaveWindowsTest, AbsenceEntryTellsTheBalanceAndWarnsBelowZeroWithoutRefusing) {
    countPaidLeave();
    AbsenceFormDriver ui;
    ui.key(Qt::Key_F11);
    // Matricule, then day 15; the month and year are replaced below, giving 15 August 2025.
    ui.type("1001\n15\n");
    ui.edit("edtMois")->selectAll();
    ui.type("8\n");
    ui.edit("edtAnnee")->selectAll();
    ui.type("2025\nMAL\n");
    // MAL is not a leave nature, so no balance is shown.
    EXPECT_EQ(leavePanel(ui), "") << "a nature that is not annual leave";
    ui.edit("edtCodeNA")->setFocus();
    ui.edit("edtCodeNA")->selectAll();
    // Lowercase "cp" is matched to CP.
    ui.type("cp\n");
    EXPECT_EQ(leavePanel(ui), "Congé annuel de 1001 : solde 5 jours");
    ui.type("6");
    // 5 - 6 = -1: the panel warns, and focus stays on the amount, ready to save.
    EXPECT_EQ(leavePanel(ui), "⚠️ Congé annuel de 1001 : solde 5 jours ; après cette absence : -1 jour (solde négatif)");
    EXPECT_EQ(ui.focusName(), "edtABS");
    ui.key(Qt::Key_F12);
    // The save goes through and its message adds the negative balance.
    EXPECT_EQ(messages.last(), "Absence sauvegardée avec succès\n⚠️ Le solde de congé annuel de 1001 est maintenant de -1 jour.");
    EXPECT_EQ(SqlQuery::scalar(DataModule1->FDConnection1,
                               "SELECT ABS FROM ABSSENCES WHERE MATRICULE_SA = '1001' AND [DATE] = '2025-08-15 00:00:00'").toDouble(), 6);
    // The absence loaded again counts once: its own amount is not taken twice.
    ui.clickRow(ui.rowOf("1001", Regional::shortDate(QDate(2025, 8, 15))));
    EXPECT_EQ(leavePanel(ui), "⚠️ Congé annuel de 1001 : solde -1 jour (solde négatif)");
}

TEST_F(LeaveWindowsTest, WithoutLeaveSettingsAbsenceEntryAndTheRegisterShowWhatTheyAlwaysShowed) {
    AbsenceFormDriver ui;
    ui.enterAbsence("1001", "15", "8", "2025", "CP", "6");
    // With no settings saved, the save message carries no balance, the panel stays empty and
    // lblSoldeConges stays hidden.
    EXPECT_EQ(messages.last(), "Absence sauvegardée avec succès");
    EXPECT_EQ(leavePanel(ui), "");
    TFormSLARIE reg;
    WindowDriver r(&reg);
    WindowDriver::activate(&reg);
    r.clickRow(0);
    EXPECT_FALSE(r.child<QLabel>("lblSoldeConges")->isVisible());
}

TEST_F(LeaveWindowsTest, TheRegisterShowsTheBalanceAndOpensTheHistoryByItsKey) {
    countPaidLeave();
    // 1.5 days taken in August: 5 - 1.5 = 3.5.
    AbsenceFixture::addAbsence(DataModule1->FDConnection1, "1001", "2025-08-04", "CP", 1.5);
    TFormSLARIE reg;
    WindowDriver r(&reg);
    WindowDriver::activate(&reg);
    int row = 0;
    while (row < r.listRows() && r.cell(row, 0) != "1001") ++row;
    r.clickRow(row);
    auto* balance = r.child<QLabel>("lblSoldeConges");
    EXPECT_TRUE(balance->isVisible());
    // The balance is formatted with the locale's decimal separator through formatFloat.
    EXPECT_EQ(balance->text(), "Solde de congé : " + Regional::formatFloat("0.##", 3.5) + " jours");

    QStringList absences, leave;
    // The callback reads the history window while it is modal, then prints; printing opens
    // ReportPreview, hence two windows shown.
    windows.onNextModal([&](QDialog& w) {
        auto* history = qobject_cast<TFormHistorique*>(&w);
        EXPECT_NE(history, nullptr);
        EXPECT_EQ(w.windowTitle(), "Historique du salarié");
        EXPECT_EQ(w.findChild<QLabel*>("lblSalarieA")->text(), "دوبون");
        auto* grid = w.findChild<QTableWidget*>("gridAbsences");
        // Columns 1 and 2 of gridAbsences give the month or total label and the nature code.
        for (int i = 0; i < grid->rowCount(); ++i) absences << grid->item(i, 1)->text() + " " + grid->item(i, 2)->text();
        auto* periods = w.findChild<QTableWidget*>("gridConges");
        for (int c = 0; c < periods->columnCount(); ++c) leave << periods->item(0, c)->text();
        QTest::mouseClick(w.findChild<QPushButton*>("btnPrint"), Qt::LeftButton);
        return 0;
    });
    QTest::keyClick(r.grid(), Qt::Key_F8);
    EXPECT_EQ(windows.shown(), QStringList({"TFormHistorique", "ReportPreview"}));
    // The fixture's March absences and August's CP come by month, then one year total per nature.
    EXPECT_EQ(absences, QStringList({"Mars CP", "Mars MAT", "Août CP", "Total 2025 CP", "Total 2025 MAT"}));
    // The first leave period runs from 1 July 2025 to 30 June 2026: opening 0, rights 5, taken
    // 1.5, closing 3.5.
    EXPECT_EQ(leave, QStringList({"2025-2026", Regional::shortDate(QDate(2025, 7, 1)), Regional::shortDate(QDate(2026, 6, 30)), "0", "5",
                                  Regional::formatFloat("0.##", 1.5), Regional::formatFloat("0.##", 3.5)}));
}

TEST_F(LeaveWindowsTest, TheSettingsWindowSavesByKeyboardAndStoresOpeningBalances) {
    windows.onNextModal([&](QDialog& w) {
        WindowDriver d(&w);
        EXPECT_EQ(w.windowTitle(), "Congés annuels");
        // The defaults show as 2.5, with the locale's decimal separator, and July.
        EXPECT_EQ(d.text("edtJoursParMois"), "2" + QString(Regional::decimalSeparator()) + "5");
        EXPECT_EQ(d.list("cbMoisDebut")->currentText(), "Juillet");
        auto* natures = d.child<QListWidget>("lstNatures");
        natures->setFocus();
        // Down moves through the list until the CP item is current; the item count bounds the
        // presses.
        for (int i = 0; i < natures->count() && !natures->currentItem()->text().startsWith("CP"); ++i) QTest::keyClick(natures, Qt::Key_Down);
        // Space checks the CP item.
        QTest::keyClick(natures, Qt::Key_Space);
        d.edit("edtJoursParMois")->setFocus();
        d.edit("edtJoursParMois")->selectAll();
        // Typed with a comma, the value is saved as 2.25.
        WindowDriver::typeKeys(d.edit("edtJoursParMois"), "2,25");
        // Index 0 is January, stored as firstMonth 1.
        d.list("cbMoisDebut")->setCurrentIndex(0);
        d.click("BtnEnregistrer");
        // The dialog's own result goes back to openModal.
        return w.result();
    });
    Windows::openModal<TFormConges>(nullptr);
    const LeaveSettings s = LeaveSettingsStore(DataModule1->FDConnection1).read();
    EXPECT_EQ(s.natures, QStringList({"CP"}));
    EXPECT_DOUBLE_EQ(s.daysPerMonth, 2.25);
    EXPECT_EQ(s.firstMonth, 1);
    EXPECT_EQ(messages.last(), "Paramètres des congés enregistrés avec succès !");

    TFormConges form;
    WindowDriver d(&form);
    d.list("cbSalarie")->setCurrentIndex(d.list("cbSalarie")->findData("1002"));
    // A negative opening is accepted, with its year left at 0.
    form.findChild<QDoubleSpinBox*>("edtSoldeInitial")->setValue(-2.5);
    d.click("btnSaveSolde");
    EXPECT_EQ(LeaveSettingsStore(DataModule1->FDConnection1).opening("1002"), (OpeningBalance{"1002", -2.5, 0}));
    // The grid of openings lists the one saved.
    EXPECT_EQ(form.findChild<QTableWidget*>("gridSoldes")->rowCount(), 1);
}

// Escape leaves the settings as the clerk found them, as "Annuler" does.
TEST_F(LeaveWindowsTest, EscapeClosesTheSettingsWithoutSaving) {
    TFormConges form;
    form.show();
    QApplication::setActiveWindow(&form);
    // Activation is awaited before typing, so the key events reach the form.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    WindowDriver d(&form);
    d.edit("edtJoursParMois")->setFocus();
    d.edit("edtJoursParMois")->selectAll();
    WindowDriver::typeKeys(d.edit("edtJoursParMois"), "3");
    QTest::keyClick(d.edit("edtJoursParMois"), Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
    // Still the 2.5 default: the typed 3 was never saved.
    EXPECT_DOUBLE_EQ(LeaveSettingsStore(DataModule1->FDConnection1).read().daysPerMonth, 2.5);
}

} // namespace
