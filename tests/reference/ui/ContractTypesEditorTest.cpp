// What only the contract types editor does: the description and the reload after a write.
#include "EditorDriver.h"
#include "dm/DM.h"
#include "data/SqlQuery.h"
#include "reference/ui/UContrat.h"
#include "support/FakeMessageService.h"
#include "support/TestDatabase.h"
#include "support/TestEngines.h"
#include <QPlainTextEdit>
#include <QTextCursor>

namespace {

class ContractTypesEditor : public ::testing::Test {
protected:
    // The window is activated after show so that focus moves and box-leaving events reach the
    // controls.
    void SetUp() override {
        db.openDataModule();
        form = std::make_unique<TFormTypesContrats>();
        form->show();
        EditorDriver::activate(form.get());
        ui = std::make_unique<EditorDriver>(form.get());
    }
    QPlainTextEdit* description() const { return ui->child<QPlainTextEdit>("mmoDescription"); }

    FakeMessageService messages;
    // Demo data holds the contract types CDD, CDI and STG that the ordering test expects.
    TestDatabase db{TestDatabase::Demo};
    std::unique_ptr<TFormTypesContrats> form;
    std::unique_ptr<EditorDriver> ui;
};

TESTS_ON_BOTH_ENGINES(ContractTypesEditor);

// The newline is sent as a Return key, and the description keeps it both in the DESCRIPTION column
// and when the row is clicked back into the box.
TEST_F(ContractTypesEditor, KeepsTheLineBreaksOfADescription) {
    ui->click("btnAdd");
    ui->type("edtCode", "INT");
    ui->type("edtLibelle", "Intérim");
    description()->setFocus();
    EditorDriver::typeInto(description(), "Agence\nMission courte");
    ui->click("btnSave");
    EXPECT_EQ(messages.texts(), QStringList{"Type de contrat ajouté avec succès!"});
    EXPECT_EQ(SqlQuery::scalar(DataModule1->FDConnection1, "SELECT DESCRIPTION FROM TYPES_CONTRATS WHERE CODE = 'INT'").toString(),
              "Agence\nMission courte");

    ui->clickRowWithCode("INT");
    EXPECT_EQ(description()->toPlainText(), "Agence\nMission courte");
    ui->click("btnEdit");
    EXPECT_TRUE(description()->isEnabled());
}

// 200 'a', a newline and 100 'b' make 301 characters. The box stops at 255: 200+1+54.
TEST_F(ContractTypesEditor, TheDescriptionTakesNoMoreThanTheColumnHolds) {
    ui->click("btnAdd");
    description()->setFocus();
    EditorDriver::typeInto(description(), QString(200, u'a') + "\n" + QString(100, u'b'));
    EXPECT_EQ(description()->toPlainText(), QString(200, u'a') + "\n" + QString(54, u'b'));
    // Pasted in the middle, the end of what was pasted is taken back.
    QTextCursor cursor = description()->textCursor();
    // With the box already full, "XYZ" is inserted at position 10. The size stays 255, and
    // characters 10 to 12 are still 'a', so the whole insertion was taken back.
    cursor.setPosition(10);
    description()->setTextCursor(cursor);
    description()->insertPlainText("XYZ");
    EXPECT_EQ(description()->toPlainText().size(), 255);
    EXPECT_TRUE(description()->toPlainText().startsWith(QString(10, u'a') + "aaa"));   // nothing entered
    ui->type("edtCode", "LONG");
    ui->type("edtLibelle", "Longue description");
    ui->click("btnSave");
    EXPECT_EQ(messages.last(), "Type de contrat ajouté avec succès!");
    // SQL length() confirms that all 255 characters were written.
    EXPECT_EQ(SqlQuery::scalar(DataModule1->FDConnection1, "SELECT length(DESCRIPTION) FROM TYPES_CONTRATS WHERE CODE = 'LONG'")
                  .toInt(),
              255);
}

// The search narrows the list to STG. After APP is saved, the search box is emptied and the
// reloaded list shows every code sorted, with APP first.
TEST_F(ContractTypesEditor, ASaveReloadsTheListInCodeOrder) {
    ui->type("edtSearch", "Stage");
    ASSERT_EQ(ui->listedCodes(), QStringList{"STG"});
    ui->click("btnAdd");
    ui->type("edtCode", "APP");
    ui->type("edtLibelle", "Apprentissage");
    ui->click("btnSave");
    EXPECT_EQ(ui->text("edtSearch"), "");
    EXPECT_EQ(ui->listedCodes(), (QStringList{"APP", "CDD", "CDI", "STG"}));
}

TEST_F(ContractTypesEditor, IsEditingSwitchesTheMode) {
    // IsEditing is reached as a Qt property here, and each value switches the opposite set of
    // controls on and off.
    form->setProperty("IsEditing", true);
    EXPECT_TRUE(form->isEditing());
    EXPECT_TRUE(ui->enabled("btnSave") && ui->enabled("mmoDescription") && ui->enabled("edtLibelleA"));
    EXPECT_FALSE(ui->enabled("btnAdd") || ui->enabled("edtSearch"));
    form->setProperty("IsEditing", false);
    EXPECT_FALSE(form->isEditing());
    EXPECT_FALSE(ui->enabled("btnSave") || ui->enabled("mmoDescription"));
    EXPECT_TRUE(ui->enabled("btnAdd") && ui->enabled("edtSearch"));
}

} // namespace
