// What only the absence natures editor does: the nature's rule controls, the
// threshold box, the function keys and the Enter chain.
#include "EditorDriver.h"
#include "dm/DM.h"
#include "data/SqlQuery.h"
#include "reference/ui/UN_ABS.h"
#include "support/FakeMessageService.h"
#include "support/TestDatabase.h"
#include "widgets/DecimalEdit.h"
#include "support/TestEngines.h"
#include <QCheckBox>
#include <QComboBox>
#include <QSignalSpy>

namespace {

// Expected once for each showing of the form over the demo data; the count in the text is that
// data's number of natures, so it changes if the demo rows do.
const QString kRefresh = "Données rafraîchies - 8 nature(s) d'absence";
const QString kSaved = "Nature d'absence sauvegardée avec succès";
const QString kThresholdMissing = "Veuillez saisir la valeur seuil pour le PANIER TRANSPORT";
// Also reported for texts that do not parse, as the cases "1,2,3" and "abc" below show.
const QString kThresholdNotPositive = "La valeur seuil doit être supérieure à 0 (exemple: 0,5)";

// Each test gets a fresh demo database and a fake message service that records every text the form
// reports and answers its questions; ui is declared after form, so it is destroyed before the form
// it drives.
class NatureAbsEditor : public ::testing::Test {
protected:
    // The data module must be open before the form is built; messages is cleared last so the
    // refresh reported by show() stays out of a test's assertions.
    void open() {
        db.openDataModule();
        form = std::make_unique<TFormNATURE_ABS>();
        form->show();
        EditorDriver::activate(form.get());
        ui = std::make_unique<EditorDriver>(form.get());
        messages.clear();
    }
    // Reads one column for one code straight from the connection, not through the form; with no
    // such row the result is an invalid QVariant, which is how a refused save is shown to have
    // inserted nothing.
    QVariant stored(const QString& column, const QString& code) const {
        return SqlQuery::scalar(DataModule1->FDConnection1, "SELECT " + column + " FROM NATURE_ABS WHERE CODE_NA = :c",
                                {{"c", code}});
    }
    DecimalEdit* threshold() const { return ui->child<DecimalEdit>("edtSeuilPanier"); }
    QCheckBox* panier() const { return ui->child<QCheckBox>("cbPanierTransport"); }
    QComboBox* list(const char* name) const { return ui->child<QComboBox>(name); }
    // Sends the key to the widget holding focus, where a user's press would go, or to the form
    // itself when nothing has focus.
    void key(int key, Qt::KeyboardModifiers modifiers = {}) const {
        QTest::keyClick(form->focusWidget() ? form->focusWidget() : form.get(), Qt::Key(key), modifiers);
    }

    FakeMessageService messages;
    TestDatabase db{TestDatabase::Demo};
    std::unique_ptr<TFormNATURE_ABS> form;
    std::unique_ptr<EditorDriver> ui;
};

TESTS_ON_BOTH_ENGINES(NatureAbsEditor);

// Builds the form by hand rather than through open(), which would clear the messages this test
// counts; closing and showing again must report a second refresh.
TEST_F(NatureAbsEditor, EveryShowingRefreshesWithItsCount) {
    db.openDataModule();
    form = std::make_unique<TFormNATURE_ABS>();
    EXPECT_TRUE(messages.texts().isEmpty()) << "creating the window reports nothing";
    form->show();
    form->close();
    form->show();
    EXPECT_EQ(messages.texts(), (QStringList{kRefresh, kRefresh}));
}

// Each case starts a new entry, fills it and presses F12; an unticked box saves 0 whatever its
// text, even "abc", while a ticked one must hold a value above zero.
TEST_F(NatureAbsEditor, SavesTheThresholdByItsRules) {
    struct Case {
        bool ticked;
        QString text;
        QString message;   // empty: saved
        float saved;
    };
    const Case cases[] = {
        {false, "", "", 0},     {false, "abc", "", 0},       {false, "2,5", "", 0},
        {true, "", kThresholdMissing, 0},      {true, "   ", kThresholdMissing, 0},
        {true, "0", kThresholdNotPositive, 0}, {true, "0,00", kThresholdNotPositive, 0},
        {true, "1,2,3", kThresholdNotPositive, 0}, {true, "abc", kThresholdNotPositive, 0},
        {true, "0,5", "", 0.5f}, {true, " 1,25 ", "", 1.25f}, {true, "0.3", "", 0.3f},
    };
    open();
    int n = 0;
    for (const Case& c : cases) {
        // Codes T1, T2 and so on keep every case's row distinct, since saved rows stay in the
        // database between cases.
        const QString code = "T" + QString::number(++n);
        key(Qt::Key_F11);
        ui->type("edtCode", code);
        ui->type("edtLibelle", "Seuil");
        panier()->setChecked(c.ticked);
        threshold()->setText(c.text);   // unparseable texts cannot be typed
        threshold()->setFocus();
        messages.clear();
        key(Qt::Key_F12);   // saves the text as it stands in the box
        if (c.message.isEmpty()) {
            EXPECT_EQ(messages.texts(), QStringList{kSaved}) << qPrintable(c.text);
            // The expected value goes through float: "0.3" is stored as 0.3f, which read back as a
            // double is 0.30000001192..., not 0.3.
            EXPECT_EQ(stored("SEUIL_PANIER", code).toDouble(), double(c.saved)) << qPrintable(c.text);
            EXPECT_EQ(stored("RETIRE_PANIER", code).toInt(), c.ticked ? 1 : 0);
        } else {
            EXPECT_EQ(messages.texts(), QStringList{c.message}) << qPrintable(c.text);
            // A refused save puts focus back in the threshold box and writes no row; Cancel then
            // leaves the form ready for the next case's F11.
            EXPECT_EQ(ui->focusName(), "edtSeuilPanier");
            EXPECT_FALSE(stored("CODE_NA", code).isValid());
            ui->click("btnCancel");
        }
    }
}

TEST_F(NatureAbsEditor, ThresholdBoxTakesDigitsAndOneComma) {
    open();
    key(Qt::Key_F11);
    // keyRefused is emitted for each key the box turns away.
    QSignalSpy refused(threshold(), &DecimalEdit::keyRefused);
    threshold()->setFocus();
    QTest::keyClicks(threshold(), ".5");
    EXPECT_EQ(threshold()->text(), ",5");
    // The dot typed first became a comma; now all six of ",.a- e" are refused, a second comma
    // included, and so are Ctrl+V and Ctrl+C: 6 + 2 = 8, with the text still ",5".
    QTest::keyClicks(threshold(), ",.a- e");
    QTest::keyClick(threshold(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(threshold(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(refused.count(), 8);
    EXPECT_EQ(threshold()->text(), ",5");
    QTest::keyClick(threshold(), Qt::Key_Home);
    QTest::keyClicks(threshold(), "12");
    QTest::keyClick(threshold(), Qt::Key_End);
    // Home, End and Backspace are editing keys, not refusals: "12" goes before ",5", Backspace
    // removes the 5, and the count stays at 8.
    QTest::keyClick(threshold(), Qt::Key_Backspace);
    EXPECT_EQ(threshold()->text(), "12,");
    EXPECT_EQ(refused.count(), 8);
}

TEST_F(NatureAbsEditor, LeavingTheThresholdRewritesIt) {
    struct Case {
        QString typed, shown;
    };
    // Leaving rewrites the text with at most two decimals: "2,125" rounds to "2,13", "0,50" drops
    // its zero, "007" loses its leading zeros, and an empty box stays empty.
    const Case cases[] = {{"1,", "1"}, {",5", "0,5"}, {"0,50", "0,5"}, {"2,125", "2,13"},
                          {"0", "0"},  {"0,", "0,0"}, {"", ""},        {"007", "7"}};
    open();
    key(Qt::Key_F11);
    for (const Case& c : cases) {
        // The box is cleared and refocused each round because Enter moved focus away on the
        // previous one.
        threshold()->clear();
        threshold()->setFocus();
        QTest::keyClicks(threshold(), c.typed);
        key(Qt::Key_Return);   // Enter leaves for the unit list
        EXPECT_EQ(ui->focusName(), "cbUnite");
        EXPECT_EQ(threshold()->text(), c.shown) << qPrintable(c.typed);
    }
}

TEST_F(NatureAbsEditor, EnterWalksThePanelUpToSauvegarder) {
    open();
    key(Qt::Key_F11);
    QTest::keyClicks(ui->edit("edtCode"), "ENT");
    // The order Enter follows from the code box; the label is typed when focus reaches it so the
    // saved row can be checked at the end.
    const char* chain[] = {"edtLibelle", "edtRub", "cbDuplicate", "cbPanierTransport",
                           "edtSeuilPanier", "cbUnite", "cbEstVraiAbsence", "btnSave"};
    for (const char* next : chain) {
        if (ui->focusName() == "edtLibelle") EditorDriver::typeInto(ui->edit("edtLibelle"), "Par Entrée");
        key(Qt::Key_Return);
        EXPECT_EQ(ui->focusName(), next);
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << "reaching the button does not save";
    // Enter on the focused button presses it, and only then is the entry saved.
    key(Qt::Key_Return);
    EXPECT_EQ(messages.texts(), QStringList{kSaved});
    EXPECT_EQ(stored("LIBELLE_NA", "ENT").toString(), "Par Entrée");
}

TEST_F(NatureAbsEditor, FunctionKeysPressTheEnabledButtons) {
    open();
    // F12 presses Save only when it is enabled, so before F11 or F10 nothing is reported.
    key(Qt::Key_F12);
    EXPECT_TRUE(messages.texts().isEmpty()) << "F12 does nothing in consultation mode";

    key(Qt::Key_F11);
    EXPECT_TRUE(ui->enabled("btnSave"));
    EXPECT_EQ(ui->focusName(), "edtCode");
    QTest::keyClicks(ui->edit("edtCode"), "FK");
    ui->type("edtLibelle", "Touches");
    key(Qt::Key_F12);
    EXPECT_EQ(messages.texts(), QStringList{kSaved});

    ui->clickRowWithCode("MAL");
    // F10 edits the selected row: Save turns on and the code is shown but cannot be changed.
    key(Qt::Key_F10);
    EXPECT_TRUE(ui->enabled("btnSave"));
    EXPECT_FALSE(ui->enabled("edtCode"));
    EXPECT_EQ(ui->text("edtCode"), "MAL");

    ui->clickRowWithCode("MAT");   // the one nature no absence uses
    messages.clear();
    // The delete question is answered No, so its text, with the selected row's code and label, is
    // the only message recorded.
    messages.answerNext(false);
    key(Qt::Key_F9, Qt::ShiftModifier);   // modifier keys are not examined
    EXPECT_EQ(messages.texts(), QStringList{"Supprimer cette nature d'absence ?\nCode: MAT\nLibellé: Congé de maternité"});
}

TEST_F(NatureAbsEditor, LoadsTheRuleControlsAndSavesThemBack) {
    // ZU stores an empty unit and ZH a lower-case one; the assertions show the unit list reads
    // them as "Jours" and "Heures".
    db.exec("INSERT INTO NATURE_ABS (CODE_NA, LIBELLE_NA, RUB_NA, DUPLICATE, RETIRE_PANIER, SEUIL_PANIER, UNITE, "
            "EST_VRAI_ABSENCE) VALUES ('ZU', 'Sans unité', 'N099', TRUE, TRUE, 0.3, '', FALSE), "
            "('ZH', 'Heures minuscules', '', FALSE, FALSE, 0, 'heures', TRUE)");
    open();
    ui->clickRowWithCode("ZU");
    EXPECT_EQ(ui->text("edtRub"), "N099");
    EXPECT_EQ(list("cbDuplicate")->currentText(), "OUI");
    EXPECT_TRUE(panier()->isChecked());
    EXPECT_EQ(threshold()->text(), "0,3");
    EXPECT_EQ(list("cbUnite")->currentText(), "Jours");
    EXPECT_EQ(list("cbEstVraiAbsence")->currentText(), "NON");
    const int row = ui->rowOf("ZU");
    EXPECT_EQ(ui->grid()->model()->index(row, 5).data().toString(), "0,3");

    // Saving ZU unchanged writes the unit as shown, so the empty value becomes "Jours", and 0.3
    // comes back as the float 0.3f.
    key(Qt::Key_F10);
    key(Qt::Key_F12);
    EXPECT_EQ(stored("UNITE", "ZU").toString(), "Jours");
    EXPECT_EQ(stored("SEUIL_PANIER", "ZU").toDouble(), double(0.3f));
    EXPECT_EQ(stored("DUPLICATE", "ZU").toInt(), 1);
    EXPECT_EQ(stored("EST_VRAI_ABSENCE", "ZU").toInt(), 0);

    ui->clickRowWithCode("ZH");
    EXPECT_EQ(list("cbUnite")->currentText(), "Heures");
    EXPECT_EQ(threshold()->text(), "0");
}

TEST_F(NatureAbsEditor, TheListShowsItsYesNoColumnsAsTheEntryListsDo) {
    db.exec("INSERT INTO NATURE_ABS (CODE_NA, LIBELLE_NA, DUPLICATE, RETIRE_PANIER, SEUIL_PANIER, UNITE, EST_VRAI_ABSENCE) "
            "VALUES ('Z1', 'Un', TRUE, FALSE, 0, 'Jours', FALSE), ('Z2', 'Deux', FALSE, TRUE, 1, 'Jours', TRUE)");
    open();
    // Cells of the three yes/no columns for a code's row, in grid order; each boolean reads OUI or
    // NON.
    auto columns = [&](const QString& code) {
        const int row = ui->rowOf(code);
        return QStringList{ui->cell(row, 3), ui->cell(row, 4), ui->cell(row, 7)};   // Duplication, Retire Panier, Absence Réelle
    };
    EXPECT_EQ(columns("Z1"), (QStringList{"OUI", "NON", "NON"}));
    EXPECT_EQ(columns("Z2"), (QStringList{"NON", "OUI", "OUI"}));
    EXPECT_EQ(ui->grid()->accessibleName(), "Liste des natures d'absence");
}

TEST_F(NatureAbsEditor, TheLastColumnIsInViewAtTheWindowsWidth) {
    open();
    DatasetGrid* grid = ui->grid();
    const int last = grid->model()->columnCount() - 1;
    EXPECT_EQ(grid->model()->headerData(last, Qt::Horizontal).toString(), "Absence Réelle");
    // The last column must end inside the viewport at the width show() gives the form, so it is
    // seen without scrolling.
    EXPECT_LE(grid->columnViewportPosition(last) + grid->columnWidth(last), grid->viewport()->width());
}

TEST_F(NatureAbsEditor, AThresholdLeftAsShownKeepsItsStoredValue) {
    // Written by another tool: "0.##" shows it rounded.
    db.exec("INSERT INTO NATURE_ABS (CODE_NA, LIBELLE_NA, DUPLICATE, RETIRE_PANIER, SEUIL_PANIER, UNITE, EST_VRAI_ABSENCE) "
            "VALUES ('ZT', 'Seuil fin', FALSE, TRUE, 1.125, 'Jours', TRUE)");
    open();
    ui->clickRowWithCode("ZT");
    key(Qt::Key_F10);
    EXPECT_EQ(threshold()->text(), "1,13");
    ui->type("edtLibelle", "Seuil fin modifié");
    threshold()->setFocus();
    key(Qt::Key_Tab);   // leaving the box rewrites it in the same form
    EXPECT_EQ(threshold()->text(), "1,13");
    key(Qt::Key_F12);
    EXPECT_EQ(messages.last(), kSaved);
    EXPECT_EQ(stored("LIBELLE_NA", "ZT").toString(), "Seuil fin modifié");
    // The label change is saved while the threshold keeps 1.125 exactly: the rounded text, left
    // untouched, is not written back.
    EXPECT_EQ(stored("SEUIL_PANIER", "ZT").toDouble(), 1.125);

    // Typed, the text is the value.
    ui->clickRowWithCode("ZT");
    key(Qt::Key_F10);
    threshold()->setFocus();
    threshold()->selectAll();
    EditorDriver::typeInto(threshold(), "1,13");
    key(Qt::Key_F12);
    // Typed over, "1,13" is saved as 1.13f, the same float path as any typed value.
    EXPECT_EQ(stored("SEUIL_PANIER", "ZT").toDouble(), double(1.13f));

    // Unticking still stores 0, whatever the box shows.
    ui->clickRowWithCode("ZT");
    key(Qt::Key_F10);
    panier()->setChecked(false);
    key(Qt::Key_F12);
    EXPECT_EQ(stored("SEUIL_PANIER", "ZT").toDouble(), 0.0);
}

TEST_F(NatureAbsEditor, NewEntryStartsFromTheDefaults) {
    open();
    // A row is selected first so the checks below show F11 clearing what that row loaded, the
    // threshold text included.
    ui->clickRowWithCode("MAT");
    key(Qt::Key_F11);
    EXPECT_EQ(ui->text("edtCode"), "");
    EXPECT_EQ(ui->text("edtSeuilPanier"), "");
    EXPECT_EQ(list("cbDuplicate")->currentText(), "NON");
    EXPECT_FALSE(panier()->isChecked());
    EXPECT_EQ(list("cbUnite")->currentText(), "Jours");
    EXPECT_EQ(list("cbEstVraiAbsence")->currentText(), "OUI");
    // Index 1 of the unit list is "Heures", as the stored value confirms; the untouched yes/no
    // lists save their defaults, 0 and 1.
    list("cbUnite")->setCurrentIndex(1);
    ui->type("edtCode", "HX");
    ui->type("edtLibelle", "Heures X");
    key(Qt::Key_F12);
    EXPECT_EQ(stored("UNITE", "HX").toString(), "Heures");
    EXPECT_EQ(stored("DUPLICATE", "HX").toInt(), 0);
    EXPECT_EQ(stored("EST_VRAI_ABSENCE", "HX").toInt(), 1);
}

} // namespace
