// Adding and modifying employees through the register: validation order, the entry
// date rule, duplicates, and what each field is saved as.
#include "RegisterDriver.h"
#include "RegisterFixture.h"
#include "dm/DM.h"

namespace {

// One row of the validation table: the control that is checked and the message its failure shows.
struct RequiredCase {
    const char* control;
    QString message;
};

// The validation table, in its order.
const RequiredCase kRequired[] = {
    {"edtMatricule", "Le matricule est obligatoire!"},
    {"edtNom", "Le nom est obligatoire!"},
    {"edtPrenom", "Le prénom est obligatoire!"},
    {"cbSexe", "Le sexe est obligatoire!"},
    {"dtpDateEntree", "La date d'entrée ne peut pas être dans le futur!"},
    {"cbSitFam", "La situation familiale est obligatoire!"},
    {"cbRegime", "Le régime de travail est obligatoire!"},
    {"cbCentreFrais", "Le centre de frais est obligatoire!"},
    {"cbFonction", "La fonction est obligatoire!"},
    {"cbCategorie", "La catégorie est obligatoire!"},
    {"cbTypeContrat", "Le type de contrat est obligatoire!"},
};

// Leaves one required field missing (or, for the entry date, in the future).
void spoil(RegisterDriver& ui, const char* control) {
    // The name prefix picks the way to spoil a field: edt gets blanks, cb loses its choice,
    // anything else is a date set to 10/03/2026, one day after the fixture's today.
    const QString name = QLatin1String(control);
    if (name.startsWith(u"edt")) ui.type(control, "   ");   // blanks only count as empty
    else if (name.startsWith(u"cb")) ui.list(control)->setCurrentIndex(-1);
    else ui.date(control)->setDate(QDate(2026, 3, 10));
}

// A fresh form for each case, so the failure of one case cannot leak into the next.
TEST_F(RegisterTest, EachMissingRequiredFieldStopsTheSaveWithItsMessageAndFocus) {
    for (const RequiredCase& c : kRequired) {
        SCOPED_TRACE(c.control);
        TFormSLARIE form;
        RegisterDriver ui(form);
        ui.open();
        ui.click("btnAdd");
        ui.fillRequired("50");
        spoil(ui, c.control);
        // Messages are cleared just before the save, so only the save's own message is compared.
        messages.clear();
        ui.click("btnSave");
        EXPECT_EQ(messages.texts(), QStringList{c.message});
        // A failed check moves focus to the control it names.
        EXPECT_EQ(ui.focusName(), QLatin1String(c.control));
        EXPECT_TRUE(ui.enabled("btnSave")) << "the entry stays open";
        // Five is the seeded number of employees (1, 2, 3, 10, 11); a refused save adds none.
        EXPECT_EQ(employeeCount(), 5);
    }
}

TEST_F(RegisterTest, AnEmptyFormReportsTheRequiredFieldsInTheTableOrder) {
    TFormSLARIE form;
    RegisterDriver ui(form);
    ui.open();
    ui.click("btnAdd");
    // The entry date is set in the future first, so the date rule also fails in its turn in the
    // table order.
    ui.date("dtpDateEntree")->setDate(QDate(2026, 3, 10));
    // Each save names the first missing field; filling it lets the next one show.
    const std::function<void()> fills[] = {
        [&] { ui.type("edtMatricule", "50"); },
        [&] { ui.type("edtNom", "NOUVEAU"); },
        [&] { ui.type("edtPrenom", "Salah"); },
        [&] { ui.choose("cbSexe", "F"); },
        [&] { ui.date("dtpDateEntree")->setDate(today()); },
        [&] { ui.choose("cbSitFam", "Veuf"); },
        [&] { ui.choose("cbRegime", "3X8"); },
        [&] { ui.choose("cbCentreFrais", "100 - "); },
        [&] { ui.choose("cbFonction", "1 - "); },
        [&] { ui.choose("cbCategorie", "001"); },
        [&] { ui.choose("cbTypeContrat", "CDI - "); },
    };
    QStringList expected;
    // Each save reports only the first failing check, and the fill after it clears that check, so
    // eleven saves give the eleven table messages in order.
    for (const std::function<void()>& fillNext : fills) {
        ui.click("btnSave");
        fillNext();
    }
    for (const RequiredCase& c : kRequired) expected << c.message;
    // The twelfth save finds nothing missing and adds the employee.
    ui.click("btnSave");
    expected << "Salarié NOUVEAU Salah ajouté avec succès!";
    EXPECT_EQ(messages.texts(), expected);
    EXPECT_EQ(stored("50", "SEXE").toString(), "F");
}

TEST_F(RegisterTest, AnEntryDateOfTodayIsAcceptedAndTomorrowRefused) {
    TFormSLARIE form;
    RegisterDriver ui(form);
    ui.open();
    ui.click("btnAdd");
    EXPECT_EQ(ui.date("dtpDateEntree")->date(), today());
    EXPECT_EQ(ui.date("dtpDateNaiss")->date(), today().addDays(-7300));
    ui.fillRequired("50");
    // Tomorrow is refused; the next save with today is accepted, so the rule excludes only dates
    // after today.
    ui.date("dtpDateEntree")->setDate(today().addDays(1));
    ui.click("btnSave");
    EXPECT_EQ(messages.last(), "La date d'entrée ne peut pas être dans le futur!");
    EXPECT_EQ(employeeCount(), 5);

    ui.date("dtpDateEntree")->setDate(today());
    ui.click("btnSave");
    EXPECT_EQ(messages.last(), "Salarié NOUVEAU Salah ajouté avec succès!");
    // Dates are stored at midnight; the birth date is the default 7300 days before 2026-03-09,
    // i.e. 2006-03-14.
    EXPECT_EQ(stored("50", "DATE_ENTREE").toString(), "2026-03-09 00:00:00");
    EXPECT_EQ(stored("50", "DATE_DE_NAISSANCE").toString(), "2006-03-14 00:00:00");
}

TEST_F(RegisterTest, ANewEmployeeIsSavedWithEveryColumnAsTyped) {
    TFormSLARIE form;
    RegisterDriver ui(form);
    ui.open();
    ui.click("btnAdd");
    // Add puts focus on the matricule first.
    EXPECT_EQ(ui.focusName(), "edtMatricule");
    // The matricule is typed with blanks around it to show it is trimmed before saving.
    ui.fillRequired(" 0050 ");
    ui.type("edtLieuNaiss", "Oran");
    ui.type("edtAdresse", "12 rue des Pins ");
    ui.type("edtNomA", "صالح");
    ui.type("edtVille", "Oran");
    ui.type("edtNbrEnfScolarise", "a3b");   // digits only get through
    ui.choose("cbBlock", "Oui");
    ui.choose("cbGroupeSanguin", "AB-");
    ui.date("dtpDateEntree")->setDate(QDate(2026, 2, 2));   // the departure may not come before it
    ui.departure()->setChecked(true);
    ui.departure()->setDate(QDate(2026, 2, 28));
    ui.click("btnSave");
    EXPECT_EQ(messages.last(), "Salarié NOUVEAU Salah ajouté avec succès!");
    // The matricule is the one text saved trimmed: " 0050 " beside "0050" would be a second key.
    EXPECT_FALSE(stored(" 0050 ", "NOM").isValid());
    // Other texts keep their spaces, as the address with its trailing blank shows.
    const QString m = "0050";
    EXPECT_EQ(stored(m, "NOM").toString(), "NOUVEAU");
    EXPECT_EQ(stored(m, "ADRESSE").toString(), "12 rue des Pins ");
    EXPECT_EQ(stored(m, "NOM_A").toString(), "صالح");
    EXPECT_EQ(stored(m, "SIT_FAM").toString(), "Marié(e)");
    EXPECT_EQ(stored(m, "REGIME").toString(), "2X8");
    // Coded lists store the code before " - ": "200 - Production" gives "200" and "CDD - …" gives
    // "CDD", while the category keeps its whole text "004 - MAITRISE".
    EXPECT_EQ(stored(m, "CENTRE_DE_FRAIS").toString(), "200");
    EXPECT_EQ(stored(m, "FONCTION").toString(), "2");
    EXPECT_EQ(stored(m, "CATEGORIE").toString(), "004 - MAITRISE");
    EXPECT_EQ(stored(m, "TYPE_CONTRAT").toString(), "CDD");
    EXPECT_EQ(stored(m, "NBR_ENF_SCOLARISE").toInt(), 3);
    // The children count keeps only its digits, "a3b" giving 3, and Block Oui is stored as 1.
    EXPECT_EQ(stored(m, "BLOCK").toInt(), 1);
    EXPECT_EQ(stored(m, "GROUPE_SANGUIN").toString(), "AB-");
    EXPECT_EQ(stored(m, "DATE_ENTREE").toString(), "2026-02-02 00:00:00");
    EXPECT_EQ(stored(m, "DATE_SORTIE").toString(), "2026-02-28 00:00:00");
    // Back to consultation with the fields cleared.
    EXPECT_FALSE(ui.enabled("btnSave"));
    EXPECT_TRUE(ui.edit("edtNom")->text().isEmpty());
    EXPECT_EQ(form.statusPanelText(2), "Mode: Consultation");
}

TEST_F(RegisterTest, EmptyChildrenCountAndBlockAreSavedAsEmptyAndFalse) {
    TFormSLARIE form;
    RegisterDriver ui(form);
    ui.open();
    ui.click("btnAdd");
    ui.fillRequired("50");
    // Block is left with no choice, which must save as 0.
    EXPECT_EQ(ui.list("cbBlock")->currentIndex(), -1);
    ui.click("btnSave");
    EXPECT_EQ(messages.last(), "Salarié NOUVEAU Salah ajouté avec succès!");
    EXPECT_TRUE(stored("50", "NBR_ENF_SCOLARISE").isNull());
    EXPECT_EQ(stored("50", "BLOCK").toInt(), 0);
    EXPECT_TRUE(stored("50", "DATE_SORTIE").isNull());
    // The blood group saves as an empty string, not null, unlike the children count and the
    // departure.
    EXPECT_EQ(stored("50", "GROUPE_SANGUIN").toString(), "");
}

TEST_F(RegisterTest, ACodeHoldingTheSeparatorIsCutAtItsFirstSeparator) {
    TFormSLARIE form;
    RegisterDriver ui(form);
    ui.open();
    ui.click("btnAdd");
    ui.fillRequired("50");
    // "A - B - Code avec séparateur" is cut at its first " - ", so the stored code is "A" and not
    // "A - B".
    ui.choose("cbTypeContrat", "A - B - ");
    ui.click("btnSave");
    EXPECT_EQ(stored("50", "TYPE_CONTRAT").toString(), "A");
}

TEST_F(RegisterTest, ADuplicateMatriculeIsRefusedAndTheTypedValuesStay) {
    TFormSLARIE form;
    RegisterDriver ui(form);
    ui.open();
    ui.click("btnAdd");
    ui.fillRequired("1");
    ui.click("btnSave");
    // The message quotes the matricule as it was typed, between « and ».
    EXPECT_EQ(messages.last(), "Erreur: Le matricule « 1 » existe déjà");
    EXPECT_EQ(ui.edit("edtMatricule")->text(), "1");
    EXPECT_EQ(ui.edit("edtNom")->text(), "NOUVEAU");
    EXPECT_EQ(ui.chosen("cbCentreFrais"), "200 - Production");
    // After the refusal the entry stays in Edition with everything typed.
    EXPECT_TRUE(ui.enabled("btnSave"));
    EXPECT_EQ(form.statusPanelText(2), "Mode: Edition");
    EXPECT_EQ(stored("1", "NOM").toString(), "BENALI");
    EXPECT_EQ(employeeCount(), 5);
    // The shared dataset goes back to Browse, so the refused insert is not left pending.
    EXPECT_EQ(DataModule1->FDTQuerySALARIES->state(), Dataset::State::Browse);

    // The same matricule in another letter case is the same key.
    ui.type("edtMatricule", "a1");
    // The row is stored as 'A1' directly, so the check must match the typed 'a1' without regard to
    // letter case.
    DataModule1->FDConnection1.exec("INSERT INTO SALARIES (MATRICULE, NOM) VALUES ('A1', 'X')");
    ui.click("btnSave");
    EXPECT_EQ(messages.last(), "Erreur: Le matricule « a1 » existe déjà");
}

TEST_F(RegisterTest, AMatriculeAnotherDeskSavedMeanwhileIsRefusedInTheRegistersOwnWords) {
    TFormSLARIE form;
    RegisterDriver ui(form);
    ui.open();
    // The database is prepared through the form's own connection before Add, and the save of 77
    // must be refused.
    TestDatabase::anotherDeskSavesFirst(DataModule1->FDConnection1, "SALARIES", "MATRICULE", "NOM");
    ui.click("btnAdd");
    ui.fillRequired("77");
    ui.click("btnSave");
    const QString rule = "Erreur: Le matricule « 77 » existe déjà";
    // The message is either the register's own rule alone or that rule followed by the server's
    // reply.
    EXPECT_TRUE(messages.last() == rule || messages.last().startsWith(rule + "\n\nRéponse du serveur : ")) << qPrintable(messages.last());
    // The server's reply is appended exactly when the connection is to a server.
    EXPECT_EQ(messages.last() != rule, DataModule1->FDConnection1.isServer()) << qPrintable(messages.last());
    EXPECT_EQ(ui.edit("edtNom")->text(), "NOUVEAU");
    EXPECT_EQ(employeeCount(), 5);
}

TEST_F(RegisterTest, AClickedEmployeeCopiedIntoANewEntryFailsOnItsMatricule) {
    TFormSLARIE form;
    RegisterDriver ui(form);
    ui.open();
    ui.click("btnAdd");
    // During Add, clicking a row still loads that employee into the fields, so the save becomes an
    // insert of an existing matricule.
    ui.clickRow("1");   // a new entry still loads what is clicked
    EXPECT_EQ(ui.edit("edtNom")->text(), "BENALI");
    ui.click("btnSave");
    EXPECT_EQ(messages.last(), "Erreur: Le matricule « 1 » existe déjà");
}

TEST_F(RegisterTest, AModificationLocksTheMatriculeAndWritesTheLoadedEmployee) {
    TFormSLARIE form;
    RegisterDriver ui(form);
    ui.open();
    ui.clickRow("1");
    ui.click("btnEdit");
    EXPECT_FALSE(ui.enabled("edtMatricule"));
    EXPECT_TRUE(ui.enabled("edtNom"));
    EXPECT_TRUE(form.isEditing());
    // The editing state is also readable as the Qt property IsEditing.
    EXPECT_EQ(form.property("IsEditing").toBool(), true);
    EXPECT_EQ(form.statusPanelText(2), "Mode: Edition");
    ui.type("edtNom", "BENALI-HAMDI");
    ui.choose("cbSitFam", "Divorcé(e)");

    // The list's cursor moves to another employee, without loading it.
    ui.clickRow("3");
    // During a modification, clicking another row moves only the dataset cursor; the typed fields
    // stay.
    EXPECT_EQ(ui.edit("edtNom")->text(), "BENALI-HAMDI");
    EXPECT_EQ(DataModule1->FDTQuerySALARIES->fieldByName("MATRICULE").asString(), "3");

    // The save writes the employee that was loaded (1), not the row under the cursor (3).
    ui.click("btnSave");
    EXPECT_EQ(messages.last(), "Salarié BENALI-HAMDI Karim modifié avec succès!");
    EXPECT_EQ(stored("1", "NOM").toString(), "BENALI-HAMDI");
    EXPECT_EQ(stored("1", "SIT_FAM").toString(), "Divorcé(e)");
    // Fields not touched keep their stored values, such as the Arabic surname.
    EXPECT_EQ(stored("1", "NOM_A").toString(), "بن علي");
    EXPECT_EQ(stored("3", "NOM").toString(), "MANSOURI");
    EXPECT_EQ(employeeCount(), 5);
    EXPECT_FALSE(form.isEditing());
    EXPECT_TRUE(ui.enabled("btnAdd"));
}

TEST_F(RegisterTest, ModifierWithoutAnEmployeeSaysSo) {
    // All employees are deleted first, so Modifier and Supprimer have nothing to act on.
    DataModule1->FDConnection1.exec("DELETE FROM SALARIES");
    TFormSLARIE form;
    RegisterDriver ui(form);
    ui.open();
    ui.click("btnEdit");
    ui.click("btnDelete");
    EXPECT_EQ(messages.texts(), (QStringList{"Aucun salarié à modifier!", "Aucun salarié à supprimer!"}));
    // Neither refusal opens an entry, so Save stays disabled.
    EXPECT_FALSE(ui.enabled("btnSave"));
}

TEST_F(RegisterTest, AStoredLowerCaseSexAndFreeTextsSelectTheirEntries) {
    TFormSLARIE form;
    RegisterDriver ui(form);
    ui.open();
    ui.clickRow("2");
    EXPECT_EQ(form.currentMatricule(), "2");
    // Entries are matched ignoring the case of a to z, so a stored lower-case sex still selects M.
    EXPECT_EQ(ui.chosen("cbSexe"), "M");
    EXPECT_EQ(ui.chosen("cbSitFam"), "");   // "É" is not among the letters a to z that ignore case
    EXPECT_EQ(ui.chosen("cbRegime"), "2X8");
    EXPECT_EQ(ui.chosen("cbGroupeSanguin"), "AB+");
    EXPECT_EQ(ui.chosen("cbFonction"), "2 - Comptable");
    EXPECT_EQ(ui.chosen("cbTypeContrat"), "CDD - Contrat à durée déterminée");
    EXPECT_EQ(ui.chosen("cbBlock"), "Oui");
    // A stored empty children count shows as an empty field.
    EXPECT_EQ(ui.edit("edtNbrEnfScolarise")->text(), "");
}

TEST_F(RegisterTest, AMissingCostCentreLeavesTheListEmptyAndStopsTheSave) {
    TFormSLARIE form;
    RegisterDriver ui(form);
    ui.open();
    ui.clickRow("2");
    // A stored centre code that is not in the list leaves it with no choice rather than picking
    // another entry.
    EXPECT_EQ(ui.list("cbCentreFrais")->currentIndex(), -1);
    ui.click("btnEdit");
    ui.choose("cbSitFam", "Célibataire");
    ui.click("btnSave");
    EXPECT_EQ(messages.last(), "Le centre de frais est obligatoire!");
    EXPECT_EQ(ui.focusName(), "cbCentreFrais");
    // The refused save leaves the stored code 999 unchanged.
    EXPECT_EQ(stored("2", "CENTRE_DE_FRAIS").toString(), "999");
}

TEST_F(RegisterTest, EmptyStoredDatesStayEmptyAndNeverTakeAnotherEmployeesDates) {
    TFormSLARIE form;
    RegisterDriver ui(form);
    ui.open();
    ui.click("rbTous");
    ui.clickRow("10");   // a departure date, hidden again by the next employee
    ui.clickRow("1");
    EXPECT_EQ(ui.date("dtpDateNaiss")->date(), QDate(1980, 5, 1));
    EXPECT_EQ(ui.edit("edtNbrEnfScolarise")->text(), "2");
    EXPECT_EQ(ui.chosen("cbBlock"), "Non");
    ui.clickRow("3");
    EXPECT_EQ(ui.edit("edtNom")->text(), "MANSOURI");
    EXPECT_EQ(ui.chosen("cbSitFam"), "Célibataire");   // stored "célibataire"
    // A null stored date shows the placeholder "--/--/----" instead of a date.
    EXPECT_EQ(ui.date("dtpDateNaiss")->text(), "--/--/----");
    EXPECT_EQ(ui.date("dtpDateEntree")->text(), "--/--/----");
    EXPECT_FALSE(ui.departure()->isChecked());
    EXPECT_EQ(ui.departure()->date(), today()) << "not employee 10's departure, should the box be ticked";

    // Saved without touching them, they stay empty.
    ui.click("btnEdit");
    // A modification that never touches the dates saves them back as null.
    ui.type("edtAdresse", "3 rue Neuve");
    ui.click("btnSave");
    EXPECT_EQ(messages.last(), "Salarié MANSOURI Omar modifié avec succès!");
    EXPECT_EQ(stored("3", "ADRESSE").toString(), "3 rue Neuve");
    EXPECT_TRUE(stored("3", "DATE_DE_NAISSANCE").isNull());
    EXPECT_TRUE(stored("3", "DATE_ENTREE").isNull());
    EXPECT_EQ(stored("1", "DATE_DE_NAISSANCE").toString(), "1980-05-01 00:00:00");

    // A date the user sets is saved.
    ui.clickRow("3");
    ui.click("btnEdit");
    ui.date("dtpDateEntree")->setFocus();
    // Up on an empty date box starts from today, so 2026-03-09 is saved while the untouched birth
    // date stays null.
    QTest::keyClick(ui.date("dtpDateEntree"), Qt::Key_Up);   // starts from today
    ui.click("btnSave");
    EXPECT_EQ(stored("3", "DATE_ENTREE").toString(), "2026-03-09 00:00:00");
    EXPECT_TRUE(stored("3", "DATE_DE_NAISSANCE").isNull());
}

TEST_F(RegisterTest, ADepartureBeforeTheEntryIsRefused) {
    TFormSLARIE form;
    RegisterDriver ui(form);
    ui.open();
    ui.click("btnAdd");
    ui.fillRequired("50");
    ui.date("dtpDateEntree")->setDate(QDate(2026, 3, 2));
    ui.departure()->setChecked(true);
    struct Case {
        QDate departure;
        bool accepted;
    };
    // The refusal is tried first, then the save is repeated on the same form; a departure on the
    // entry day itself is accepted, so only an earlier date is refused.
    for (const Case& c : {Case{QDate(2026, 3, 1), false}, Case{QDate(2026, 3, 2), true}}) {
        ui.departure()->setDate(c.departure);
        messages.clear();
        ui.click("btnSave");
        if (c.accepted) {
            EXPECT_EQ(messages.texts(), QStringList{"Salarié NOUVEAU Salah ajouté avec succès!"});
            EXPECT_EQ(stored("50", "DATE_SORTIE").toString(), "2026-03-02 00:00:00");
        } else {
            EXPECT_EQ(messages.texts(), QStringList{"La date de sortie ne peut pas être antérieure à la date d'entrée!"});
            // The refusal puts focus on the departure date editor.
            EXPECT_EQ(ui.focusName(), "dtpDateSortieEdit");
            EXPECT_EQ(employeeCount(), 5);
        }
    }
}

} // namespace

namespace {

TEST_F(RegisterTest, AModificationOverAnotherClerksChangeIsRefusedAndKeepsTheirs) {
    TFormSLARIE form;
    RegisterDriver ui(form);
    ui.open();
    ui.clickRow("1");
    ui.click("btnEdit");
    ui.type("edtNom", "BENALI-HAMDI");
    // Meanwhile another clerk, on the same database, corrects the first name.
    Connection other;
    // A second connection to the same database changes the first name after the form has read
    // employee 1.
    db->openAnother(other);
    other.exec("UPDATE SALARIES SET PRENOM = 'Karima' WHERE MATRICULE = '1'");

    ui.click("btnSave");
    EXPECT_TRUE(messages.last().startsWith("Erreur: Le salarié « 1 » a été modifié par un autre poste depuis qu'il a été lu"))
        << messages.last().toStdString();
    // The other clerk's first name stays, and the typed surname is not written.
    EXPECT_EQ(stored("1", "PRENOM").toString(), "Karima");
    EXPECT_EQ(stored("1", "NOM").toString(), "BENALI");
    // The entry stays open with what was typed, the list shows the employee as stored now.
    EXPECT_TRUE(form.isEditing());
    EXPECT_EQ(ui.edit("edtNom")->text(), "BENALI-HAMDI");
    // The shared dataset now shows the row as stored, while the form keeps the typed values.
    EXPECT_EQ(DataModule1->FDTQuerySALARIES->fieldByName("PRENOM").asString(), "Karima");
}

} // namespace
