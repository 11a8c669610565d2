/*
 * Tests the monthly statement parameters dialog through its own widgets, with fake services that
 * record every message and every modal window shown. Each test starts from the demo database with
 * the data module open and the dialog active. `choose` fills the three boxes and `validate`
 * presses Valider, optionally inspecting the preview before rejecting it. The tests check what the
 * user sees, the order of the checks, the report's pages and the dialog's state and result
 * afterwards.
 */
#include "dm/DM.h"
#include "monthly/StatementReport.h"
#include "monthly/StatementTemplate.h"
#include "monthly/ui/USaisieMAP.h"
#include "report/PageReading.h"
#include "report/ui/ReportPreview.h"
#include "support/DocumentPages.h"
#include "support/FakeMessageService.h"
#include "support/FakeWindowService.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

namespace {

using PageReading::fillsOf;
using PageReading::stringsOf;

// Members are built in declaration order, so both fakes and the database exist before the form,
// and `ui` is built after `form`, whose address it takes.
class StatementDialog : public ::testing::Test {
protected:
    void SetUp() override {
        db.openDataModule();
        // Opening the data module must not show any message.
        ASSERT_TRUE(messages.texts().isEmpty());
        WindowDriver::activate(&form);
    }
    // A month index of -1 clears the list's choice; the case table uses it for "no month".
    void choose(int monthIndex, const QString& year, const QString& allowance) {
        ui.list("CBMois")->setCurrentIndex(monthIndex);
        ui.edit("EditAnnee")->setText(year);
        ui.edit("EditPanier")->setText(allowance);
    }
    // Valider; the preview, when one opens, is handed to `look` and then closed.
    void validate(const std::function<void(ReportPreview&)>& look = {}) {
        // A handler is registered only when `look` is given. Every test that passes none also
        // checks that no window opened.
        if (look) windows.onNextModal([&](QDialog& d) {
            auto* preview = qobject_cast<ReportPreview*>(&d);
            EXPECT_NE(preview, nullptr);
            // The preview is modal over the dialog, which stays visible until the preview has been
            // closed.
            EXPECT_TRUE(form.isVisible()) << "the dialog stays open behind the preview";
            if (preview) look(*preview);
            // Rejecting closes the preview.
            return int(QDialog::Rejected);
        });
        ui.click("BtnValider");
    }

    FakeMessageService messages;
    FakeWindowService windows;
    TestDatabase db{TestDatabase::Demo};
    TFormSaisieMAP form;
    WindowDriver ui{&form};
};

TEST_F(StatementDialog, OpensWithItsCaptionsAndTheSameContentsAtEveryShowing) {
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Paramétres du rapport mensuel"));
    EXPECT_EQ(form.size(), QSize(420, 260));
    EXPECT_EQ(ui.child<QLabel>("LabelTitre")->text(), "RAPPORT MENSUEL DE POINTAGE");
    QHash<QString, QString> buddies;
    // Each label with a buddy maps its text to the buddy's object name, which checks that every
    // caption is linked to its box.
    for (QLabel* l : form.findChildren<QLabel*>())
        if (l->buddy()) buddies[l->text()] = l->buddy()->objectName();
    EXPECT_EQ(buddies, (QHash<QString, QString>{{"Mois :", "CBMois"}, {QString::fromUtf8("Année :"), "EditAnnee"},
                                                 {"Panier transport :", "EditPanier"}}));
    EXPECT_EQ(ui.button("BtnAnnuler")->text(), "Annuler");
    EXPECT_EQ(ui.button("BtnValider")->text(), "Valider");
    QStringList months;
    for (int i = 0; i < ui.list("CBMois")->count(); ++i) months << ui.list("CBMois")->itemText(i);
    EXPECT_EQ(months, QString::fromUtf8("Janvier Février Mars Avril Mai Juin Juillet Août Septembre Octobre Novembre Décembre")
                          .split(' '));

    // The second pass proves that the values typed and then cancelled in the first pass are not
    // kept. The month list opens with no item chosen (index -1) and shows its invitation as text,
    // the year is 2026 and the allowance is 22.
    for (int showing = 1; showing <= 2; ++showing) {
        EXPECT_EQ(ui.list("CBMois")->currentText(), QString::fromUtf8("Sélectionner le mois")) << showing;
        EXPECT_EQ(ui.list("CBMois")->currentIndex(), -1) << showing;
        EXPECT_EQ(ui.text("EditAnnee"), "2026") << showing;
        EXPECT_EQ(ui.text("EditPanier"), "22") << showing;
        EXPECT_EQ(ui.focusName(), "CBMois") << showing;
        choose(4, "2030", "18");
        ui.click("BtnAnnuler");
        EXPECT_FALSE(form.isVisible());
        WindowDriver::activate(&form);
    }
    // Annuler opens no window and says nothing.
    EXPECT_TRUE(windows.shown().isEmpty());
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(StatementDialog, TabGoesThroughTheBoxesThenTheButtonsAndOut) {
    QStringList seen;
    // Six presses visit the five controls and then come back to the first one, so focus never
    // leaves the dialog.
    for (int i = 0; i < 6; ++i) {
        seen << ui.focusName();
        ui.key(Qt::Key_Tab);
    }
    EXPECT_EQ(seen, (QStringList{"CBMois", "EditAnnee", "EditPanier", "BtnAnnuler", "BtnValider", "CBMois"}));
}

TEST_F(StatementDialog, TheYearAndAllowanceBoxesTakeDigitsOnly) {
    for (const char* name : {"EditAnnee", "EditPanier"}) {
        QLineEdit* box = ui.edit(name);
        box->clear();
        box->setFocus();
        // The typed letters, commas, dashes, spaces, dots and the accented letter are all dropped,
        // leaving "20264".
        WindowDriver::typeKeys(box, QString::fromUtf8("2a0,2-6 é.4"));
        EXPECT_EQ(box->text(), "20264") << name;
        box->selectAll();
        // A paste that holds a non-digit is refused whole. The text stays "20264"; it does not
        // become "12".
        box->insert("12x");   // what a paste does
        EXPECT_EQ(box->text(), "20264") << name;
    }
}

TEST_F(StatementDialog, ChecksStopValiderInTheirOrderAndKeepWhatWasTyped) {
    const QString range = QString::fromUtf8("Année invalide. Veuillez saisir une année entre 2000 et 2100");
    // The rows follow the order of the checks. Each row fills what the earlier checks need, so
    // only the check under test fails. A 30-digit year, beyond any integer, gets the same range
    // message as 1999 and 2101.
    const struct Case {
        int month;
        const char* year;
        const char* allowance;
        QString message;
    } cases[] = {
        {-1, "", "", QString::fromUtf8("Veuillez sélectionner un mois")},
        {2, "", "", QString::fromUtf8("Veuillez saisir l'année")},
        {2, "2026", "", "Veuillez saisir la valeur du panier transport"},
        {2, "1999", "22", range},
        {2, "2101", "22", range},
        {2, "123456789012345678901234567890", "22", range},
        {2, "2026", "0", QString::fromUtf8("La valeur du panier transport doit être supérieure à 0")},
    };
    for (const Case& c : cases) {
        // The message record is cleared on each round, so each round must show exactly one
        // message.
        messages.clear();
        choose(c.month, c.year, c.allowance);
        validate();
        EXPECT_EQ(messages.texts(), QStringList{c.message}) << c.year << "/" << c.allowance;
        EXPECT_EQ(messages.entries().first().kind, MessageService::Kind::Information);
        EXPECT_TRUE(form.isVisible());
        // A failed check keeps what was typed in both boxes.
        EXPECT_EQ(ui.text("EditAnnee"), c.year);
        EXPECT_EQ(ui.text("EditPanier"), c.allowance);
    }
    EXPECT_TRUE(windows.shown().isEmpty());
}

TEST_F(StatementDialog, AMonthCountsOnlyWhileItsEntryIsShown) {
    QComboBox* months = ui.list("CBMois");
    // The first Down goes from no choice to Janvier, and the second goes to Février.
    ui.key(Qt::Key_Down);
    ui.key(Qt::Key_Down);
    EXPECT_EQ(months->currentText(), QString::fromUtf8("Février"));
    months->lineEdit()->selectAll();
    // Typing over the shown entry makes the month count as not chosen, even though index 1 was
    // reached.
    WindowDriver::typeKeys(months, "xyz");
    validate();
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8("Veuillez sélectionner un mois")});
    EXPECT_TRUE(windows.shown().isEmpty());
}

// 2024 is a leap year, so the heading for day 29 is printed and the headings for days 30 and 31
// stay empty.
TEST_F(StatementDialog, FebruaryOfALeapYearShowsDay29WithTheWeekendsShaded) {
    QComboBox* months = ui.list("CBMois");
    ui.key(Qt::Key_Down);
    ui.key(Qt::Key_Down);   // Février, chosen by keyboard
    ui.edit("EditAnnee")->setText("2024");
    ui.edit("EditPanier")->setText("20");
    ASSERT_EQ(months->currentIndex(), 1);
    int pages = 0;
    validate([&](ReportPreview& preview) {
        // This ASSERT only returns from the lambda, so `pages` is checked again after `validate`
        // returns.
        pages = int(allPages(preview.document()).size());
        ASSERT_GT(pages, 0);
        const PreparedPage page = allPages(preview.document()).front();
        EXPECT_EQ(stringsOf(page, StatementTemplate::dayHeadingName(29)), QStringList{"29"});
        EXPECT_TRUE(stringsOf(page, StatementTemplate::dayHeadingName(30)).isEmpty());
        EXPECT_TRUE(stringsOf(page, StatementTemplate::dayHeadingName(31)).isEmpty());
        EXPECT_TRUE(stringsOf(page, "Memo2").first().startsWith(QString::fromUtf8("Février"))) << stringsOf(page, "Memo2").join('|').toStdString();
        // Fridays and Saturdays shaded in every employee line, the other days not.
        for (int day = 1; day <= 29; ++day) {
            // QDate counts Monday as 1, so 5 and 6 are Friday and Saturday. For example, 2
            // February 2024 gives 5, 3 February gives 6, and 4 February gives 7, which must have
            // no fill.
            const int weekday = QDate(2024, 2, day).dayOfWeek();
            const auto fills = fillsOf(page, StatementTemplate::dayCellName(day));
            const bool shaded = !fills.empty() && std::all_of(fills.begin(), fills.end(), [](const PreparedPage::Fill& f) {
                return f.color == qRgb(216, 216, 216);
            });
            EXPECT_EQ(shaded, weekday == 5 || weekday == 6) << "day " << day;
            EXPECT_TRUE(weekday == 5 || weekday == 6 || fills.empty()) << "day " << day;
        }
        EXPECT_TRUE(fillsOf(page, StatementTemplate::dayHeadingName(2)).empty());   // headings never shaded
    });
    EXPECT_EQ(windows.shown(), QStringList{"ReportPreview"});
    EXPECT_GT(pages, 0);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    // After the preview closes, the dialog is accepted and hidden, and it reports month 2, which
    // is the list index plus one.
    EXPECT_FALSE(form.isVisible()) << "the dialog closes with the preview";
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.monthValue(), 2);
    EXPECT_EQ(form.yearValue(), 2024);
    EXPECT_EQ(form.ptValue(), 20.0);
    // The data module's datasets stay open with the month asked for.
    EXPECT_TRUE(DataModule1->FDQuery_ETAT_MONSIEUL->active());
    EXPECT_TRUE(DataModule1->FDQueryQ_Global_Absences->active());
    EXPECT_EQ(DataModule1->FDQuery_ETAT_MONSIEUL->param("P_T").toDouble(), 20.0);
    EXPECT_EQ(DataModule1->FDQueryQ_Global_Absences->param("Year").toInt(), 2024);
}

TEST_F(StatementDialog, ThePreviewShowsTheFirstPageFirstAndTheCommandLinesPagesInAll) {
    choose(2, "2026", "22");   // Mars
    std::vector<PreparedPage> shown;
    validate([&](ReportPreview& preview) {
        // The first page is there before the others are laid out.
        EXPECT_EQ(preview.document().preparedCount(), 1);
        EXPECT_FALSE(preview.document().complete());
        EXPECT_EQ(preview.findChild<QLabel*>("lblPageCount")->text(), QString::fromUtf8("sur 1…"));
        EXPECT_FALSE(preview.findChild<QProgressBar*>("prgPreparation")->isHidden());
        EXPECT_TRUE(preview.shownPage() == preview.document().page(1));
        // At least two pages are expected, although only one had been prepared when the preview
        // opened.
        shown = allPages(preview.document());
    });
    ASSERT_GE(shown.size(), 2u);
    Connection other;
    // A second connection to the same database builds the same report outside the dialog.
    db.openAnother(other);
    StatementReport cli(other, 3, 2026, 22);
    const std::vector<PreparedPage> written = allPages(*cli.document());
    ASSERT_EQ(written.size(), shown.size());
    // The pages must be equal one by one, so the preview and the command line lay out the same
    // statement.
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_TRUE(written[i] == shown[i]) << "page " << i + 1;
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(StatementDialog, AUserReachesThePreviewByKeyboardAlone) {
    // No inspection is needed here, so the preview is only rejected.
    windows.onNextModal([](QDialog&) { return int(QDialog::Rejected); });
    ui.key(Qt::Key_Down);   // Janvier
    ui.key(Qt::Key_Tab);
    // Selecting first makes the typed digits replace the default "2026". The allowance box is
    // handled the same way below.
    ui.edit("EditAnnee")->selectAll();
    WindowDriver::typeKeys(ui.focused(), "2025");
    ui.key(Qt::Key_Tab);
    ui.edit("EditPanier")->selectAll();
    WindowDriver::typeKeys(ui.focused(), "21");
    ui.key(Qt::Key_Tab);
    // Two Tabs from the allowance box pass Annuler and land on Valider.
    ui.key(Qt::Key_Tab);
    ASSERT_EQ(ui.focusName(), "BtnValider");
    // Space presses the focused button.
    ui.key(Qt::Key_Space);
    EXPECT_EQ(windows.shown(), QStringList{"ReportPreview"});
    EXPECT_EQ(form.monthValue(), 1);
    EXPECT_EQ(form.yearValue(), 2025);
    EXPECT_EQ(form.ptValue(), 21.0);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(StatementDialog, NothingOfThePreviousMonthStaysInTheTemplate) {
    // Index 1 with 2024 is a leap February, whose weekend cells are shaded. The second run, a
    // February of 2026, must start from a clean template.
    choose(1, "2024", "22");
    validate([](ReportPreview&) {});
    // A common February afterwards: 29 hidden again, last month's shading gone.
    WindowDriver::activate(&form);
    choose(1, "2026", "22");
    validate([](ReportPreview& preview) {
        const PreparedPage page = allPages(preview.document()).front();
        for (int day = 29; day <= 31; ++day)
            EXPECT_TRUE(stringsOf(page, StatementTemplate::dayHeadingName(day)).isEmpty()) << day;
        // 2 February 2024 was a Friday; 2 February 2026 is a Monday.
        EXPECT_TRUE(fillsOf(page, StatementTemplate::dayCellName(2)).empty());
        // 2 February 2026 is a Monday, so 6 February 2026 is a Friday and must be shaded.
        EXPECT_FALSE(fillsOf(page, StatementTemplate::dayCellName(6)).empty());
    });
    EXPECT_EQ(windows.shown(), (QStringList{"ReportPreview", "ReportPreview"}));
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(StatementDialog, TheMonthListShowsItsInvitationWhole) {
    QLineEdit* line = ui.list("CBMois")->lineEdit();
    ASSERT_EQ(line->text(), QString::fromUtf8("Sélectionner le mois"));
    // This moves the cursor to the end of the invitation without selecting.
    line->end(false);
    // Its first letter at the box's left edge and its last at the right, the cursor at its end.
    EXPECT_EQ(line->cursorPositionAt(QPoint(0, line->height() / 2)), 0);
    EXPECT_EQ(line->cursorPositionAt(QPoint(line->width() - 1, line->height() / 2)), line->text().size());
    EXPECT_LE(ui.list("CBMois")->geometry().right(), form.width());
    EXPECT_GE(ui.list("CBMois")->width(), ui.edit("EditAnnee")->width());
}

// The designer, opened from the statement's preview, keeps the day boxes the statement
// looks up: the next statements still print.
TEST_F(StatementDialog, TheDesignerKeepsTheDayBoxesTheStatementNeeds) {
    // Index 1 with 2024 is a leap February, so day 29 and its heading box are in use.
    choose(1, "2024", "22");
    validate([&](ReportPreview& preview) {
        // The designer opens as a modal inside the preview, so its handler is registered from
        // within `look`, before the design button is clicked.
        windows.onNextModal([&](QDialog& d) {
            auto* objects = d.findChild<QComboBox*>("cbObject");
            auto* canvas = d.findChild<QWidget*>("designCanvas");
            EXPECT_TRUE(objects && canvas);
            if (!objects || !canvas) return int(QDialog::Rejected);
            for (const char* name : {"Memo70", "Memo6"}) {
                // List entries start with the object's name followed by " — ", so a prefix match
                // finds them.
                const int index = objects->findText(QString::fromLatin1(name) + QString::fromUtf8(" — "), Qt::MatchStartsWith);
                EXPECT_GE(index, 0) << name;
                objects->setCurrentIndex(index);
                // `setCurrentIndex` does not emit `activated`, which Qt emits only on a user's
                // choice, so the signal is emitted by hand to select the object on the canvas.
                Q_EMIT objects->activated(index);
                canvas->setFocus();
                QTest::keyClick(canvas, Qt::Key_Delete);
            }
            // The designer is accepted, as if its changes were kept.
            return int(QDialog::Accepted);
        });
        preview.findChild<QPushButton*>("btnDesign")->click();
    });
    const QString why = QString::fromUtf8(" ne peut pas être supprimée : le programme la retrouve par son nom pour la remplir "
                                          "à chaque impression.");
    // Each refused deletion gives its own message, naming the box and its role.
    EXPECT_EQ(messages.texts(), (QStringList{QString::fromUtf8("La zone « Memo70 » (en-tête du jour 29)") + why,
                                             QString::fromUtf8("La zone « Memo6 » (case du jour 1 de la ligne d'un salarié)") + why}));
    // Both boxes are still in the template after the designer closed.
    ASSERT_NE(DataModule1->frxReport_etat_monseuel.findObject("Memo70"), nullptr);
    ASSERT_NE(DataModule1->frxReport_etat_monseuel.findObject("Memo6"), nullptr);

    messages.clear();
    WindowDriver::activate(&form);
    // Index 3 is Avril. It must print with no message, which shows that the template still holds
    // every box it needs.
    choose(3, "2026", "22");
    validate([](ReportPreview& preview) { EXPECT_GT(preview.document().preparedCount(), 0); });
    EXPECT_TRUE(messages.texts().isEmpty()) << qPrintable(messages.texts().join('|'));
    EXPECT_EQ(windows.shown(), (QStringList{"ReportPreview", "ReportDesigner", "ReportPreview"}));
}

TEST_F(StatementDialog, ADatabaseErrorIsSaidInTheDialogWhichStaysOpen) {
    // Dropping this table makes opening the statement's data fail.
    DataModule1->FDConnection1.exec("DROP TABLE ABSSENCES");
    choose(0, "2026", "22");
    validate();
    ASSERT_EQ(messages.entries().size(), 1);
    EXPECT_EQ(messages.entries().first().kind, MessageService::Kind::Information);
    EXPECT_TRUE(messages.last().startsWith(QString::fromUtf8("Erreur lors de l'ouverture des données : ")))
        << messages.last().toStdString();
    // The message carries the database's own error text, which names the missing table.
    EXPECT_TRUE(messages.last().contains("ABSSENCES")) << messages.last().toStdString();
    EXPECT_TRUE(windows.shown().isEmpty());
    EXPECT_TRUE(form.isVisible());
    // After the failure, neither dataset is left open.
    EXPECT_FALSE(DataModule1->FDQuery_ETAT_MONSIEUL->active());
    EXPECT_FALSE(DataModule1->FDQueryQ_Global_Absences->active());
}

TEST_F(StatementDialog, ATemplateErrorIsSaidAndTheDialogCloses) {
    // Memo36 is removed from every band of every page of the template, so the template no longer
    // has that object.
    for (ReportPage& page : DataModule1->frxReport_etat_monseuel.pages)
        for (ReportBand& band : page.bands)
            std::erase_if(band.objects, [](const ReportText& t) { return t.name == "Memo36"; });
    choose(0, "2026", "22");
    validate();
    EXPECT_EQ(messages.texts(),
              QStringList{QString::fromUtf8("Erreur lors de l'ouverture du rapport : L'objet « Memo36 » est absent du modèle « ") +
                          DataModule1->frxReport_etat_monseuel.name + QString::fromUtf8(" »")});
    EXPECT_TRUE(windows.shown().isEmpty());
    // Unlike a database error, a template error closes the dialog.
    EXPECT_FALSE(form.isVisible());
}

TEST_F(StatementDialog, AnnulerAndTheButtonBarDoNothingElse) {
    // The month parameter is saved first, to prove below that cancelling never touches the query.
    const QVariant month = DataModule1->FDQuery_ETAT_MONSIEUL->param("Month");
    choose(5, "2025", "22");
    // A click on the bottom panel itself, away from its buttons, must neither close nor validate
    // the dialog.
    QTest::mouseClick(ui.child("PanelBottom"), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(form.isVisible());
    ui.click("BtnAnnuler");
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(DataModule1->FDQuery_ETAT_MONSIEUL->param("Month"), month);
    EXPECT_TRUE(windows.shown().isEmpty());
    EXPECT_TRUE(messages.texts().isEmpty());
}

} // namespace
