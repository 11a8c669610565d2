// Behaviour the four reference editors share, run over each of them with its own
// tables, columns and messages.
#include "EditorDriver.h"
#include "dm/DM.h"
#include "data/SqlQuery.h"
#include "reference/ui/UCF.h"
#include "reference/ui/UContrat.h"
#include "reference/ui/UFONCTION.h"
#include "reference/ui/UN_ABS.h"
#include "support/FakeMessageService.h"
#include "support/TestDatabase.h"
#include "support/TestEngines.h"
#include <QTest>
#include <functional>
#include <memory>

namespace {

// One entry per editor, holding its tables, expected texts and behaviour flags. Every TEST_P reads
// it through GetParam().
struct EditorCase {
    std::string name;
    std::function<std::unique_ptr<EditorFormBase>()> make;
    std::function<Dataset*()> dataset;
    QString table, codeField, labelField, thirdField;
    const char* thirdBox;                 // the third text box: Arabic label or rubric
    int demoRows;                         // demo rows plus the two added by the fixture
    QString existingCode, existingLabel, otherCode;
    QString bang;                         // ending of the validation messages
    // Expected messages: the two selection prompts, the texts for deleted, added and modified
    // rows, and the prefix of a save error.
    QString noRowToEdit, noRowToDelete, deleted, savedNew, savedModified, saveErrorPrefix;
    // Builds the expected confirmation from the code and label. The contract-types form uses only
    // the label.
    std::function<QString(const QString& code, const QString& label)> deleteQuestion;
    QString countWord;                    // empty: Rafraichir reports nothing
    // When true, Cancel first asks "Annuler les modifications?" and only drops the entry on yes.
    bool confirmsCancel;
    // When true, showing the form reports a refresh with the row count.
    bool refreshesOnShow;
    // When true, Add and the search box are disabled while an entry is typed.
    bool locksNavigation;
    // When true, a grid click during a modification loads the clicked row into the boxes.
    bool clickLoadsWhileModifying;
    // When true, a successful save clears the search box text.
    bool saveEmptiesSearch;
    bool opensAsLaidOut;                  // nothing runs at showing: every control enabled
    bool refusesSeparatorInCodes;         // its codes feed the register's "code - label" lists
    QString usersWord;                    // the records that use a code
    // The table and column the referencing rows are inserted into for the in-use test.
    QString usingTable, usingColumn;
};

// Lets gtest name the parameter by its name field in failure output.
void PrintTo(const EditorCase& c, std::ostream* os) { *os << c.name; }

// Shape of the question: the first line, then "Code: …" and "Libellé: …" on lines of their own.
QString codeLabelQuestion(const QString& first, const QString& code, const QString& label) {
    return first + "\nCode: " + code + "\nLibellé: " + label;
}

std::vector<EditorCase> editorCases() {
    const QString fonctionMissing = "Veuillez sélectionner une fonction";
    const QString centreMissing = "Veuillez sélectionner un centre de frais";
    const QString natureMissing = "Veuillez sélectionner une nature d'absence";
    // The entries are positional, so a value moved to another field of the same type still
    // compiles. The field order of EditorCase has to be kept. Only NaturesAbsence refreshes on
    // show and refuses no separator, only TypesContrats empties the search on save, and only
    // Fonctions and CentresDeFrais open as laid out.
    return {
        {"Fonctions", [] { return std::make_unique<TFormFONCTION>(); }, [] { return DataModule1->FDQueryFON; },
         "FONCTIONS", "CODE_FO", "LIBELLE_FO", "LIBELLE_FO_A", "edtLibelleA", 8, "2", "Comptable", "3", "",
         fonctionMissing, fonctionMissing, "Fonction supprimée avec succès", "Données sauvegardées avec succès",
         "Données sauvegardées avec succès", "Erreur lors de la sauvegarde: ",
         [](const QString& c, const QString& l) { return codeLabelQuestion("Supprimer cette fonction ?", c, l); },
         " fonction(s)", true, false, true, false, false, true, true, "salarié(s)", "SALARIES", "FONCTION"},
        {"CentresDeFrais", [] { return std::make_unique<TFormcentredefrais>(); }, [] { return DataModule1->FDQueryCF; },
         "CENTRE_DE_FRAIS", "CODE_CF", "LIBELLE_CF", "LIBELLE_CF_A", "edtLibelleA", 6, "200", "Production", "300", "",
         centreMissing, centreMissing, "Centre de frais supprimé avec succès", "Données sauvegardées avec succès",
         "Données sauvegardées avec succès", "Erreur lors de la sauvegarde: ",
         [](const QString& c, const QString& l) { return codeLabelQuestion("Supprimer ce centre de frais ?", c, l); },
         " centre(s) de frais", true, false, true, false, false, true, true, "salarié(s)", "SALARIES", "CENTRE_DE_FRAIS"},
        {"TypesContrats", [] { return std::make_unique<TFormTypesContrats>(); },
         [] { return DataModule1->FDTable_TypesContrats; }, "TYPES_CONTRATS", "CODE", "LIBELLE", "LIBELLE_A",
         "edtLibelleA", 5, "CDD", "Contrat à durée déterminée", "STG", "!", "Veuillez sélectionner un type de contrat!",
         "Aucun enregistrement à supprimer!", "Type de contrat supprimé avec succès!",
         "Type de contrat ajouté avec succès!", "Type de contrat modifié avec succès!", "Erreur: ",
         [](const QString&, const QString& l) { return "Supprimer le type de contrat \"" + l + "\" ?"; }, "", true,
         false, true, false, true, false, true, "salarié(s)", "SALARIES", "TYPE_CONTRAT"},
        {"NaturesAbsence", [] { return std::make_unique<TFormNATURE_ABS>(); },
         [] { return DataModule1->FDTablenatureabsence; }, "NATURE_ABS", "CODE_NA", "LIBELLE_NA", "RUB_NA", "edtRub", 10,
         "MAL", "Maladie", "RET", "", natureMissing, natureMissing, "Nature d'absence supprimée avec succès",
         "Nature d'absence sauvegardée avec succès", "Nature d'absence sauvegardée avec succès", "Erreur: ",
         [](const QString& c, const QString& l) { return codeLabelQuestion("Supprimer cette nature d'absence ?", c, l); },
         " nature(s) d'absence", false, true, false, true, false, false, false, "absence(s)", "ABSSENCES", "CODE_NA"},
    };
}

// Each test runs once per EditorCase. The two extra rows are inserted in SetUp before the data
// module opens, which is why demoRows includes them.
class EditorPattern : public ::testing::TestWithParam<EditorCase> {
protected:
    void SetUp() override {
        // A label holding a quote and one with capital accented letters, for the searches.
        insertRow("Q'1", "Responsable de l'atelier", "X1");
        insertRow("Q2", "Électricité générale", "X2");
    }

    // Quotes in code and label are doubled for the SQL literal. NATURE_ABS gets its own statement
    // that also fills its remaining columns. With a connection given, the row is written through
    // the open data module's connection rather than through db.
    void insertRow(const QString& code, const QString& label, const QString& third, Connection* c = nullptr) {
        const EditorCase& p = GetParam();
        QString sql = QString("INSERT INTO %1 (%2, %3, %4) VALUES ('%5', '%6', '%7')")
                          .arg(p.table, p.codeField, p.labelField, p.thirdField, QString(code).replace("'", "''"),
                               QString(label).replace("'", "''"), third);
        if (p.table == "NATURE_ABS")
            sql = QString("INSERT INTO NATURE_ABS (CODE_NA, LIBELLE_NA, RUB_NA, DUPLICATE, RETIRE_PANIER, SEUIL_PANIER, "
                          "UNITE, EST_VRAI_ABSENCE) VALUES ('%1', '%2', '%3', FALSE, FALSE, 0, 'Jours', TRUE)")
                      .arg(QString(code).replace("'", "''"), QString(label).replace("'", "''"), third);
        if (c) c->exec(sql);
        else db.exec(sql);
    }

    // Order matters: the data module must be open before the form is built, and the window must be
    // shown and active before the driver types into it.
    void open() {
        db.openDataModule();
        form = GetParam().make();
        form->show();
        EditorDriver::activate(form.get());
        ui = std::make_unique<EditorDriver>(form.get());
    }

    Dataset* ds() const { return GetParam().dataset(); }
    Connection& connection() const { return DataModule1->FDConnection1; }
    // Gives an invalid QVariant when no row has the code, which the tests use to mean "not
    // stored".
    QVariant stored(const QString& column, const QString& code) const {
        const EditorCase& p = GetParam();
        return SqlQuery::scalar(connection(), QString("SELECT %1 FROM %2 WHERE %3 = :c").arg(column, p.table, p.codeField),
                                {{"c", code}});
    }
    int storedRows() const {
        return SqlQuery::scalar(connection(), "SELECT COUNT(*) FROM " + GetParam().table).toInt();
    }
    // The modes are judged by Save, Cancel and the label box together.
    bool inEntryMode() const { return ui->enabled("btnSave") && ui->enabled("btnCancel") && ui->enabled("edtLibelle"); }
    bool inConsultationMode() const { return !ui->enabled("btnSave") && !ui->enabled("btnCancel") && !ui->enabled("edtLibelle"); }
    // For example, the natures editor with 10 rows gives "Données rafraîchies - 10 nature(s)
    // d'absence". countWord carries its own leading space.
    QString refreshMessage(int count) const { return "Données rafraîchies - " + QString::number(count) + GetParam().countWord; }
    QStringList openingMessages() const {
        // Only editors that refresh on show produce a message when opening.
        return GetParam().refreshesOnShow ? QStringList{refreshMessage(GetParam().demoRows)} : QStringList{};
    }
    // Code and label are typed key by key. The third box is filled directly with setText.
    void typeNewRow(const QString& code, const QString& label, const QString& third) {
        ui->click("btnAdd");
        ui->type("edtCode", code);
        ui->type("edtLibelle", label);
        ui->edit(GetParam().thirdBox)->setText(third);
    }

    FakeMessageService messages;
    TestDatabase db{TestDatabase::Demo};
    std::unique_ptr<EditorFormBase> form;
    std::unique_ptr<EditorDriver> ui;
};

TESTS_ON_BOTH_ENGINES(EditorPattern);

// A filter left on the shared dataset beforehand must be switched off by the opening. This test
// opens by hand so the filter can be set between loading and showing.
TEST_P(EditorPattern, OpensOnTheWholeListInItsOpeningMode) {
    db.openDataModule();
    ds()->setFilter(GetParam().codeField + " = 'none'");   // left on by an earlier search elsewhere
    ds()->setFiltered(true);
    form = GetParam().make();
    form->show();
    ui = std::make_unique<EditorDriver>(form.get());

    EXPECT_EQ(messages.texts(), openingMessages());
    EXPECT_FALSE(ds()->filtered());
    EXPECT_EQ(ds()->recordCount(), GetParam().demoRows);
    EXPECT_FALSE(form->isEditing());
    if (GetParam().opensAsLaidOut) {
        // Nothing runs at showing: every box and button is enabled as the layout leaves it.
        for (const char* name : {"edtCode", "edtLibelle", GetParam().thirdBox, "btnAdd", "btnEdit", "btnDelete", "btnSave",
                                 "btnCancel", "btnRefresh", "btnClose", "edtSearch"})
            EXPECT_TRUE(ui->enabled(name)) << name;
        // So a code and a label typed at once are saved as a new row.
        ui->edit("edtCode")->setText("NV");
        ui->edit("edtLibelle")->setText("Nouveau");
        ui->click("btnSave");
        // The expected list is the opening messages followed by the new-row message.
        EXPECT_EQ(messages.texts(), openingMessages() << GetParam().savedNew);
        EXPECT_EQ(stored(GetParam().labelField, "NV").toString(), "Nouveau");
        EXPECT_TRUE(inConsultationMode());
    } else {
        EXPECT_TRUE(inConsultationMode());
        EXPECT_FALSE(ui->enabled("edtCode"));
        EXPECT_TRUE(ui->enabled("btnAdd") && ui->enabled("btnEdit") && ui->enabled("btnDelete"));
        EXPECT_TRUE(ui->enabled("btnRefresh") && ui->enabled("btnClose") && ui->enabled("edtSearch"));
    }
    EXPECT_EQ(ui->text("edtCode"), "");
}

// The code holds a quote, the label keeps its outer blanks as stored and the third value is
// Arabic. After the save the list is unfiltered and shows the new code, even where the search box
// still reads "Q".
TEST_P(EditorPattern, AddsARowAsTypedAndReturnsToConsultation) {
    open();
    ui->type("edtSearch", "Q");
    messages.clear();
    ui->click("btnAdd");
    EXPECT_EQ(ui->focusName(), "edtCode");
    typeNewRow("N'1", " Nouveau libellé ", "جديد");
    EXPECT_TRUE(inEntryMode());
    EXPECT_EQ(ui->enabled("btnAdd"), !GetParam().locksNavigation);
    EXPECT_EQ(ui->enabled("edtSearch"), !GetParam().locksNavigation);

    ui->click("btnSave");

    EXPECT_EQ(messages.texts(), QStringList{GetParam().savedNew});
    EXPECT_EQ(stored(GetParam().labelField, "N'1").toString(), " Nouveau libellé ");
    EXPECT_EQ(stored(GetParam().thirdField, "N'1").toString(), "جديد");
    EXPECT_EQ(storedRows(), GetParam().demoRows + 1);
    EXPECT_TRUE(inConsultationMode());
    EXPECT_EQ(ui->text("edtCode"), "");
    EXPECT_EQ(ui->text("edtLibelle"), "");
    EXPECT_FALSE(ds()->filtered()) << "the list shows every row after a new code was validated";
    EXPECT_TRUE(ui->listedCodes().contains("N'1"));
    EXPECT_EQ(ui->text("edtSearch"), GetParam().saveEmptiesSearch ? "" : "Q");
}

// All three cases run in the same entry. A blank code counts as missing, focus goes to the
// offending box and nothing is written.
TEST_P(EditorPattern, RefusesAMissingCodeOrLabel) {
    open();
    struct Case {
        QString code, label, message;
        const char* focus;
    };
    const QString bang = GetParam().bang;
    const Case cases[] = {{"", "Libellé", "Le code est obligatoire" + bang, "edtCode"},
                          {"   ", "Libellé", "Le code est obligatoire" + bang, "edtCode"},
                          {"C9", "  ", "Le libellé est obligatoire" + bang, "edtLibelle"}};
    ui->click("btnAdd");
    for (const Case& c : cases) {
        messages.clear();
        ui->edit("edtCode")->setText(c.code);
        ui->edit("edtLibelle")->setText(c.label);
        ui->click("btnSave");
        EXPECT_EQ(messages.texts(), QStringList{c.message}) << qPrintable(c.code);
        EXPECT_EQ(ui->focusName(), c.focus);
        EXPECT_TRUE(inEntryMode());
    }
    EXPECT_EQ(storedRows(), GetParam().demoRows);
}

// "q'1" differs from the stored "Q'1" only in letter case, yet it is refused. The refusal also
// switches the "Élec" search off and shows the full list.
TEST_P(EditorPattern, RefusesAnExistingCodeIgnoringCaseAndQuotes) {
    open();
    ui->type("edtSearch", "Élec");
    messages.clear();
    typeNewRow("q'1", "Doublon", "");
    ui->click("btnSave");

    EXPECT_EQ(messages.texts(), QStringList{"Ce code existe déjà" + GetParam().bang});
    EXPECT_EQ(ui->focusName(), "edtCode");
    EXPECT_TRUE(inEntryMode());
    EXPECT_EQ(ui->text("edtCode"), "q'1");
    EXPECT_FALSE(ds()->filtered());
    EXPECT_EQ(ds()->recordCount(), GetParam().demoRows);
    EXPECT_EQ(storedRows(), GetParam().demoRows);
}

// setRecNo moves the list's cursor to another row before saving. The update must still go to the
// loaded code and leave the other row's label as it was.
TEST_P(EditorPattern, ModifiesTheLoadedRowWithItsCodeLocked) {
    const EditorCase& p = GetParam();
    open();
    ui->clickRowWithCode(p.existingCode);
    ui->click("btnEdit");
    EXPECT_FALSE(ui->enabled("edtCode"));
    EXPECT_EQ(ui->text("edtCode"), p.existingCode);
    EXPECT_EQ(ui->text("edtLibelle"), p.existingLabel);
    ui->edit("edtLibelle")->selectAll();
    EditorDriver::typeInto(ui->edit("edtLibelle"), "Libellé modifié");

    // The list's cursor moves on from the keyboard before the save.
    ds()->setRecNo(ui->rowOf(p.otherCode) + 1);
    const QVariant otherLabel = stored(p.labelField, p.otherCode);
    messages.clear();
    ui->click("btnSave");

    EXPECT_EQ(messages.texts(), QStringList{p.savedModified});
    EXPECT_EQ(stored(p.labelField, p.existingCode).toString(), "Libellé modifié");
    EXPECT_EQ(stored(p.labelField, p.otherCode), otherLabel);
    EXPECT_EQ(storedRows(), p.demoRows);
    EXPECT_TRUE(inConsultationMode());
}

// With the table empty, Edit and Delete each show their own message. Editors that open as laid out
// keep their opening state.
TEST_P(EditorPattern, AsksForARowWhenTheListIsEmpty) {
    db.exec("DELETE FROM " + GetParam().table);
    open();
    messages.clear();
    ui->click("btnEdit");
    ui->click("btnDelete");
    EXPECT_EQ(messages.texts(), (QStringList{GetParam().noRowToEdit, GetParam().noRowToDelete}));
    if (GetParam().opensAsLaidOut) EXPECT_TRUE(ui->enabled("btnSave") && ui->enabled("edtCode")) << "as it opened";
    else EXPECT_TRUE(inConsultationMode());
}

// Q2 comes from SetUp and nothing refers to it, so only the answer decides. No gives just the
// question, and yes gives the question then the deleted message.
TEST_P(EditorPattern, DeletesOnlyWhenTheQuestionIsAnsweredYes) {
    const EditorCase& p = GetParam();
    open();
    // A code no record uses (those of the demo company are all in use).
    const QString code = "Q2", label = "Électricité générale";
    ui->clickRowWithCode(code);
    const QString question = p.deleteQuestion(code, label);

    messages.clear();
    messages.answerNext(false);
    ui->click("btnDelete");
    EXPECT_EQ(messages.texts(), QStringList{question});
    EXPECT_EQ(storedRows(), p.demoRows);
    EXPECT_TRUE(ui->listedCodes().contains(code));

    messages.clear();
    messages.answerNext(true);
    ui->click("btnDelete");
    EXPECT_EQ(messages.texts(), (QStringList{question, p.deleted}));
    EXPECT_FALSE(stored(p.codeField, code).isValid());
    EXPECT_EQ(storedRows(), p.demoRows - 1);
    EXPECT_FALSE(ui->listedCodes().contains(code));
    EXPECT_EQ(ui->text("edtCode"), "");
    EXPECT_TRUE(inConsultationMode());
}

// T1 uses 'Q2', T2 uses 'q2' and T3 uses Q'1 (quote doubled in the SQL), so the expected counts
// are 2 and 1.
TEST_P(EditorPattern, ACodeStillInUseIsNotDeletedAndTheMessageCountsItsUsers) {
    const EditorCase& p = GetParam();
    // Two records use Q2 (one of them in another letter case, as the database joins it); one uses Q'1.
    const QString insert = p.usingTable == "ABSSENCES"
                               ? "INSERT INTO ABSSENCES (MATRICULE_SA, [DATE], CODE_NA, ABS) VALUES ('%1', '2026-03-02 00:00:00', '%2', 1)"
                               : "INSERT INTO SALARIES (MATRICULE, NOM, " + p.usingColumn + ") VALUES ('%1', 'X', '%2')";
    db.exec(insert.arg("T1", "Q2"));
    db.exec(insert.arg("T2", "q2"));
    db.exec(insert.arg("T3", "Q''1"));
    open();
    struct Case {
        QString code;
        int users;
    };
    for (const Case& c : {Case{"Q2", 2}, Case{"Q'1", 1}}) {
        ui->clickRowWithCode(c.code);
        messages.clear();
        ui->click("btnDelete");   // no question is asked: an unscripted one would fail
        EXPECT_EQ(messages.texts(), QStringList{"Suppression impossible : le code \"" + c.code + "\" est utilisé par "
                                                + QString::number(c.users) + " " + p.usersWord + "."});
        EXPECT_TRUE(stored(p.codeField, c.code).isValid());
        EXPECT_TRUE(ui->listedCodes().contains(c.code));
    }
    EXPECT_EQ(storedRows(), p.demoRows);
}

// Editors whose codes feed the register's lists refuse both "4 - X" and "4 -" and keep the entry.
// The natures editor saves them. "4-X" is saved by all four.
TEST_P(EditorPattern, ACodeTheRegistersListsWouldCutIsRefused) {
    const EditorCase& p = GetParam();
    open();
    const QString message = "Le code ne peut pas contenir \" - \" (espace, tiret, espace) ni finir par \" -\" : "
                            "les listes du registre des salariés séparent ainsi le code du libellé.";
    ui->click("btnAdd");
    auto save = [&](const QString& code) {
        // After a successful save the form is back in consultation, so Add is clicked again before
        // the next code.
        if (!ui->enabled("btnSave")) ui->click("btnAdd");
        ui->edit("edtCode")->setText(code);
        ui->edit("edtLibelle")->setText("Libellé de " + code);
        messages.clear();
        ui->click("btnSave");
    };
    for (const QString code : {"4 - X", "4 -"}) {
        save(code);
        if (p.refusesSeparatorInCodes) {
            EXPECT_EQ(messages.texts(), QStringList{message}) << qPrintable(code);
            EXPECT_EQ(ui->focusName(), "edtCode");
            EXPECT_TRUE(inEntryMode());
            EXPECT_FALSE(stored(p.codeField, code).isValid());
        } else {
            EXPECT_EQ(messages.texts(), QStringList{p.savedNew}) << "its codes are typed, never picked from a list";
        }
    }
    save("4-X");
    EXPECT_EQ(messages.texts(), QStringList{p.savedNew});
    EXPECT_EQ(stored(p.labelField, "4-X").toString(), "Libellé de 4-X");
}

// 300 'é' characters are typed into each box after clearing it, and each box stops at 255.
TEST_P(EditorPattern, TextBoxesTakeNoMoreThanTheColumnHolds) {
    open();
    ui->click("btnAdd");
    const QString tooLong(300, u'é');
    for (const char* name : {"edtCode", "edtLibelle", GetParam().thirdBox}) {
        QLineEdit* box = ui->edit(name);
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        EditorDriver::typeInto(box, tooLong);
        EXPECT_EQ(box->text().size(), 255) << name;
    }
}

// Where Cancel asks first, a no keeps the entry with its code, and the following click is answered
// yes.
TEST_P(EditorPattern, CancelDropsTheEntry) {
    open();
    typeNewRow("ZZ", "Abandon", "");
    messages.clear();
    if (GetParam().confirmsCancel) {
        messages.answerNext(false);
        ui->click("btnCancel");
        EXPECT_EQ(messages.texts(), QStringList{"Annuler les modifications?"});
        EXPECT_TRUE(inEntryMode());
        EXPECT_EQ(ui->text("edtCode"), "ZZ");
        messages.answerNext(true);
    }
    ui->click("btnCancel");   // the natures editor asks nothing: an unscripted question would fail
    EXPECT_TRUE(inConsultationMode());
    EXPECT_EQ(ui->text("edtCode"), "");
    EXPECT_EQ(ui->text("edtLibelle"), "");
    EXPECT_EQ(storedRows(), GetParam().demoRows);
}

// R1 is added through the data module's connection while a search is active. Refresh must show it,
// clear the search and report demoRows+1 rows, unless countWord is empty.
TEST_P(EditorPattern, RefreshReloadsTheListAndEmptiesTheSearch) {
    open();
    ui->type("edtSearch", "Élec");
    insertRow("R1", "Ajout externe", "", &connection());
    messages.clear();
    ui->click("btnRefresh");

    const int count = GetParam().demoRows + 1;
    EXPECT_EQ(messages.texts(), GetParam().countWord.isEmpty() ? QStringList{} : QStringList{refreshMessage(count)});
    EXPECT_EQ(ui->text("edtSearch"), "");
    EXPECT_FALSE(ds()->filtered());
    EXPECT_EQ(ds()->recordCount(), count);
    EXPECT_TRUE(ui->listedCodes().contains("R1"));
    EXPECT_TRUE(inConsultationMode());
}

// The search covers code, label and third column ("x2" finds Q2 through X2). It ignores letter
// case, accented capitals included, trims blanks and accepts quotes. "50%[" finds nothing.
// Clearing the box switches the filter off.
TEST_P(EditorPattern, SearchesCodeLabelAndThirdColumnWithQuotesAndAccents) {
    open();
    struct Case {
        QString text;
        QStringList codes;
    };
    const Case cases[] = {{"l'atelier", {"Q'1"}},       {"ÉLECTRICITÉ", {"Q2"}}, {" électricité ", {"Q2"}},
                          {"x2", {"Q2"}},               {"q'", {"Q'1"}},          {"50%[", {}},
                          {"de l'", {"Q'1"}}};
    for (const Case& c : cases) {
        ui->edit("edtSearch")->setText(c.text);
        QStringList listed = ui->listedCodes();
        EXPECT_EQ(listed, c.codes) << qPrintable(c.text);
    }
    ui->edit("edtSearch")->clear();
    EXPECT_FALSE(ds()->filtered());
    EXPECT_EQ(ui->listedCodes().size(), GetParam().demoRows);
}

// Closing hides the form and leaves the shared dataset unfiltered, with every row.
TEST_P(EditorPattern, ClosingSwitchesTheSearchOff) {
    open();
    ui->type("edtSearch", "atelier");
    ASSERT_EQ(ds()->recordCount(), 1);
    ui->click("btnClose");
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(ds()->filtered());
    EXPECT_EQ(ds()->recordCount(), GetParam().demoRows);
}

// The refused INSERT must produce one message that starts with the editor's prefix and carries the
// refusal text. The typed entry, the Browse state and the row counts all stay.
TEST_P(EditorPattern, AFailedInsertKeepsTheDatabaseAndTheTypedEntry) {
    open();
    TestDatabase::refuseWrites(connection(), "refuse_insert", "INSERT", GetParam().table, "insertion refusée");
    typeNewRow("NEW", "Nouveau", "");
    messages.clear();
    ui->click("btnSave");

    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.last().startsWith(GetParam().saveErrorPrefix)) << qPrintable(messages.last());
    EXPECT_TRUE(messages.last().contains("insertion refusée")) << qPrintable(messages.last());
    EXPECT_TRUE(inEntryMode());
    EXPECT_EQ(ui->text("edtCode"), "NEW");
    EXPECT_EQ(ds()->state(), Dataset::State::Browse);
    EXPECT_EQ(ds()->recordCount(), GetParam().demoRows);
    EXPECT_EQ(storedRows(), GetParam().demoRows);
}

// The collision is reported with the duplicate rule. Server engines append "Réponse du serveur : "
// and the server's text, other engines give the rule alone. The check below ties that form to
// isServer().
TEST_P(EditorPattern, ACodeAnotherDeskSavedMeanwhileIsRefusedInTheEditorsOwnWords) {
    open();
    TestDatabase::anotherDeskSavesFirst(connection(), GetParam().table, GetParam().codeField, GetParam().labelField);
    typeNewRow("NEW", "Nouveau", "");
    messages.clear();
    ui->click("btnSave");

    const QString rule = "Ce code existe déjà" + GetParam().bang;
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.last() == rule || messages.last().startsWith(rule + "\n\nRéponse du serveur : ")) << qPrintable(messages.last());
    EXPECT_EQ(messages.last() != rule, connection().isServer()) << qPrintable(messages.last());
    EXPECT_TRUE(inEntryMode());
    EXPECT_EQ(ui->text("edtCode"), "NEW");
    EXPECT_EQ(storedRows(), GetParam().demoRows);
}

TEST_P(EditorPattern, AFailedUpdateKeepsTheStoredAndListedRow) {
    const EditorCase& p = GetParam();
    open();
    TestDatabase::refuseWrites(connection(), "refuse_update", "UPDATE", p.table, "modification refusée");
    ui->clickRowWithCode(p.existingCode);
    ui->click("btnEdit");
    ui->edit("edtLibelle")->setText("Perdu");
    messages.clear();
    ui->click("btnSave");

    // On a server engine the refusal text is preceded by "Erreur du serveur : ". For example,
    // Fonctions gives "Erreur lors de la sauvegarde: Erreur du serveur : modification refusée".
    const QString server = connection().isServer() ? "Erreur du serveur : " : "";
    EXPECT_EQ(messages.texts(), QStringList{p.saveErrorPrefix + server + "modification refusée"});
    EXPECT_TRUE(inEntryMode());
    EXPECT_EQ(ui->text("edtLibelle"), "Perdu");
    EXPECT_EQ(stored(p.labelField, p.existingCode).toString(), p.existingLabel);
    ASSERT_TRUE(ds()->locate(p.codeField, p.existingCode));
    EXPECT_EQ(ds()->fieldByName(p.labelField).asString(), p.existingLabel);
}

// While a modification is open, a click on another row replaces the loaded code only when
// clickLoadsWhileModifying is set.
TEST_P(EditorPattern, AClickLoadsARowExceptWhereAModificationLocksIt) {
    const EditorCase& p = GetParam();
    open();
    ui->clickRowWithCode(p.existingCode);
    EXPECT_EQ(ui->text("edtCode"), p.existingCode);
    ui->click("btnEdit");
    ui->clickRowWithCode(p.otherCode);
    EXPECT_EQ(ui->text("edtCode"), p.clickLoadsWhileModifying ? p.otherCode : p.existingCode);
}

// During Add, a grid click copies an existing row into the boxes, and saving that copy is refused
// as a duplicate.
TEST_P(EditorPattern, ARowCopiedByAClickIntoANewEntryIsADuplicate) {
    open();
    ui->click("btnAdd");
    ui->clickRowWithCode(GetParam().existingCode);
    EXPECT_EQ(ui->text("edtLibelle"), GetParam().existingLabel);
    messages.clear();
    ui->click("btnSave");
    EXPECT_EQ(messages.texts(), QStringList{"Ce code existe déjà" + GetParam().bang});
    EXPECT_EQ(storedRows(), GetParam().demoRows);
}

// Each case's name becomes the test name suffix, so it must stay a valid gtest name: letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Editors, EditorPattern, ::testing::ValuesIn(editorCases()),
                         [](const ::testing::TestParamInfo<EditorCase>& c) { return c.param.name; });

} // namespace
