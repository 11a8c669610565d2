// The register's window, list, filter, status line and the actions around the list.
#include "RegisterDriver.h"
#include "RegisterFixture.h"
#include "dm/DM.h"
#include "reference/ui/UCF.h"
#include "reference/ui/UContrat.h"
#include "reference/ui/UFONCTION.h"
#include "support/FakeWindowService.h"
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>

namespace {

// Required captions are told apart from optional ones by their text colour: a caption counts as
// red only when its WindowText palette entry is exactly Qt::red, so a dark red or a style sheet
// colour would read as not red.
bool isRed(const QLabel* label) { return label->palette().color(QPalette::WindowText) == QColor(Qt::red); }

TEST_F(RegisterTest, CreatingTheWindowLeavesTheSharedListAloneUntilItShows) {
    // The start-up makes a hidden instance; only showing it reads the list again.
    Dataset* ds = DataModule1->FDTQuerySALARIES;
    // The shared dataset is moved to its last row so that any re-read of the list shows as a
    // change of record number.
    ds->last();
    const int at = ds->recNo();
    // With a single row, record 1 would be both the start and the end, and the test could not tell
    // a re-read from no re-read.
    ASSERT_GT(at, 1);
    TFormSLARIE form;
    // Constructing the form alone must not touch the shared cursor.
    EXPECT_EQ(ds->recNo(), at);
    RegisterDriver ui(form);
    ui.open();
    // Only open() re-reads, which puts the cursor back on the first row of the rebuilt list.
    EXPECT_EQ(ds->recNo(), 1);
}

TEST_F(RegisterTest, OpensMaximisedInConsultationWithTheActiveEmployees) {
    // A filter already on the shared dataset must be replaced by the active-employees filter at
    // opening; keeping it would list only the one departed employee it names, not 1, 2 and 3.
    DataModule1->FDTQuerySALARIES->setFilter("NOM = 'HADDAD'");   // left by some earlier opening
    DataModule1->FDTQuerySALARIES->setFiltered(true);
    TFormSLARIE form;
    RegisterDriver ui(form);
    ui.open();
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(form.windowTitle(), "Gestion des Salariés");
    EXPECT_TRUE(ui.child<QRadioButton>("rbActifs")->isChecked());
    EXPECT_EQ(ui.listed(), (QStringList{"1", "2", "3"}));
    // The status bar has four panels: total, position, mode, and a fourth left empty.
    EXPECT_EQ(form.statusPanelText(0), "Total: 3 salariés");
    EXPECT_EQ(form.statusPanelText(1), "Position: 1 / 3");
    EXPECT_EQ(form.statusPanelText(2), "Mode: Consultation");
    EXPECT_EQ(form.statusPanelText(3), "");
    // The opening must raise no message box, not even an empty or informational one.
    EXPECT_TRUE(messages.texts().isEmpty());

    // In consultation the entry controls are disabled; the sample covers all three tabs, the dot
    // buttons and Save/Cancel, so a control left enabled on any page is caught.
    for (const char* name : {"edtMatricule", "cbSexe", "dtpDateSortie", "btnCentreFrais", "BtnContrat", "edtNomA",
                             "edtNbrEnfScolarise", "cbGroupeSanguin", "btnSave", "btnCancel"})
        EXPECT_FALSE(ui.enabled(name)) << name;
    // The list side stays usable in consultation: the actions, the search box, the radio buttons
    // and the grid.
    for (const char* name : {"btnAdd", "btnEdit", "btnDelete", "btnRefresh", "btnClose", "edtSearch", "rbTous", "DBGrid1"})
        EXPECT_TRUE(ui.enabled(name)) << name;

    EXPECT_EQ(ui.chosen("cbSexe"), "");
    EXPECT_EQ(ui.date("dtpDateEntree")->date(), today());
    // The birth date starts 7300 days before today: from 09/03/2026 that is 14/03/2006, since
    // twenty years holding five 29 Februaries come to 7305 days.
    EXPECT_EQ(ui.date("dtpDateNaiss")->date(), today().addDays(-7300));
    // The fixture's today is 9 March 2026, shown day/month/year.
    EXPECT_EQ(ui.date("dtpDateEntree")->text(), "09/03/2026");
}

// The panel is checked without open(), so its tabs, captions, hints and list entries must all
// exist from construction.
TEST_F(RegisterTest, TheEntryPanelHasItsTabsCaptionsHintsAndLists) {
    TFormSLARIE form;
    RegisterDriver ui(form);
    auto* tabs = ui.child<QTabWidget>("PageControl1");
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), "Français");
    EXPECT_EQ(tabs->tabText(1), "العربية");
    EXPECT_EQ(tabs->tabText(2), "Autres");

    // One expected caption: the control it labels, its exact text with the colon, and whether it
    // must be red as a required field.
    struct Caption {
        const char* control;
        QString text;
        bool red;
    };
    const Caption captions[] = {
        {"edtMatricule", "MATRICULE :", true},   {"edtNom", "NOM :", true},
        {"edtPrenom", "PRENOM :", true},         {"dtpDateNaiss", "DATE NAISSANCE :", true},
        {"edtLieuNaiss", "LIEU NAISSANCE :", false}, {"cbSexe", "SEXE :", true},
        {"edtAdresse", "ADRESSE :", false},      {"dtpDateEntree", "DATE ENTREE :", true},
        {"chkDateSortie", "DATE SORTIE :", false}, {"cbSitFam", "SITUATION :", true},
        {"cbRegime", "REGIME :", true},          {"cbCentreFrais", "CENTRE FRAIS :", true},
        {"cbFonction", "FONCTION :", true},      {"cbCategorie", "CATÉGORIE :", true},
        {"cbTypeContrat", "TYPE CONTRAT :", true}, {"edtNomA", "اللقب :", true},
        {"edtPrenomA", "الاسم :", true},          {"edtLieuNaissA", "مكان الميلاد :", false},
        {"edtAdresseA", "العنوان :", false},      {"edtVilleA", "المدينة :", false},
        {"edtVille", "VILLE :", false},          {"edtNbrEnfScolarise", "NBR ENF SCOLARISE :", false},
        {"cbBlock", "BLOCK :", false},           {"cbGroupeSanguin", "GROUPE SANGUIN :", false},
    };
    // Captions are found through the label's buddy, not through label names; if two labels share a
    // buddy, the last one inserted wins.
    QHash<QWidget*, QLabel*> buddies;
    for (QLabel* l : form.findChildren<QLabel*>())
        if (l->buddy()) buddies.insert(l->buddy(), l);
    for (const Caption& c : captions) {
        QWidget* control = ui.child(c.control);
        // ASSERT stops at the first control that has no caption, because the next lines would
        // index a missing key.
        ASSERT_TRUE(buddies.contains(control)) << c.control;
        EXPECT_EQ(buddies[control]->text(), c.text) << c.control;
        EXPECT_EQ(isRed(buddies[control]), c.red) << c.control;
    }

    EXPECT_EQ(ui.edit("edtMatricule")->toolTip(), "Matricule (obligatoire)");
    EXPECT_EQ(ui.edit("edtPrenom")->toolTip(), "Prénom (obligatoire)");
    // The expected hint is compared exactly as written here, character for character.
    EXPECT_EQ(ui.edit("edtNbrEnfScolarise")->toolTip(), "Nombre d'enfants scolaris's");
    EXPECT_EQ(ui.edit("edtVilleA")->toolTip(), "المدينة");
    EXPECT_EQ(ui.edit("edtSearch")->toolTip(), "Matricule, Nom, Prénom...");

    // Collects a combo box's item texts in display order, so each list can be compared as a whole.
    auto entries = [&](const char* name) {
        QStringList items;
        for (int i = 0; i < ui.list(name)->count(); ++i) items << ui.list(name)->itemText(i);
        return items;
    };
    EXPECT_EQ(entries("cbSexe"), (QStringList{"M", "F"}));
    EXPECT_EQ(entries("cbSitFam"), (QStringList{"Célibataire", "Marié(e)", "Divorcé(e)", "Veuf/Veuve"}));
    EXPECT_EQ(entries("cbRegime"), (QStringList{"8", "2X8", "3X8", "2X12"}));
    // Only the category count and its last entry are pinned; the first five entries may change
    // without failing this test.
    EXPECT_EQ(entries("cbCategorie").size(), 6);
    EXPECT_EQ(entries("cbCategorie").last(), "006 - STAGIAIRE");
    EXPECT_EQ(entries("cbBlock"), (QStringList{"Oui", "Non"}));
    EXPECT_EQ(entries("cbGroupeSanguin"), (QStringList{"A+", "A-", "B+", "B-", "AB+", "AB-", "O+", "O-"}));
    EXPECT_EQ(entries("cbCentreFrais"), (QStringList{"100 - Administration", "200 - Production"}));
    EXPECT_EQ(entries("cbFonction"), (QStringList{"1 - Directeur", "2 - Comptable"}));
    EXPECT_EQ(entries("cbTypeContrat"),
              (QStringList{"A - B - Code avec séparateur", "CDD - Contrat à durée déterminée", "CDI - Contrat à durée indéterminée"}));
    // These three lists are not editable, so only their listed entries can be picked, never free
    // text.
    for (const char* name : {"cbSexe", "cbCentreFrais", "cbBlock"}) EXPECT_FALSE(ui.list(name)->isEditable()) << name;

    // The Arabic page is laid out, typed and shown right to left.
    EXPECT_EQ(ui.child("tsArabe")->layoutDirection(), Qt::RightToLeft);
    for (const char* name : {"edtNomA", "edtPrenomA", "edtLieuNaissA", "edtAdresseA", "edtVilleA"}) {
        EXPECT_EQ(ui.edit(name)->layoutDirection(), Qt::RightToLeft) << name;
        const QLineEdit* e = ui.edit(name);
        // QStyle::visualAlignment turns a leading alignment into AlignRight under right to left,
        // so both a default leading alignment and an explicit right alignment pass.
        EXPECT_TRUE(QStyle::visualAlignment(e->layoutDirection(), e->alignment()) & Qt::AlignRight) << name;
    }
    // Only the Arabic page is mirrored; the French page keeps left to right.
    EXPECT_EQ(ui.child("tsFrancais")->layoutDirection(), Qt::LeftToRight);
}

TEST_F(RegisterTest, TheListShowsThirteenColumnsWithDepartedEmployeesInLightRed) {
    TFormSLARIE form;
    RegisterDriver ui(form);
    ui.open();
    // Tous brings in the departed employees 10 and 11, whose rows carry the colour being checked.
    ui.child<QRadioButton>("rbTous")->click();
    const QStringList titles{"Matricule", "Nom", "Prénom", "اللقب", "الاسم", "Date Naiss.", "Sexe", "Fonction",
                             "Catégorie", "Date Entrée", "Date Sortie", "Situation", "Block"};
    // Expected pixel widths, in the same order as the titles.
    const int widths[] = {70, 100, 100, 100, 100, 90, 40, 100, 100, 90, 90, 80, 50};
    QAbstractItemModel* model = ui.grid()->model();
    ASSERT_EQ(model->columnCount(), titles.size());
    for (int c = 0; c < titles.size(); ++c) {
        EXPECT_EQ(model->headerData(c, Qt::Horizontal).toString(), titles[c]);
        EXPECT_EQ(ui.grid()->columnWidth(c), widths[c]) << c;
    }
    EXPECT_EQ(ui.listed(), (QStringList{"1", "2", "3", "10", "11"}));
    const int leila = ui.rowOf("10");
    // Column 10 is Date Sortie and column 5 is Date Naiss., both shown as dd/MM/yyyy.
    EXPECT_EQ(ui.cell(leila, 10), "30/06/2025");   // regional short date
    EXPECT_EQ(ui.cell(leila, 5), "14/02/1990");
    // Every one of the 13 cells in a departed employee's row has the light red (255, 221, 221)
    // background, not just the first cell.
    for (int c = 0; c < titles.size(); ++c)
        EXPECT_EQ(model->index(leila, c).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 221, 221)) << c;
    // Active rows return no background data at all, so the view falls back to its default colour
    // rather than to an explicit white.
    EXPECT_FALSE(model->index(ui.rowOf("1"), 0).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(model->index(ui.rowOf("3"), 4).data(Qt::BackgroundRole).isValid());
    // Block reads as the list cbBlock writes it.
    EXPECT_EQ((QStringList{ui.cell(ui.rowOf("1"), 12), ui.cell(ui.rowOf("2"), 12)}), (QStringList{"Non", "Oui"}));
    EXPECT_EQ(ui.grid()->accessibleName(), "Liste des salariés");
}

// One filter step: the radio button to click, the search text, and the matricules expected in list
// order.
struct FilterCase {
    const char* radio;
    QString search;
    QStringList listed;
};

TEST_F(RegisterTest, RadioButtonsAndSearchBuildTheFilter) {
    // Search ignores case ("ben" and "BEN" find the same rows), also matches the matricule ("1"
    // finds 1, 10 and 11), takes a lone apostrophe as text, and treats blanks as no search.
    const FilterCase cases[] = {
        {"rbActifs", "", {"1", "2", "3"}},
        {"rbInactifs", "", {"10", "11"}},
        {"rbTous", "", {"1", "2", "3", "10", "11"}},
        {"rbActifs", "BEN", {"1"}},
        {"rbInactifs", "BEN", {"11"}},
        {"rbTous", "ben", {"1", "11"}},
        {"rbActifs", "HADDAD", {}},   // a departed employee stays out of the active list
        {"rbTous", "1", {"1", "10", "11"}},
        {"rbActifs", "o'neil", {"2"}},
        {"rbTous", "'", {"2"}},
        {"rbTous", "Lei", {"10"}},
        {"rbTous", "   ", {"1", "2", "3", "10", "11"}},
    };
    TFormSLARIE form;
    RegisterDriver ui(form);
    ui.open();
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(std::string(c.radio) + " / " + c.search.toStdString());
        ui.child<QRadioButton>(c.radio)->click();
        ui.type("edtSearch", c.search);
        EXPECT_EQ(ui.listed(), c.listed);
        // The total panel counts the rows left after both the radio button and the search have
        // applied.
        EXPECT_EQ(form.statusPanelText(0), QString("Total: %1 salariés").arg(c.listed.size()));
        // The search is cleared after each case, so the next radio click starts from an unfiltered
        // text.
        ui.type("edtSearch", "");
    }
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(RegisterTest, AnOpeningRebuildsTheFilterFromActifs) {
    {
        // The inner scope destroys the first form before the second one opens, while both use the
        // same shared dataset.
        TFormSLARIE first;
        RegisterDriver ui(first);
        ui.open();
        ui.child<QRadioButton>("rbInactifs")->click();
        EXPECT_EQ(ui.listed(), (QStringList{"10", "11"}));
    }
    TFormSLARIE second;
    RegisterDriver ui(second);
    ui.open();
    // The Inactifs choice does not carry over; a new opening starts again from Actifs.
    EXPECT_EQ(ui.listed(), (QStringList{"1", "2", "3"}));
}

TEST_F(RegisterTest, ThePositionPanelFollowsTheList) {
    TFormSLARIE form;
    RegisterDriver ui(form);
    ui.open();
    ui.clickRow("3");
    EXPECT_EQ(form.statusPanelText(1), "Position: 3 / 3");
    // Switching the radio button rebuilds the list and writes the position of its first row, here
    // 1 of 2.
    ui.child<QRadioButton>("rbInactifs")->click();
    EXPECT_EQ(form.statusPanelText(1), "Position: 1 / 2");

    // A search that shows nobody keeps the position last written; the next row found writes one again.
    ui.edit("edtSearch")->setText("personne");
    // With zero rows the total drops to 0, while the position panel keeps the last value written.
    EXPECT_EQ(form.statusPanelText(0), "Total: 0 salariés");
    EXPECT_EQ(form.statusPanelText(1), "Position: 1 / 2");
    // Refresh with the empty result still writes no new position.
    ui.click("btnRefresh");
    EXPECT_EQ(form.statusPanelText(1), "Position: 1 / 2");
    // In Inactifs, HADDAD leaves one row, so the position is written again as 1 / 1.
    ui.type("edtSearch", "HADDAD");
    EXPECT_EQ(form.statusPanelText(1), "Position: 1 / 1");
}

TEST_F(RegisterTest, TabWalksEveryControlOnceWithoutHiddenStops) {
    TFormSLARIE form;
    RegisterDriver ui(form);
    ui.open();
    // Add enables the entry controls so they become Tab stops; in consultation they would be
    // skipped.
    ui.click("btnAdd");
    // Each control once, in the panel's order (a date box takes one Tab per part: day, month,
    // year), then round by the page tabs to the matricule again.
    const QStringList expected{"edtMatricule", "edtNom", "edtPrenom", "dtpDateNaiss", "edtLieuNaiss",
                               "cbSexe", "edtAdresse", "dtpDateEntree", "chkDateSortie", "cbSitFam", "cbRegime",
                               "cbCentreFrais", "btnCentreFrais", "cbFonction", "btnFonction", "cbCategorie",
                               "cbTypeContrat", "BtnContrat", "DBGrid1", "btnSave", "btnCancel", "btnRefresh", "btnHistorique",
                               "btnClose", "qt_tabwidget_tabbar", "edtMatricule"};
    QStringList walked;
    // At most 60 presses, so a focus cycle that never matches the expected list still ends;
    // consecutive repeats of one name collapse, so a date box's three parts count once.
    for (int i = 0; i < 60 && walked.size() < expected.size(); ++i) {
        const QString name = ui.focusName();
        if (walked.isEmpty() || walked.last() != name) walked << name;
        ui.key(Qt::Key_Tab);
    }
    EXPECT_EQ(walked, expected);

    // Ticked, the departure's date is a stop of its own, right after its box.
    ui.departure()->setChecked(true);
    // The walk starts from the checkbox, so the next Tab shows whether the ticked date is the
    // following stop.
    ui.child("chkDateSortie")->setFocus();
    ui.key(Qt::Key_Tab);
    // The departure date editor appears in the first walk only when ticked; here it follows its
    // checkbox directly.
    EXPECT_EQ(ui.focusName(), "dtpDateSortieEdit");
}

TEST_F(RegisterTest, EveryControlHasANameForAScreenReader) {
    TFormSLARIE form;
    RegisterDriver ui(form);
    struct Case {
        const char* control;
        QString name;
    };
    const Case cases[] = {{"chkDateSortie", "DATE SORTIE"},
                          {"dtpDateSortieEdit", "Date de sortie"},
                          {"btnCentreFrais", "Gestion des Centres de Frais"},
                          {"btnFonction", "Gestion des Fonctions"},
                          {"BtnContrat", "Gestion des Types de Contrats"},
                          {"DBGrid1", "Liste des salariés"}};
    for (const Case& c : cases) EXPECT_EQ(ui.child(c.control)->accessibleName(), c.name) << c.control;
    // The dot button's visible text stays "..." while its accessible name carries the meaning.
    EXPECT_EQ(ui.button("btnFonction")->text(), "...") << "the caption stays";
}

TEST_F(RegisterTest, DeleteAsksByNameAndOnlyYesDeletes) {
    TFormSLARIE form;
    RegisterDriver ui(form);
    ui.open();
    ui.clickRow("2");
    // The fake message service answers the next question No.
    messages.answerNext(false);
    ui.click("btnDelete");
    // The question names the loaded employee, surname then first name.
    EXPECT_EQ(messages.texts(), QStringList{"Supprimer le salarié O'NEIL Sean?"});
    // After No all five rows remain and the loaded fields stay as they were.
    EXPECT_EQ(employeeCount(), 5);
    EXPECT_EQ(ui.edit("edtNom")->text(), "O'NEIL");

    messages.clear();
    messages.answerNext(true);
    ui.click("btnDelete");
    // After Yes the question is followed by a success notice, so both messages are recorded in
    // order.
    EXPECT_EQ(messages.texts(), (QStringList{"Supprimer le salarié O'NEIL Sean?", "Salarié supprimé avec succès!"}));
    EXPECT_EQ(employeeCount(), 4);
    // The deleted row is gone from the table, so its stored NOM reads as null.
    EXPECT_TRUE(stored("2", "NOM").isNull());
    EXPECT_EQ(ui.listed(), (QStringList{"1", "3"}));
    EXPECT_TRUE(ui.edit("edtNom")->text().isEmpty());
    // The total counts the two active employees left after the deletion.
    EXPECT_EQ(form.statusPanelText(0), "Total: 2 salariés");
}

TEST_F(RegisterTest, CancelAsksFirstAndYesEndsTheEntry) {
    TFormSLARIE form;
    RegisterDriver ui(form);
    ui.open();
    ui.click("btnAdd");
    ui.type("edtNom", "TEMP");
    // After No to the cancel question, the entry stays open with the text already typed.
    messages.answerNext(false);
    ui.click("btnCancel");
    EXPECT_EQ(messages.texts(), QStringList{"Annuler les modifications?"});
    EXPECT_TRUE(ui.enabled("btnSave"));
    EXPECT_EQ(ui.edit("edtNom")->text(), "TEMP");

    // After Yes, the form returns to consultation with cleared fields and nothing saved, so the
    // count stays 5.
    messages.answerNext(true);
    ui.click("btnCancel");
    EXPECT_FALSE(ui.enabled("btnSave"));
    EXPECT_TRUE(ui.enabled("btnAdd"));
    EXPECT_TRUE(ui.edit("edtNom")->text().isEmpty());
    EXPECT_EQ(form.statusPanelText(2), "Mode: Consultation");
    EXPECT_EQ(employeeCount(), 5);
}

TEST_F(RegisterTest, RefreshDuringAModificationEmptiesTheFieldsAndKeepsTheMode) {
    TFormSLARIE form;
    RegisterDriver ui(form);
    ui.open();
    ui.clickRow("1");
    ui.click("btnEdit");
    // Refresh clears the fields but leaves the form in Edition with the matricule still locked.
    ui.click("btnRefresh");
    EXPECT_TRUE(ui.edit("edtMatricule")->text().isEmpty());
    EXPECT_FALSE(ui.enabled("edtMatricule"));
    EXPECT_TRUE(form.isEditing());
    EXPECT_EQ(form.statusPanelText(2), "Mode: Edition");
    // Refresh fills the cost centre list again with its two entries.
    EXPECT_EQ(ui.list("cbCentreFrais")->count(), 2);
    // The emptied matricule then stops the save, so stored row 1 keeps BENALI; refresh is no way
    // around validation.
    ui.click("btnSave");
    EXPECT_EQ(messages.last(), "Le matricule est obligatoire!");
    EXPECT_EQ(stored("1", "NOM").toString(), "BENALI");
}

TEST_F(RegisterTest, TheDotButtonsOpenTheEditorsAndRefillTheLists) {
    TFormSLARIE form;
    RegisterDriver ui(form);
    ui.open();
    ui.click("btnAdd");
    // Every required field is filled first, so the checks below show which values survive a refill
    // of the lists.
    ui.fillRequired("50");

    struct Opened {
        const char* button;
        QString editor;
    };
    // Each dot button and the class name of the editor it must show.
    const Opened buttons[] = {{"btnCentreFrais", "TFormcentredefrais"},
                              {"btnFonction", "TFormFONCTION"},
                              {"BtnContrat", "TFormTypesContrats"}};
    for (const Opened& b : buttons) {
        SCOPED_TRACE(b.button);
        // A new fake for each button, so shown() lists only the editor that this click opened.
        FakeWindowService windows;
        // The callback stands in for the modal run; for the centre editor it appends centre 300,
        // so the refilled list must reflect data added while the editor was open.
        windows.onNextModal([](QDialog& modal) {
            if (qobject_cast<TFormcentredefrais*>(&modal)) {
                Dataset* cf = DataModule1->FDQueryCF;   // a centre added while the editor is open
                cf->append();
                cf->fieldByName("CODE_CF").setAsString("300");
                cf->fieldByName("LIBELLE_CF").setAsString("Maintenance");
                cf->post();
            }
            // The editor is closed as Rejected, so the lists are filled again even when the editor
            // was cancelled.
            return int(QDialog::Rejected);
        });
        ui.click(b.button);
        EXPECT_EQ(windows.shown(), QStringList{b.editor});
        // The lists are filled again and lose their choice; the other fields stay.
        EXPECT_EQ(ui.list("cbCentreFrais")->currentIndex(), -1);
        EXPECT_EQ(ui.list("cbFonction")->currentIndex(), -1);
        EXPECT_EQ(ui.list("cbTypeContrat")->currentIndex(), -1);
        EXPECT_EQ(ui.edit("edtNom")->text(), "NOUVEAU");
        EXPECT_EQ(ui.chosen("cbSexe"), "M");
        // Centre 300 comes third after 100 and 200; it was added during the first iteration and
        // stays for the later ones, since each button fills the list again.
        EXPECT_EQ(ui.list("cbCentreFrais")->itemText(2), "300 - Maintenance");
    }
    // No QDialog remains a child of the form after the three editors close.
    EXPECT_TRUE(form.findChildren<QDialog*>().isEmpty()) << "each editor is destroyed when it closes";
    // The entry stays open after the editors, so Save is still enabled.
    EXPECT_TRUE(ui.enabled("btnSave"));
}

TEST_F(RegisterTest, WithoutAnOpenDatabaseTheRegisterOpensEmptyAndReportsASave) {
    // All datasets are closed before the form is built, so the register opens against a database
    // that is not open.
    DataModule1->CloseAllData();
    TFormSLARIE form;
    RegisterDriver ui(form);
    ui.open();
    EXPECT_TRUE(ui.listed().isEmpty());
    EXPECT_EQ(ui.list("cbCentreFrais")->count(), 0);
    EXPECT_EQ(form.statusPanelText(0), "Total: 0 salariés");
    // A closed database shows no error message at opening.
    EXPECT_TRUE(messages.texts().isEmpty());
    ui.click("btnAdd");
    ui.type("edtMatricule", "50");
    ui.type("edtNom", "N");
    ui.type("edtPrenom", "P");
    // The four lists with fixed entries can take index 0; the cost centre list is empty, so the
    // save stops on it.
    for (const char* name : {"cbSexe", "cbSitFam", "cbRegime", "cbCategorie"}) ui.list(name)->setCurrentIndex(0);
    ui.click("btnSave");
    EXPECT_EQ(messages.last(), "Le centre de frais est obligatoire!");
}

} // namespace
