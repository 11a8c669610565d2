/*
 * Drives the multi-month export dialog through its captions, tab order, digit-only boxes, checks
 * and full runs over a small company built by company(). WatchedExport records a Step at each
 * UpdateProgress: the bar value, the label, whether any run control is enabled and whether every
 * month box is. Through duringRun it can also act in the middle of a run. The fixture fills the
 * tables, opens the data module, fixes the clock and shows the dialog. The fake message service
 * answers the save dialog through fileNext and collects every message shown, which the tests
 * compare with what they expect.
 */
#include "data/SqlQuery.h"
#include "dm/DM.h"
#include "monthly/ui/USaisieMAPmulti.h"
#include "support/FakeMessageService.h"
#include "support/FakeWindowService.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <functional>

namespace {

// Kept in calendar order. The layout test indexes it with i − i%4 and i − 4, and the tab-order and
// caption tests compare against it in this order.
const char* const kMonthBoxes[] = {"chkJanvier", "chkFevrier", "chkMars",     "chkAvril",   "chkMai",      "chkJuin",
                                   "chkJuillet", "chkAout",    "chkSeptembre", "chkOctobre", "chkNovembre", "chkDecembre"};
// The six controls a run disables. The fixture's controlsEnabled needs all six enabled, while
// Step::controlsEnabled records whether any of them is.
const char* const kRunControls[] = {"BtnValider", "BtnAnnuler", "btnSelectAll", "btnClearAll", "EditAnnee", "EditPanier"};

// What the window shows at each step of a run.
struct Step {
    int bar;
    QString label;
    bool controlsEnabled;   // any of the six controls enabled
    bool monthsEnabled;     // every month box enabled
};

// The dialog with each progress step recorded as the user sees it once it is shown.
class WatchedExport : public TFormSaisieMAPmulti {
public:
    void UpdateProgress(int position, int maximum, const QString& text) override {
        TFormSaisieMAPmulti::UpdateProgress(position, maximum, text);
        bool controls = false;
        // Widgets are looked up by object name, and findChild returns null for a missing one, so
        // these names must match the form's.
        for (const char* name : kRunControls) controls = controls || findChild<QWidget*>(name)->isEnabled();
        bool months = true;
        for (const char* name : kMonthBoxes) months = months && findChild<QWidget*>(name)->isEnabled();
        steps.push_back({findChild<QProgressBar*>("ProgressBar")->value(), findChild<QLabel*>("LabelProgress")->text(),
                         controls, months});
        // duringRun runs after the current step is pushed, so steps.size() inside it already
        // counts that step.
        if (duringRun) duringRun();
    }
    std::vector<Step> steps;
    std::function<void()> duringRun;
};

// Ten employees, two rubrics; absences in January and March 2026.
void company(TestDatabase& db) {
    // Binds values by position starting at 1, then runs the statement once.
    auto run = [&](const QString& sql, const QVariantList& values) {
        SqlQuery q(db.connection(), sql);
        for (int i = 0; i < values.size(); ++i) q.bind(i + 1, values[i]);
        q.exec();
    };
    // Both natures get a non-empty RUB_NA. AStoppedRunIsSaidAndTheDialogCloses empties it to make
    // the run stop.
    for (const auto& [code, rubric] : {std::pair{"AA", "AA(N050)"}, std::pair{"MAL", "Maladie(N060)"}})
        run("INSERT INTO NATURE_ABS (CODE_NA, LIBELLE_NA, RUB_NA, UNITE, EST_VRAI_ABSENCE, RETIRE_PANIER, SEUIL_PANIER) "
            "VALUES (?, ?, ?, 'Jours', 1, 1, 0.5)",
            {code, QStringLiteral("Nature ") + code, rubric});
    for (int i = 1; i <= 10; ++i)
        run("INSERT INTO SALARIES (MATRICULE, NOM, PRENOM, CENTRE_DE_FRAIS, BLOCK) VALUES (?, ?, 'Prénom', '100', 0)",
            {QString::number(i), QStringLiteral("Nom %1").arg(i)});
    // Only employee 3 has absences, yet the run still reports "Salaries: 10" and ten rows.
    run("INSERT INTO ABSSENCES (MATRICULE_SA, [DATE], CODE_NA, ABS) VALUES ('3', '2026-01-05 00:00:00', 'MAL', 1)", {});
    run("INSERT INTO ABSSENCES (MATRICULE_SA, [DATE], CODE_NA, ABS) VALUES ('3', '2026-03-06 00:00:00', 'AA', 0.5)", {});
}

class ExportDialog : public ::testing::Test {
protected:
    // The tables are filled before the data module opens. The ASSERT then requires that nothing
    // was shown while opening, before the dialog is activated.
    void SetUp() override {
        company(db);
        db.openDataModule();
        ASSERT_TRUE(messages.texts().isEmpty());
        WindowDriver::activate(&form);
    }
    QCheckBox* box(const char* name) { return ui.child<QCheckBox>(name); }
    void tick(std::initializer_list<const char*> names) {
        for (const char* n : names) box(n)->setChecked(true);
    }
    bool controlsEnabled() {
        for (const char* name : kRunControls)
            if (!ui.enabled(name)) return false;
        return true;
    }

    FakeMessageService messages;
    FakeWindowService windows;
    // With the clock fixed at 2026-01-31 17:45:02, the year box shows 2026 and suggested file
    // names end in 20260131_174502.
    ScopedClock clock{QDateTime(QDate(2026, 1, 31), QTime(17, 45, 2))};
    TestDatabase db;
    WatchedExport form;
    WindowDriver ui{&form};
};

TEST_F(ExportDialog, OpensWithItsCaptionsAndTheSameContentsAtEveryShowing) {
    EXPECT_EQ(form.windowTitle(), "Export multi-mois vers PC PAIE");
    EXPECT_EQ(form.size(), QSize(550, 450));
    EXPECT_EQ(ui.child<QLabel>("LabelTitre")->text(), QString::fromUtf8("EXPORT VERS PC PAIE\nSélection des périodes"));
    EXPECT_EQ(ui.child<QGroupBox>("grpMois")->title(), " Choisir les mois ");
    QHash<QString, QString> buddies;
    for (QLabel* l : form.findChildren<QLabel*>())
        if (l->buddy()) buddies[l->text()] = l->buddy()->objectName();
    EXPECT_EQ(buddies, (QHash<QString, QString>{{QString::fromUtf8("Année :"), "EditAnnee"},
                                                 {"Panier / transport :", "EditPanier"},
                                                 {QString::fromUtf8("Sélection des mois :"), "chkJanvier"}}));
    QStringList captions;
    for (const char* name : kMonthBoxes) captions << box(name)->text();
    EXPECT_EQ(captions, QString::fromUtf8("Janvier Février Mars Avril Mai Juin Juillet Août Septembre Octobre Novembre Décembre")
                            .split(' '));
    // Three columns of four, in calendar order down each column.
    for (int i = 0; i < 12; ++i) {
        const QPoint at = box(kMonthBoxes[i])->pos();
        const QPoint first = box(kMonthBoxes[i - i % 4])->pos();
        EXPECT_EQ(at.x(), first.x()) << kMonthBoxes[i];
        if (i % 4) {
            EXPECT_GT(at.y(), box(kMonthBoxes[i - 1])->pos().y()) << kMonthBoxes[i];
        }
        if (i >= 4) {
            EXPECT_GT(at.x(), box(kMonthBoxes[i - 4])->pos().x()) << kMonthBoxes[i];
        }
    }
    EXPECT_EQ(ui.button("btnSelectAll")->text(), QString::fromUtf8("Tout sélectionner"));
    EXPECT_EQ(ui.button("btnClearAll")->text(), QString::fromUtf8("Tout désélectionner"));

    // The first pass changes every field, the ticks and the progress, then cancels and shows the
    // dialog again. The second pass checks that all of it was back to the defaults.
    for (int showing = 1; showing <= 2; ++showing) {
        EXPECT_EQ(ui.text("EditAnnee"), "2026") << showing;
        EXPECT_EQ(ui.text("EditPanier"), "22") << showing;
        for (const char* name : kMonthBoxes) EXPECT_FALSE(box(name)->isChecked()) << name << " " << showing;
        EXPECT_EQ(ui.child<QProgressBar>("ProgressBar")->value(), 0) << showing;
        EXPECT_EQ(ui.child<QProgressBar>("ProgressBar")->maximum(), 100) << showing;
        EXPECT_EQ(ui.child<QLabel>("LabelProgress")->text(), QString()) << showing;
        EXPECT_EQ(ui.focusName(), "EditAnnee") << showing;
        ui.edit("EditAnnee")->setText("2024");
        ui.edit("EditPanier")->setText("10");
        tick({"chkMai"});
        form.UpdateProgress(40, 100, "En cours");
        ui.click("BtnAnnuler");
        EXPECT_FALSE(form.isVisible());
        WindowDriver::activate(&form);
    }
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(ExportDialog, TabGoesThroughBoxesMonthsButtonsAndOut) {
    QStringList seen;
    // 19 presses: 2 boxes, 12 months and 4 buttons make 18 stops, and the 19th wraps back to
    // EditAnnee.
    for (int i = 0; i < 19; ++i) {
        seen << ui.focusName();
        ui.key(Qt::Key_Tab);
    }
    QStringList expected{"EditAnnee", "EditPanier"};
    for (const char* name : kMonthBoxes) expected << name;
    expected << "btnSelectAll" << "btnClearAll" << "BtnValider" << "BtnAnnuler" << "EditAnnee";
    EXPECT_EQ(seen, expected);
}

TEST_F(ExportDialog, TheYearAndAllowanceBoxesTakeDigitsOnly) {
    for (const char* name : {"EditAnnee", "EditPanier"}) {
        QLineEdit* edit = ui.edit(name);
        edit->clear();
        edit->setFocus();
        // Only the digits survive, so "2a0,2-6 é.4" leaves 2, 0, 2, 6, 4, which is "20264", in
        // both boxes.
        WindowDriver::typeKeys(edit, QString::fromUtf8("2a0,2-6 é.4"));
        EXPECT_EQ(edit->text(), "20264") << name;
    }
}

TEST_F(ExportDialog, MonthsAreNamedAndNumberedInCalendarOrder) {
    // Names carry no accents (Fevrier, Aout). Months 0 and 13 give an empty name.
    const std::pair<int, const char*> names[] = {{1, "Janvier"}, {2, "Fevrier"}, {8, "Aout"}, {12, "Decembre"}, {0, ""}, {13, ""}};
    for (const auto& [month, name] : names) EXPECT_EQ(TFormSaisieMAPmulti::GetMonthName(month), QString(name)) << month;

    EXPECT_EQ(form.GetSelectedMonthNumbers(), QString());
    EXPECT_EQ(form.GetSelectedMonthNames(), QString());
    box("chkMars")->setFocus();
    // Ticked in the order March then January, yet both lists below come out in calendar order.
    ui.key(Qt::Key_Space);   // March first, then January
    box("chkJanvier")->setFocus();
    ui.key(Qt::Key_Space);
    EXPECT_EQ(form.GetSelectedMonthNumbers(), "1,3");
    EXPECT_EQ(form.GetSelectedMonthNames(), "Janvier_Mars");

    ui.click("btnSelectAll");
    EXPECT_EQ(form.GetSelectedMonthNumbers(), "1,2,3,4,5,6,7,8,9,10,11,12");
    EXPECT_EQ(form.GetSelectedMonthNames(),
              "Janvier_Fevrier_Mars_Avril_Mai_Juin_Juillet_Aout_Septembre_Octobre_Novembre_Decembre");
    ui.click("btnClearAll");
    EXPECT_EQ(form.GetSelectedMonthNumbers(), QString());
}

TEST_F(ExportDialog, ChecksStopValiderInTheirOrder) {
    // Cases follow the order of the checks: the year first (a single space counts as missing even
    // with a month ticked), then the allowance, then the month, then the year's length.
    const struct Case {
        const char* year;
        const char* allowance;
        bool month;
        QString message;
    } cases[] = {
        {"", "", false, "Veuillez saisir lannee"},
        {" ", "", true, "Veuillez saisir lannee"},
        {"2026", "", false, "Veuillez saisir la valeur du panier transport"},
        {"2026", "22", false, "Veuillez selectionner au moins un mois"},
        // No range here, but a year too long to be a number is refused in the dialog.
        {"123456789012345678901234567890", "22", true,
         QString::fromUtf8("L'année « 123456789012345678901234567890 » est trop longue pour être lue comme un nombre")},
    };
    for (const Case& c : cases) {
        messages.clear();
        // Each case starts from no month ticked, so Juin ticked by an earlier case does not carry
        // over.
        ui.click("btnClearAll");
        if (c.month) tick({"chkJuin"});
        ui.edit("EditAnnee")->setText(c.year);
        ui.edit("EditPanier")->setText(c.allowance);
        ui.click("BtnValider");
        EXPECT_EQ(messages.texts(), QStringList{c.message}) << c.year << "/" << c.allowance;
        // Every refusal is an information message that leaves the dialog open with its controls
        // enabled. No save dialog opens and no progress step is recorded.
        EXPECT_EQ(messages.entries().first().kind, MessageService::Kind::Information);
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(controlsEnabled());
    }
    EXPECT_TRUE(messages.fileDialogTitles().isEmpty());
    EXPECT_TRUE(form.steps.empty());
}

TEST_F(ExportDialog, ARunOfTenRowsShowsEveryStepWithTheControlsDisabled) {
    // Given without an extension, the name is saved as paie.xlsx, the file checked below.
    messages.fileNext(QDir(db.folder()).filePath("paie"));
    tick({"chkMars", "chkJanvier"});
    ui.click("BtnValider");

    // The save dialog: its title and the name it proposes beside the executable.
    EXPECT_EQ(messages.fileDialogTitles(), QStringList{"Enregistrer le fichier Excel"});
    // The suggestion is the prefix, the chosen month names joined by "_" in calendar order, then
    // the clock's date and time.
    EXPECT_EQ(messages.lastSuggestedPath, QDir(db.folder()).filePath("Export_VERS_PC_PAIE_Janvier_Mars_20260131_174502"));

    QStringList labels;
    QList<int> bars;
    for (const Step& s : form.steps) {
        labels << s.label;
        bars << s.bar;
        EXPECT_FALSE(s.controlsEnabled) << s.label.toStdString();
        EXPECT_TRUE(s.monthsEnabled) << s.label.toStdString();
    }
    QStringList expected{"Chargement des rubriques... (5/100)", "Construction de la requete... (10/100)",
                         "Execution de la requete... (15/100)",  "Preparation Excel... (20/100)",
                         "Creation fichier Excel... (25/100)",   "Ecriture des en-tetes... (30/100)"};
    QList<int> expectedBars{5, 10, 15, 20, 25, 30};
    // For n = 3, 30 + 6 × 3 = 48, which is the label checked again after the loop.
    for (int n = 1; n <= 10; ++n) {
        // 30 + n/10 × 60, whole here.
        expected << QStringLiteral("Export des salaries... (%1/10) (%2/100)").arg(n).arg(30 + 6 * n);
        expectedBars << 30 + 6 * n;
    }
    expected << "Formatage final... (95/100)" << "Enregistrement... (98/100)" << "Export termine ! (100/100)";
    expectedBars << 95 << 98 << 100;
    EXPECT_EQ(labels, expected);
    EXPECT_EQ(bars, expectedBars);
    EXPECT_TRUE(labels.contains("Export des salaries... (3/10) (48/100)"));

    const QString file = QDir(db.folder()).filePath("paie.xlsx");
    EXPECT_EQ(messages.messages(), QStringList{"Export termine avec succes !\r\n\r\nFichier: " + file +
                                               "\r\nSalaries: 10\r\nRubriques: 2\r\nAnnee: 2026\r\nMois: Janvier_Mars"});
    QFile workbook(file);
    ASSERT_TRUE(workbook.open(QIODevice::ReadOnly));
    // An .xlsx workbook is a zip archive, and zip files start with the bytes "PK".
    EXPECT_EQ(workbook.read(2), "PK");
    EXPECT_TRUE(controlsEnabled());
    EXPECT_FALSE(form.isVisible()) << "the dialog closes after the run";
    // The export's query holds one row for each of the ten employees.
    EXPECT_EQ(DataModule1->FDQueryPCPAIE->recordCount(), 10);
}

TEST_F(ExportDialog, AUserRunsTheExportByKeyboardAlone) {
    messages.fileNext(QDir(db.folder()).filePath("clavier.xlsx"));
    ui.key(Qt::Key_Tab);   // the allowance
    ui.edit("EditPanier")->selectAll();
    WindowDriver::typeKeys(ui.focused(), "20");
    // From January, 11 Tabs reach December, the 12th and 13th the two selection buttons, and the
    // 14th BtnValider.
    ui.key(Qt::Key_Tab);   // January
    ui.key(Qt::Key_Space);
    for (int i = 0; i < 14; ++i) ui.key(Qt::Key_Tab);   // past the months and the two selection buttons
    ASSERT_EQ(ui.focusName(), "BtnValider");
    ui.key(Qt::Key_Space);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.last().endsWith("\r\nAnnee: 2026\r\nMois: Janvier")) << messages.last().toStdString();
    EXPECT_TRUE(QFile::exists(QDir(db.folder()).filePath("clavier.xlsx")));
    EXPECT_FALSE(form.isVisible());
}

TEST_F(ExportDialog, TheTitleBarWaitsForTheEndOfTheRun) {
    messages.fileNext(QDir(db.folder()).filePath("paie.xlsx"));
    tick({"chkJanvier"});
    bool stillOpen = false;
    form.duringRun = [&] {
        // Step 8 comes after the six setup steps and the first employee row. Closing there must
        // leave the window visible until the run ends.
        if (form.steps.size() != 8) return;
        form.close();
        stillOpen = form.isVisible();
    };
    ui.click("BtnValider");
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(form.steps.back().label, "Export termine ! (100/100)");
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(QFile::exists(QDir(db.folder()).filePath("paie.xlsx")));
}

TEST_F(ExportDialog, MonthsTickedDuringTheRunChangeNeitherTheNameNorTheMessage) {
    messages.fileNext(QDir(db.folder()).filePath("paie.xlsx"));
    tick({"chkJanvier"});
    // The month boxes stay usable while the export runs; the months it exports were read when it began.
    form.duringRun = [&] {
        // Step 2 is "Construction de la requete", after the run read its months, so December is
        // ticked too late to count.
        if (form.steps.size() == 2) box("chkDecembre")->setChecked(true);
    };
    ui.click("BtnValider");
    EXPECT_EQ(messages.lastSuggestedPath, QDir(db.folder()).filePath("Export_VERS_PC_PAIE_Janvier_20260131_174502"));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.last().endsWith("\r\nMois: Janvier")) << messages.last().toStdString();
    EXPECT_TRUE(box("chkDecembre")->isChecked());
}

TEST_F(ExportDialog, CancellingTheSaveDialogEndsTheRunWithoutAFile) {
    // An empty path stands for the user cancelling the save dialog. The last step recorded is
    // "Preparation Excel" at 20.
    messages.fileNext(QString());
    tick({"chkFevrier"});
    ui.click("BtnValider");
    EXPECT_EQ(messages.messages(), QStringList{"Export annule"});
    EXPECT_EQ(form.steps.back().label, "Preparation Excel... (20/100)");
    EXPECT_EQ(QDir(db.folder()).entryList({"*.xls*"}, QDir::Files), QStringList());
    EXPECT_TRUE(controlsEnabled());
    EXPECT_FALSE(form.isVisible());
}

TEST_F(ExportDialog, AWorkbookThatCannotBeWrittenIsSaidAndTheDialogCloses) {
    // The folder "absent" is not created, so the workbook cannot be written there.
    const QString file = QDir(db.folder()).filePath("absent/paie.xlsx");
    messages.fileNext(file);
    tick({"chkJanvier"});
    ui.click("BtnValider");
    ASSERT_EQ(messages.entries().size(), 1);
    EXPECT_EQ(messages.entries().first().kind, MessageService::Kind::Information);
    EXPECT_TRUE(messages.last().startsWith("Erreur: ")) << messages.last().toStdString();
    EXPECT_TRUE(messages.last().contains("absent")) << messages.last().toStdString();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(controlsEnabled());
    EXPECT_FALSE(form.isVisible());
}

TEST_F(ExportDialog, AStoppedRunIsSaidAndTheDialogCloses) {
    // Emptying every RUB_NA stops the run with its own message before the save dialog would open.
    DataModule1->FDConnection1.exec("UPDATE NATURE_ABS SET RUB_NA = ''");
    tick({"chkJanvier"});
    ui.click("BtnValider");
    EXPECT_EQ(messages.messages(), QStringList{"Aucune rubrique trouvee dans NATURE_ABS"});
    EXPECT_TRUE(messages.fileDialogTitles().isEmpty());
    EXPECT_TRUE(controlsEnabled());
    EXPECT_FALSE(form.isVisible());
}

} // namespace
