/*
 * Drives the working-hours configuration window through its widgets. It covers loading stored or
 * default values, saving through the Enregistrer button, reporting check failures, filtering keys,
 * cancelling, and failing data access. The fixture opens a TestDatabase's data module, shows a
 * fresh TFormonig, waits until it is the active window and finds the two line edits by object
 * name. rows reads the configuration table back so each case can compare what was written, and
 * FakeMessageService captures the messages the form would show. The last three tests build the
 * form without the fixture, and one of them has no data module at all.
 */
#include "core/ui/UConfig.h"
#include "dm/DM.h"
#include "data/SqlQuery.h"
#include "support/FakeMessageService.h"
#include "support/TestDatabase.h"
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class UConfigTest : public ::testing::Test {
protected:
    void open() {
        // The data module is opened first, so showing the form can load the stored values.
        db.openDataModule();
        form = std::make_unique<TFormonig>();
        form->show();
        form->activateWindow();
        // Key clicks and focus checks need an active window, so this waits for it instead of
        // assuming the window is already raised.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        monthly = form->findChild<QLineEdit*>(QStringLiteral("EditHeuresMensuelles"));
        yearly = form->findChild<QLineEdit*>(QStringLiteral("EditHeuresAnnuelles"));
        ASSERT_TRUE(monthly && yearly);
    }
    void set(const QString& m, const QString& y) {
        // setText bypasses the key filter, which lets cases put text such as an empty box or
        // 173,3.3 in front of the save checks.
        monthly->setText(m);
        yearly->setText(y);
    }
    void save() { QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("BtnEnregistrer")), Qt::LeftButton); }
    // Ordered by ID, so the comparison with an expected list does not depend on storage order.
    QList<QVariantList> rows() {
        QList<QVariantList> out;
        SqlQuery q(DataModule1->FDConnection1, QStringLiteral("SELECT ID, HeuresMensuelles, HeuresAnnuelles FROM configuration ORDER BY ID"));
        while (q.next()) out << QVariantList{q.value(0), q.value(1), q.value(2)};
        return out;
    }

    FakeMessageService messages;
    TestDatabase db;
    std::unique_ptr<TFormonig> form;
    QLineEdit* monthly = nullptr;
    QLineEdit* yearly = nullptr;
};

TEST_F(UConfigTest, EmptyTableShowsDefaultsAndSavingCreatesRowOne) {
    open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Configuration des heures de travail"));
    // With no row stored, the boxes show 173,33 and 2080,00.
    EXPECT_EQ(monthly->text(), QStringLiteral("173,33"));
    EXPECT_EQ(yearly->text(), QStringLiteral("2080,00"));
    save();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Configuration enregistrée avec succès !")});
    EXPECT_EQ(rows(), (QList<QVariantList>{{1, 173.33, 2080.0}}));
    // A successful save closes the dialog with Accepted.
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
}

TEST_F(UConfigTest, StoredValuesShowWithTwoDecimalsAndStayAsStoredUntilRetyped) {
    db.exec(QStringLiteral("INSERT INTO configuration (ID, HeuresMensuelles, HeuresAnnuelles) VALUES (1, 173.333, 2080.004)"));
    open();
    // The stored 173.333 and 2080.004 are displayed to two decimals.
    EXPECT_EQ(monthly->text(), QStringLiteral("173,33"));
    EXPECT_EQ(yearly->text(), QStringLiteral("2080,00"));
    // Saving without editing writes back the stored values, not the rounded display text.
    save();
    EXPECT_EQ(rows(), (QList<QVariantList>{{1, 173.333, 2080.004}})) << "nothing touched, nothing changed";

    // Typed, even as it was shown, the text is the value.
    form->show();
    // show reloads the values, and selectAll makes the typed text replace the box's content
    // instead of adding to it.
    monthly->setFocus();
    monthly->selectAll();
    QTest::keyClicks(monthly, QStringLiteral("173,33"));
    save();
    // Only the retyped box changes: monthly becomes 173.33 while yearly keeps 2080.004.
    EXPECT_EQ(rows(), (QList<QVariantList>{{1, 173.33, 2080.004}}));
}

TEST_F(UConfigTest, ChecksStopTheSaveAndFocusTheBox) {
    db.exec(QStringLiteral("INSERT INTO configuration (ID, HeuresMensuelles, HeuresAnnuelles) VALUES (1, 150, 1800)"));
    open();
    struct Case {
        const char* monthly;
        const char* yearly;
        const char* message;
        bool focusMonthly;
    };
    // The failures follow WorkingHours::check's order, and focus goes to the box that the check
    // names.
    const Case cases[] = {
        {"", "2080", "Veuillez entrer un nombre valide pour les heures mensuelles (ex: 173,33 ou 173.33)", true},
        {"0", "2080", "Les heures mensuelles doivent être supérieures à 0", true},
        {"0", "abc", "Veuillez entrer un nombre valide pour les heures annuelles (ex: 2080,00 ou 2080.00)", false},
        {"173,3.3", "2080", "Veuillez entrer un nombre valide pour les heures mensuelles (ex: 173,33 ou 173.33)", true},
        {"173,33", "0", "Les heures annuelles doivent être supérieures à 0", false},
    };
    for (const Case& c : cases) {
        // Messages are cleared, so each case expects exactly its own one.
        messages.clear();
        set(QString::fromLatin1(c.monthly), QString::fromLatin1(c.yearly));
        save();
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.message)}) << c.monthly << " / " << c.yearly;
        EXPECT_EQ(QApplication::focusWidget(), c.focusMonthly ? monthly : yearly) << c.monthly << " / " << c.yearly;
        EXPECT_TRUE(form->isVisible());
    }
    // None of the failed saves touched the stored row.
    EXPECT_EQ(rows(), (QList<QVariantList>{{1, 150.0, 1800.0}}));
}

TEST_F(UConfigTest, KeyFilterLetsOneSeparatorOfEachKind) {
    open();
    monthly->clear();
    monthly->setFocus();
    // Trace: 1, 7, a refused, 3, comma taken, 3, second comma refused, 3, space and x refused,
    // which gives 173,33.
    QTest::keyClicks(monthly, QStringLiteral("17a3,3,3 x"));
    EXPECT_EQ(monthly->text(), QStringLiteral("173,33"));
    // The first full stop is taken as the one allowed of its kind, and the second is refused.
    QTest::keyClicks(monthly, QStringLiteral(".."));
    EXPECT_EQ(monthly->text(), QStringLiteral("173,33."));
    QTest::keyClick(monthly, Qt::Key_Backspace);
    // Return and Escape are sent to check that they neither close the dialog nor alter the text.
    QTest::keyClick(monthly, Qt::Key_Return);
    QTest::keyClick(monthly, Qt::Key_Escape);
    EXPECT_EQ(monthly->text(), QStringLiteral("173,33"));
    EXPECT_TRUE(form->isVisible()) << "neither Enter nor Escape closes the window";

    // Leaves the monthly box as 173,33. with both separators, which the check will reject.
    QTest::keyClicks(monthly, QStringLiteral("."));
    yearly->setFocus();
    // Minus is refused, and 1 is appended to the default 2080,00.
    QTest::keyClicks(yearly, QStringLiteral("-1"));
    EXPECT_EQ(yearly->text(), QStringLiteral("2080,001"));
    save();
    EXPECT_EQ(messages.last(), QStringLiteral("Veuillez entrer un nombre valide pour les heures mensuelles (ex: 173,33 ou 173.33)"));
    // The table started empty, and the failed save created no row.
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(UConfigTest, CancelWritesNothingAndTheNextShowingReloads) {
    db.exec(QStringLiteral("INSERT INTO configuration (ID, HeuresMensuelles, HeuresAnnuelles) VALUES (1, 160, 1900)"));
    open();
    set(QStringLiteral("99"), QStringLiteral("99"));
    // Cancel hides the form without writing, and the edited 99 values are discarded.
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("BtnAnnuler")), Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(rows(), (QList<QVariantList>{{1, 160.0, 1900.0}}));
    // Showing the form again reloads from the table, formatting 160 as 160,00.
    form->show();
    EXPECT_EQ(monthly->text(), QStringLiteral("160,00"));
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(UConfigTest, LoadAndSaveFailuresAreReported) {
    open();
    // Closing all data makes both loading and saving fail. The boxes are emptied next, so the
    // defaults seen afterwards prove that the failed load refilled them.
    DataModule1->CloseAllData();
    set(QString(), QString());
    form->LoadConfiguration();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Erreur lors du chargement: "))) << qPrintable(messages.last());
    EXPECT_EQ(monthly->text(), QStringLiteral("173,33"));
    EXPECT_EQ(yearly->text(), QStringLiteral("2080,00"));

    // The save fails on data access, not on the check, since the boxes hold valid defaults; the
    // form stays open.
    save();
    ASSERT_EQ(messages.texts().size(), 2);
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Erreur lors de l'enregistrement: "))) << qPrintable(messages.last());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(monthly->text(), QStringLiteral("173,33"));
}

TEST(UConfigWithoutData, LoadAndSaveDoNothing) {
    FakeMessageService messages;
    // There is no TestDatabase here, so there is no data module, and the form must still be
    // usable.
    ASSERT_EQ(DataModule1, nullptr);
    TFormonig form;
    auto* monthly = form.findChild<QLineEdit*>(QStringLiteral("EditHeuresMensuelles"));
    monthly->setText(QStringLiteral("12"));
    form.LoadConfiguration();
    form.SaveConfiguration();
    // Neither call touched the box or showed a message.
    EXPECT_EQ(monthly->text(), QStringLiteral("12"));
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST(UConfigLayout, LabelsNameTheirBoxes) {
    TFormonig form;
    for (const char* name : {"EditHeuresMensuelles", "EditHeuresAnnuelles"}) {
        auto* edit = form.findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(edit, nullptr) << name;
        bool hasBuddy = false;
        // Qt uses a label's buddy to move focus to that box through the label's shortcut.
        for (auto* l : form.findChildren<QLabel*>()) hasBuddy |= l->buddy() == edit;
        EXPECT_TRUE(hasBuddy) << name;
    }
    EXPECT_EQ(form.findChild<QPushButton*>(QStringLiteral("BtnEnregistrer"))->text(), QStringLiteral("Enregistrer"));
    EXPECT_EQ(form.findChild<QPushButton*>(QStringLiteral("BtnAnnuler"))->text(), QStringLiteral("Annuler"));
}

} // namespace
