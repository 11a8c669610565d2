/*
 * Tests how TForm5's menu items and buttons open the program's windows, using a fixture with fake
 * message and window services and the demonstration database. openedBy triggers an item and
 * returns the name of the window shown; it can also run code while a modal window is up. The tests
 * check that modal windows are new each time and destroyed on close, and that closing the register
 * and absence windows reloads the dashboard. They also check that the missions window is one
 * modeless instance reused each time. Finally, startApplication must open the database, create the
 * dialogs hidden and remove files left by interrupted writers.
 */
#include "absences/ui/UABS.h"
#include "app/MENU.h"
#include "app/Startup.h"
#include "dm/DM.h"
#include "employees/ui/USLALRIE.h"
#include "missions/ui/UMISSION.h"
#include "reference/ui/UCF.h"
#include "reference/ui/UFONCTION.h"
#include "reference/ui/UN_ABS.h"
#include "support/FakeMessageService.h"
#include "support/FakeWindowService.h"
#include "support/TestDatabase.h"
#include <QAction>
#include <QDir>
#include <QFile>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <functional>

namespace {

class MenuWiring : public ::testing::Test {
protected:
    // Triggers a menu item and reports which modal window it opened (closed at once);
    // `whileOpen` runs while the window is up.
    QString openedBy(TForm5& w, const char* action, const std::function<void()>& whileOpen = {}) {
        // Clears the record of shown windows, so the result concerns this trigger only.
        windows.clear();
        // The handler runs whileOpen with the modal up, then rejects the modal to close it.
        if (whileOpen) windows.onNextModal([&](QDialog&) {
            whileOpen();
            return int(QDialog::Rejected);
        });
        w.findChild<QAction*>(QString::fromLatin1(action))->trigger();
        // At most one window may open per item; the last one shown is returned.
        EXPECT_LE(windows.shown().size(), 1) << action;
        return windows.last();
    }

    FakeMessageService messages;
    FakeWindowService windows;
    // Members are built in declaration order, so the fakes exist before the demonstration
    // database.
    TestDatabase db{TestDatabase::Demo};
};

TEST_F(MenuWiring, EachItemOpensANewModalWindow) {
    // The natures editor reports its list at each showing.
    db.openDataModule();
    TForm5 w;
    const std::pair<const char*, const char*> items[] = {
        {"Menu_Fonctions", "TFormFONCTION"},     {"Menu_CentresFrais", "TFormcentredefrais"},
        {"Menu_NaturesAbs", "TFormNATURE_ABS"},  {"Menu_Salaries", "TFormSLARIE"},
        {"Menu_Absences", "TFormABS"},           {"Menu_EtatMensuel", "TFormSaisieMAP"},
        {"Menu_VersPCPaie", "TFormSaisieMAPmulti"}, {"Menu_JoursFeries", "TFormJoursFeries"},
    };
    for (const auto& [action, form] : items) {
        // Each item must open a modal window of its own class.
        EXPECT_EQ(openedBy(w, action), QString::fromLatin1(form)) << action;
        // Destroyed when it closed: nothing of that class is left under the main window.
        EXPECT_TRUE(w.findChildren<QDialog*>().isEmpty()) << action;
    }
}

TEST_F(MenuWiring, TheStatementAndExportButtonsOpenTheirDialogs) {
    db.openDataModule();
    TForm5 w;
    for (const auto& [button, form] : {std::pair{"Btn_Etat", "TFormSaisieMAP"}, std::pair{"Btn_Export", "TFormSaisieMAPmulti"}}) {
        windows.clear();
        w.findChild<QPushButton*>(QString::fromLatin1(button))->click();
        // Each button shows one dialog of the expected class, which is gone from the main window's
        // children afterwards.
        EXPECT_EQ(windows.shown(), QStringList{QString::fromLatin1(form)}) << button;
        EXPECT_TRUE(w.findChildren<QDialog*>().isEmpty()) << button;
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
}

TEST_F(MenuWiring, RegisterAndAbsenceEntryReloadTheDashboardWhenTheyClose) {
    db.openDataModule();
    TForm5 w;
    w.LoadDashboard();
    // The total before any window opens, read as text and compared as a number.
    const QString before = w.findChild<QLabel*>("Lbl_Total_Value")->text();
    auto addEmployee = [&] {
        DataModule1->FDConnection1.exec("INSERT INTO SALARIES (MATRICULE, SEXE, CENTRE_DE_FRAIS) VALUES ('9001', 'M', '100')");
    };
    // The employee is inserted while the register window is open, and closing the window reloads
    // the count to one more.
    openedBy(w, "Menu_Salaries", addEmployee);
    EXPECT_EQ(w.findChild<QLabel*>("Lbl_Total_Value")->text().toInt(), before.toInt() + 1);

    // The cost centre window adds a second employee, but closing it does not reload the dashboard,
    // so the total stays one above.
    openedBy(w, "Menu_CentresFrais", [] {
        DataModule1->FDConnection1.exec("INSERT INTO SALARIES (MATRICULE, SEXE, CENTRE_DE_FRAIS) VALUES ('9002', 'M', '100')");
    });
    EXPECT_EQ(w.findChild<QLabel*>("Lbl_Total_Value")->text().toInt(), before.toInt() + 1);   // not reloaded

    // The absence window changes nothing itself, yet closing it reloads the dashboard, and the
    // second employee now shows: two above.
    openedBy(w, "Menu_Absences");
    EXPECT_EQ(w.findChild<QLabel*>("Lbl_Total_Value")->text().toInt(), before.toInt() + 2);
}

TEST_F(MenuWiring, MissionsShowsTheRunsOneModelessWindowAgainAndAgain) {
    db.openDataModule();
    TForm5 w;
    QAction* item = w.findChild<QAction*>("Menu_Missions");
    item->trigger();
    EXPECT_EQ(windows.shown(), QStringList{"TFormMISSION"});
    // The window is kept in TForm5's FormMISSION member.
    QPointer<TFormMISSION> first = w.FormMISSION;
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    // It is shown modeless, so the trigger returns while the window stays up.
    EXPECT_FALSE(first->isModal());

    // Closed with Fermer in the middle of an entry, it comes back as it was left.
    first->findChild<QPushButton*>("btnAdd")->click();
    first->findChild<QLineEdit*>("edtLieu")->setText("Oran");
    first->findChild<QPushButton*>("btnClose")->click();
    EXPECT_FALSE(first->isVisible());
    // Triggered while hidden, the window reappears. Triggered again while shown, it is recorded as
    // shown a third time.
    item->trigger();
    item->trigger();   // already up: brought to the front, still the same one
    EXPECT_EQ(windows.shown(), (QStringList{"TFormMISSION", "TFormMISSION", "TFormMISSION"}));
    EXPECT_EQ(w.FormMISSION, first);
    EXPECT_TRUE(first->isVisible());
    // The started entry and the typed place survive the close, and only one mission window exists
    // under the main window.
    EXPECT_TRUE(first->isEditing());
    EXPECT_EQ(first->findChild<QLineEdit*>("edtLieu")->text(), "Oran");
    EXPECT_EQ(w.findChildren<TFormMISSION*>().size(), 1);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
}

TEST_F(MenuWiring, StartUpCreatesTheWindowsHiddenAfterTheDatabaseIsOpen) {
    // The result of startApplication owns the main window, which is reached through mainWindow.
    auto started = startApplication();
    ASSERT_NE(DataModule1, nullptr);
    EXPECT_TRUE(DataModule1->FDTableSALARIES->active());
    QStringList hidden;
    // Only direct children of the main window are collected, in creation order, and each must be
    // hidden.
    for (QDialog* d : started->mainWindow->findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_FALSE(d->isVisible());
        hidden << QString::fromLatin1(d->metaObject()->className());
    }
    EXPECT_EQ(hidden, (QStringList{"TFormSLARIE", "TFormcentredefrais", "TFormFONCTION", "TFormNATURE_ABS", "TFormABS",
                                   "TFormSaisieMAP", "TFormSaisieMAPmulti", "TFormMISSION", "TFormTypesContrats", "TFormonig"}));
    // The mission window made here is the one the menu shows.
    ASSERT_TRUE(started->mainWindow->FormMISSION);
    // The mission window is parented to the main window, so Qt deletes it along with the main
    // window.
    EXPECT_EQ(started->mainWindow->FormMISSION->parent(), started->mainWindow.get());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
}

TEST_F(MenuWiring, StartUpClearsTheDataFolderOfWhatKilledWritersLeft) {
    // A backup and a report whose writers were killed, as the next start finds them.
    const QDir data(db.folder());
    // Leftover files go both at the top of the data folder and in a report subfolder.
    ASSERT_TRUE(data.mkpath("rapports/missions"));
    const QStringList left = {".TOLVE_AutoBackup_20260601_100000.mdb.k1LLed", ".TOLVE.mdb.Xy12Zt-journal",
                              "rapports/missions/.Ordre.fr3.k1LLed"};
    for (const QString& name : left) {
        QFile f(data.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("partial");
    }
    auto started = startApplication();
    // All of them are gone after start, including those in the subfolder, while the database file
    // exists.
    for (const QString& name : left) EXPECT_FALSE(QFile::exists(data.filePath(name))) << name.toStdString();
    EXPECT_TRUE(QFile::exists(data.filePath("TOLVE.mdb")));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
}

} // namespace
