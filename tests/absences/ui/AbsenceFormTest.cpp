/*
 * GUI tests of the absence entry window, registered through TESTS_ON_BOTH_ENGINES. Before each
 * test the fixture fills a test database with AbsenceFixture and opens the data module. Each test
 * then builds an AbsenceFormDriver, drives the window by keys, focus and clicks, and checks the
 * boxes, the list grid and the rows stored in ABSSENCES. Every message the window shows is caught
 * by the FakeMessageService member, so tests read the texts back and answer the window's questions
 * through it. Several tests also check the date memory file that a successful save writes.
 * ServerOutage stops the database server for the outage tests, which are skipped when the engine
 * is not a server.
 */
#include "../AbsenceFixture.h"
#include "AbsenceFormDriver.h"
#include "dm/DM.h"
#include "data/SqlQuery.h"
#include "data/ServerConnection.h"
#include "support/TestServer.h"
#include "support/FakeMessageService.h"
#include "support/FakeWindowService.h"
#include "support/TestEngines.h"
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <functional>

namespace {

// Success text expected after each accepted save, compared whole against the last message or the
// full list of messages.
const QString kSaved = "Absence sauvegardée avec succès";
// Refusal text for an amount that is not above zero; AmountsThatAreNotAboveZeroAreRefused expects
// it after each of its three inputs.
const QString kAmountRefused = "La valeur doit être supérieure à 0 (exemple: 0,5 pour une demi-journée)";

class AbsenceFormTest : public ::testing::Test {
protected:
    // The database is filled before the data module opens, so the module's datasets read the
    // fixture rows. Members are already constructed by the time this body runs, so messages
    // catches anything shown while the module opens.
    AbsenceFormTest() {
        AbsenceFixture::fill(db);
        db.openDataModule();
    }

    // Reads one value over the data module's own connection, the same one the window writes
    // through, so a test sees what the window stored.
    static QVariant scalar(const QString& sql) { return SqlQuery::scalar(DataModule1->FDConnection1, sql); }
    // The fixture starts with 4 absences. Tests expect 4 to show that nothing was written and 5
    // after exactly one new row.
    static int absenceCount() { return scalar("SELECT COUNT(*) FROM ABSSENCES").toInt(); }
    // The column name is pasted into the SQL, while matricule and day are bound parameters. The
    // day is passed as year-month-day, and a midnight time is appended so it matches the stored
    // date value.
    static QVariant absenceColumn(const QString& column, const QString& matricule, const QString& day) {
        return SqlQuery::scalar(DataModule1->FDConnection1,
                                "SELECT " + column + " FROM ABSSENCES WHERE MATRICULE_SA = :M AND [DATE] = :D",
                                {{"M", matricule}, {"D", day + " 00:00:00"}});
    }
    // Tests check that this file is absent to prove that a refused save wrote neither the row nor
    // the remembered month and year.
    static bool dateMemoryExists() { return QFileInfo::exists(AppPaths::dataFile("date_memory.ini")); }

    // Fills the boxes one after another by focus; `last` is typed last and keeps the focus.
    static void fill(const AbsenceFormDriver& ui, QList<std::pair<const char*, QString>> boxes) {
        for (const auto& [name, text] : boxes) {
            // The focus is set before selecting all, so the typed text replaces whatever the box
            // held, including values loaded for a modification.
            ui.edit(name)->setFocus();
            ui.edit(name)->selectAll();
            // Keys go to the focused box, so a text ending in a newline also presses Enter there
            // and runs that box's leave handling.
            ui.type(text);
        }
    }

    // Declared before db, so it is built first and destroyed after db, which lets it catch
    // messages for the whole life of the database.
    FakeMessageService messages;
    TestDatabase db;
};

// Instantiates the fixture's tests for the engines that TestEngines provides. Later tests branch
// on isServer or onServer where the expectations differ by engine.
TESTS_ON_BOTH_ENGINES(AbsenceFormTest);

// The date memory is written before the window is built, because the window reads it when it
// opens. The list is expected newest first by its date column.
TEST_F(AbsenceFormTest, OpensOnTheListNewestFirstWithTheRememberedMonthAndYear) {
    AbsenceFixture::writeDateMemory("[DateMemory]\nLastMois=3\nLastAnnee=2025\n");
    AbsenceFormDriver ui;
    EXPECT_EQ(ui.form->windowTitle(), "Gestion des Absences - Saisie Rapide");
    EXPECT_EQ(ui.text("edtMois"), "3");
    EXPECT_EQ(ui.text("edtAnnee"), "2025");
    EXPECT_EQ(ui.text("edtJour"), "");
    // Before Add or Modify, every entry box, both lookup buttons, Save and Cancel are disabled.
    // Only the list actions and the search box take input.
    for (const char* name : {"edtMatricule", "edtJour", "edtMois", "edtAnnee", "edtCodeNA", "edtABS", "btnMatricule",
                             "btnCodeNA", "btnSave", "btnCancel"})
        EXPECT_FALSE(ui.enabled(name)) << name;
    for (const char* name : {"btnAdd", "btnEdit", "btnDelete", "btnRefresh", "btnClose", "edtSearch"})
        EXPECT_TRUE(ui.enabled(name)) << name;
    // Column 3 holds the date: the fixture's four absences in descending order.
    ASSERT_EQ(ui.listRows(), 4);
    EXPECT_EQ(QStringList({ui.cell(0, 3), ui.cell(1, 3), ui.cell(2, 3), ui.cell(3, 3)}),
              QStringList({"12/03/2025", "07/03/2025", "03/03/2025", "20/02/2025"}));
    // Row 1 shows matricule, name, first name, nature code, the nature's label and the amount
    // written with a comma as the decimal separator.
    EXPECT_EQ(QStringList({ui.cell(1, 0), ui.cell(1, 1), ui.cell(1, 2), ui.cell(1, 4), ui.cell(1, 5), ui.cell(1, 6)}),
              QStringList({"1002", "O'NEIL", "Liam", "MAL", "Maladie", "0,5"}));
    // Opening the window must show no message; on failure the joined texts are printed.
    EXPECT_TRUE(messages.texts().isEmpty()) << qPrintable(messages.texts().join('|'));
}

// This fixture writes no date memory file, so both the month and year boxes start empty.
TEST_F(AbsenceFormTest, AFirstRunStartsWithEmptyMonthAndYear) {
    AbsenceFormDriver ui;
    EXPECT_EQ(ui.text("edtMois"), "");
    EXPECT_EQ(ui.text("edtAnnee"), "");
}

// Walks the Enter chain from F11 to the save. Each Enter moves the focus to the next box, and the
// date boxes rewrite what was typed when they are left.
TEST_F(AbsenceFormTest, SavesAnAbsenceTypedAlongTheEnterChain) {
    AbsenceFormDriver ui;
    // F11 starts a new absence, enabling the boxes and focusing the matricule box.
    ui.key(Qt::Key_F11);
    EXPECT_EQ(ui.focusName(), "edtMatricule");
    // A known matricule fills the employee's name, first name, birth date and regime while the
    // focus stays in the box.
    ui.type("1001");
    EXPECT_EQ(QStringList({ui.text("edtNom"), ui.text("edtPrenom"), ui.text("edtDateNaiss"), ui.text("edtRegime")}),
              QStringList({"DUPONT", "Jean", "04/05/1980", "Normal"}));
    ui.type("\n");
    EXPECT_EQ(ui.focusName(), "edtJour");
    // The letter is dropped as it is typed, and leaving the box pads 7 to 07.
    ui.type("7a\n");   // digits only
    EXPECT_EQ(ui.text("edtJour"), "07");
    EXPECT_EQ(ui.focusName(), "edtMois");
    ui.type("3\n");
    EXPECT_EQ(ui.text("edtMois"), "03");
    EXPECT_EQ(ui.focusName(), "edtAnnee");
    // A two-digit year is widened to four digits on leaving, so 25 becomes 2025.
    ui.type("25\n");
    EXPECT_EQ(ui.text("edtAnnee"), "2025");
    EXPECT_EQ(ui.focusName(), "edtCodeNA");
    // The nature's label appears as soon as the typed code matches, before Enter.
    ui.type("MAL");
    EXPECT_EQ(ui.text("edtLibNA"), "Maladie");
    ui.type("\n");
    EXPECT_EQ(ui.focusName(), "edtABS");
    ui.type("0.,5");   // the full stop enters as a comma, a second separator is refused
    EXPECT_EQ(ui.text("edtABS"), "0,5");
    ui.type("\n");
    EXPECT_EQ(ui.focusName(), "btnSave");
    EXPECT_EQ(absenceCount(), 4);   // Enter on the last box only reaches the button
    ui.type("\n");

    // The save shows the success message, stores amount 0.5 with code MAL, writes the padded month
    // and year, and returns the form to its disabled state with the new row in the list.
    EXPECT_EQ(messages.last(), kSaved);
    EXPECT_DOUBLE_EQ(absenceColumn("ABS", "1001", "2025-03-07").toDouble(), 0.5);
    EXPECT_EQ(absenceColumn("CODE_NA", "1001", "2025-03-07").toString(), "MAL");
    // The memory keeps the boxes' padded text, LastMois=03, not the 3 that was typed.
    EXPECT_EQ(AbsenceFixture::dateMemoryText(), "[DateMemory]\nLastMois=03\nLastAnnee=2025\n");
    EXPECT_FALSE(ui.enabled("edtMatricule"));
    EXPECT_EQ(ui.text("edtMatricule"), "");
    EXPECT_GE(ui.rowOf("1001", "07/03/2025"), 0);
    EXPECT_EQ(ui.listRows(), 5);

    ui.key(Qt::Key_F11);   // the next absence starts from the same month
    EXPECT_EQ(ui.text("edtMois"), "03");
    EXPECT_EQ(ui.text("edtAnnee"), "2025");
    // Only the day is cleared for the next entry.
    EXPECT_EQ(ui.text("edtJour"), "");
}

// Each refused amount leaves the focus on the amount box and writes neither a row nor the date
// memory. messages is cleared on each pass, so last() belongs to that attempt.
TEST_F(AbsenceFormTest, AmountsThatAreNotAboveZeroAreRefused) {
    AbsenceFormDriver ui;
    // Zero, zero with a decimal part, and a bare separator all count as not above zero.
    for (const QString amount : {"0", "0,0", ","}) {
        messages.clear();
        ui.enterAbsence("1001", "20", "3", "2025", "MAL", amount);
        EXPECT_EQ(messages.last(), kAmountRefused) << qPrintable(amount);
        EXPECT_EQ(ui.focusName(), "edtABS");
        EXPECT_EQ(absenceCount(), 4);
        EXPECT_FALSE(dateMemoryExists());
    }
    // An emptied amount box gives a separate required-field message, not the above-zero one. F12
    // saves from whichever box holds the focus.
    ui.edit("edtABS")->clear();
    ui.key(Qt::Key_F12);
    EXPECT_EQ(messages.last(), "Le nombre de jours/heures d'absence est obligatoire");
}

// The fixture already holds a MAL absence for 1002 on that day. The refusal quotes that existing
// code, and the entry stays editable with the new code CP kept.
TEST_F(AbsenceFormTest, ASecondAbsenceOnTheSameDayIsRefusedNamingTheCodeAlreadyThere) {
    AbsenceFormDriver ui;
    ui.enterAbsence("1002", "7", "3", "2025", "CP", "1");
    EXPECT_EQ(messages.last(), "❌ Erreur: Ce salarié a déjà une absence enregistrée à cette date !\n"
                               "📅 Date: 07/03/2025\n"
                               "👤 Matricule: 1002\n"
                               "📋 Code absence existant: MAL\n"
                               "\n"
                               "⚠️ Un salarié ne peut avoir qu'une seule absence par jour.");
    EXPECT_EQ(absenceCount(), 4);
    EXPECT_FALSE(dateMemoryExists());   // nothing is written by a refused save
    EXPECT_TRUE(ui.enabled("btnSave"));
    EXPECT_EQ(ui.text("edtCodeNA"), "CP");
}

// On a server engine the database's reason is prefixed with a server label; the file engine shows
// the reason alone.
TEST_F(AbsenceFormTest, AFailedWriteIsReportedAndKeepsTheEntry) {
    // The database refuses every new absence, with a reason of its own.
    const QString server = DataModule1->FDConnection1.isServer() ? "Erreur du serveur : " : "";
    // Installs a refusal named refuse on inserts into ABSSENCES that reports its own reason text.
    TestDatabase::refuseWrites(DataModule1->FDConnection1, "refuse", "INSERT", "ABSSENCES", "disque plein");
    AbsenceFormDriver ui;
    ui.enterAbsence("1001", "20", "3", "2025", "MAL", "1");
    EXPECT_EQ(messages.last(), "Erreur lors de la sauvegarde: " + server + "disque plein");
    EXPECT_EQ(absenceCount(), 4);
    // After the failure the table dataset is back in Browse with its 4 records, so no
    // half-inserted record remains pending.
    EXPECT_EQ(DataModule1->FDTableABSSENCE->state(), Dataset::State::Browse);
    EXPECT_EQ(DataModule1->FDTableABSSENCE->recordCount(), 4);
    EXPECT_TRUE(ui.enabled("btnSave"));
    EXPECT_EQ(ui.text("edtMatricule"), "1001");
    EXPECT_EQ(ui.text("edtABS"), "1");
    // Removing the refusal by its name lets the same entry, still in the boxes, be saved without
    // retyping.
    TestDatabase::allowWrites(DataModule1->FDConnection1, "refuse", "ABSSENCES");
    ui.key(Qt::Key_F12);   // the same entry goes through once the database takes it
    EXPECT_EQ(messages.last(), kSaved);
    EXPECT_EQ(absenceCount(), 5);
}

// The test database's server stopping for this program as a crash stops it: new
// connections refused, those open ended; it comes back at end() or when the test ends.
class ServerOutage {
public:
    // Opens a separate connection to the cluster's postgres database, so it can still issue
    // commands while the test database refuses connections. It also keeps the name of the database
    // the data module uses.
    ServerOutage()
        : m_admin(TestServer::clusterConninfo("postgres")), m_name(DataModule1->FDConnection1.server()->databaseName()) {}
    // Connections are allowed again even when a test stops early on a failed assertion, so later
    // tests find the database reachable.
    ~ServerOutage() { allow(true); }
    // Copying is deleted, so only one destructor ever runs the re-enabling command for a given
    // outage.
    ServerOutage(const ServerOutage&) = delete;
    ServerOutage& operator=(const ServerOutage&) = delete;
    void begin() {
        // New connections are refused first and open ones ended second, so the program cannot
        // reconnect between the two steps.
        allow(false);
        TestServer::endConnections(m_name);
    }
    void end() { allow(true); }

private:
    void allow(bool on) {
        // The database name is quoted as an identifier. ALLOW_CONNECTIONS false refuses new
        // sessions without touching the stored data.
        m_admin.exec(QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS %2").arg(m_name, on ? "true" : "false"));
    }
    ServerConnection m_admin;
    QString m_name;
};

// The server stops while an absence is typed: the save says once, in French, that the
// server does not answer, and keeps the entry; once the server is back, F12 saves it, once.
TEST_F(AbsenceFormTest, ASaveTypedDuringAnOutageIsKeptAndSavedOnceTheServerIsBack) {
    // A file engine has no server to stop.
    if (!TestDatabase::onServer()) GTEST_SKIP() << "a server stopped under the window";
    // Declared before ui, so it is destroyed after the window and the server comes back even if an
    // assertion ends the test early.
    ServerOutage outage;
    AbsenceFormDriver ui;
    // The outage starts after the window has read its list, so the 4 rows are already on screen.
    outage.begin();
    // Messages are counted from here, so the check below allows exactly one message for the failed
    // save.
    const qsizetype before = messages.texts().size();
    ui.enterAbsence("1001", "20", "3", "2025", "MAL", "1");
    ASSERT_EQ(messages.texts().size(), before + 1) << messages.texts().join('\n').toStdString();
    EXPECT_TRUE(messages.last().contains("Le serveur de la base de données ne répond pas")) << messages.last().toStdString();
    EXPECT_TRUE(ui.enabled("btnSave"));
    EXPECT_EQ(ui.text("edtMatricule"), "1001");
    EXPECT_EQ(ui.text("edtJour"), "20");
    EXPECT_EQ(ui.text("edtABS"), "1");
    EXPECT_EQ(ui.listRows(), 4);   // the list as it was, never emptied

    outage.end();
    // With the server back, F12 alone saves the entry kept in the boxes, and both the table and
    // the list grow by exactly one row.
    ui.key(Qt::Key_F12);
    EXPECT_EQ(messages.last(), kSaved);
    EXPECT_EQ(absenceCount(), 5);
    EXPECT_EQ(ui.listRows(), 5);
}

// A search typed while the server does not answer says so once, in French (the hidden
// window the program keeps, as it starts, says nothing), and leaves the list as it was;
// once the server is back, the next search is read.
TEST_F(AbsenceFormTest, ASearchTypedDuringAnOutageSaysSoOnceAndKeepsTheList) {
    // A file engine has no server to stop.
    if (!TestDatabase::onServer()) GTEST_SKIP() << "a server stopped under the window";
    ServerOutage outage;
    // A second window is built and never shown. The message count below allows only one message,
    // so this window must stay silent during the outage.
    TFormABS hidden;
    AbsenceFormDriver ui;
    outage.begin();
    const qsizetype before = messages.texts().size();
    ui.typeInto("edtSearch", "O'");
    ui.searchDone();
    // Waits a little longer, so a late second message from either window would still be counted.
    QTest::qWait(100);
    ASSERT_EQ(messages.texts().size(), before + 1) << messages.texts().join('\n').toStdString();
    EXPECT_TRUE(messages.last().contains("Le serveur de la base de données ne répond pas")) << messages.last().toStdString();
    EXPECT_EQ(ui.listRows(), 4);

    outage.end();
    // N is appended to the O' still in the focused box, giving O'N, which matches one name.
    ui.type("N");
    ui.searchDone();
    // The successful search adds no message to the one from the outage.
    EXPECT_EQ(messages.texts().size(), before + 1) << messages.last().toStdString();
    ASSERT_EQ(ui.listRows(), 1);
    EXPECT_EQ(ui.cell(0, 1), "O'NEIL");
}

TEST_F(AbsenceFormTest, ADateMemoryThatCannotBeWrittenIsReportedAndTheAbsenceStillSaved) {
    // A folder with the memory file's name makes writing the memory fail, while the database
    // itself is untouched.
    ASSERT_TRUE(QDir(db.folder()).mkdir("date_memory.ini"));   // a folder in the file's place
    AbsenceFormDriver ui;
    ui.enterAbsence("1001", "20", "3", "2025", "MAL", "1");
    // Exactly two messages in this order: the memory failure is shown before the save's success,
    // and the row is still stored.
    ASSERT_EQ(messages.texts().size(), 2);
    EXPECT_TRUE(messages.texts()[0].startsWith("Le mois et l'année n'ont pas pu être mémorisés : "));
    EXPECT_EQ(messages.texts()[1], kSaved);
    EXPECT_EQ(absenceCount(), 5);
}

TEST_F(AbsenceFormTest, WithoutADatabaseTheSaveReportsTheError) {
    // The data module is closed before the window is built, so the list is empty and the save has
    // no database to write to.
    db.closeDataModule();
    AbsenceFormDriver ui;
    EXPECT_EQ(ui.listRows(), 0);
    ui.enterAbsence("1001", "20", "3", "2025", "MAL", "1");
    ASSERT_FALSE(messages.entries().isEmpty());
    // The last message must have the Error kind, not only the expected text.
    EXPECT_EQ(messages.entries().last().kind, MessageService::Kind::Error);
    EXPECT_EQ(messages.last(), "Aucune base de données n'est ouverte");
    EXPECT_FALSE(dateMemoryExists());
}

// F10 modifies the clicked row. The matricule box is locked while its lookup button stays enabled,
// and the date boxes are loaded unpadded from the row.
TEST_F(AbsenceFormTest, ModifyingAnAbsenceWithoutChangingItsDayIsAccepted) {
    AbsenceFormDriver ui;
    const int row = ui.rowOf("1002", "07/03/2025");
    ASSERT_GE(row, 0);
    ui.clickRow(row);
    ui.key(Qt::Key_F10);
    EXPECT_TRUE(ui.form->isEditing());
    EXPECT_FALSE(ui.enabled("edtMatricule"));
    EXPECT_TRUE(ui.enabled("btnMatricule"));
    EXPECT_EQ(ui.text("edtMatricule"), "1002");
    EXPECT_EQ(ui.text("edtNom"), "O'NEIL");
    EXPECT_EQ(QStringList({ui.text("edtJour"), ui.text("edtMois"), ui.text("edtAnnee")}), QStringList({"7", "3", "2025"}));
    EXPECT_EQ(ui.text("edtLibNA"), "Maladie");
    EXPECT_EQ(ui.text("edtABS"), "0,5");
    fill(ui, {{"edtABS", "2"}});
    ui.key(Qt::Key_F12);
    EXPECT_EQ(messages.last(), kSaved);
    EXPECT_DOUBLE_EQ(absenceColumn("ABS", "1002", "2025-03-07").toDouble(), 2.0);
    // The count stays at 4: the row is updated in place, and keeping its own day is not treated as
    // a duplicate of itself.
    EXPECT_EQ(absenceCount(), 4);
    EXPECT_FALSE(ui.form->isEditing());
}

TEST_F(AbsenceFormTest, AnAbsenceDeletedMeanwhileIsReportedAsNotFoundForModification) {
    AbsenceFormDriver ui;
    ui.clickRow(ui.rowOf("1002", "07/03/2025"));
    ui.key(Qt::Key_F10);
    DataModule1->FDConnection1.exec("DELETE FROM ABSSENCES WHERE MATRICULE_SA = '1002'");   // by another program
    fill(ui, {{"edtABS", "2"}});
    messages.clear();
    ui.key(Qt::Key_F12);
    // Only the not-found message is shown. The form stays in editing with the typed amount, and
    // nothing is re-inserted.
    EXPECT_EQ(messages.texts(), QStringList{"Enregistrement non trouvé pour modification"});
    EXPECT_TRUE(ui.form->isEditing());
    EXPECT_EQ(ui.text("edtABS"), "2");
    // 3 rows remain: the fixture's 4 minus the one deleted outside the window.
    EXPECT_EQ(absenceCount(), 3);
}

// The stored amount has more decimals than the box shows: 1.125 is displayed as 1,13.
TEST_F(AbsenceFormTest, AnAmountLeftAsShownKeepsItsStoredValue) {
    AbsenceFixture::addAbsence(DataModule1->FDConnection1, "2001", "2025-03-10", "RET", 1.125);   // written by another tool
    AbsenceFormDriver ui;
    struct Case {
        const char* how;
        std::function<void()> edit;
        double stored;
    };
    // If the box text is unchanged, 1.125 is kept even when another field such as the code
    // changes. Only retyping the amount stores the displayed 1.13.
    const Case cases[] = {
        {"nothing touched", [] {}, 1.125},
        {"only the code changed", [&] { fill(ui, {{"edtCodeNA", "MAL"}}); }, 1.125},
        {"the amount retyped as shown", [&] { fill(ui, {{"edtABS", "1,13"}}); }, 1.13},
    };
    // The cases run in order on the same row, so each case starts from the value the previous one
    // left: 1.125 for the first two.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ui.clickRow(ui.rowOf("2001", "10/03/2025"));
        ui.key(Qt::Key_F10);
        EXPECT_EQ(ui.text("edtABS"), "1,13");
        c.edit();
        messages.clear();
        ui.key(Qt::Key_F12);
        EXPECT_EQ(messages.texts(), QStringList{kSaved});
        EXPECT_EQ(absenceColumn("ABS", "2001", "2025-03-10").toDouble(), c.stored);
    }
}

// At the default window width the last column, headed Jours, ends inside the viewport and is at
// least as wide as the text 0,25.
TEST_F(AbsenceFormTest, TheAmountColumnIsInViewAtTheWindowsWidth) {
    AbsenceFormDriver ui;
    DatasetGrid* grid = ui.grid();
    const int last = grid->model()->columnCount() - 1;
    EXPECT_EQ(grid->model()->headerData(last, Qt::Horizontal).toString(), "Jours");
    EXPECT_LE(grid->columnViewportPosition(last) + grid->columnWidth(last), grid->viewport()->width());
    EXPECT_GE(grid->columnWidth(last), grid->fontMetrics().horizontalAdvance("0,25"));
    EXPECT_EQ(grid->accessibleName(), "Liste des absences");
}

TEST_F(AbsenceFormTest, ANatureWithoutDuplicationIsRefusedOnAnotherDayAsInAModification) {
    // Refusal expected when a nature that allows no duplication is used for a second absence of
    // the same employee; here the code is MAT.
    const QString heldOnce = "❌ Erreur: Ce type d'absence (\"MAT\") ne permet pas la duplication.\n"
                             "Le salarié a déjà une absence de ce type.";
    AbsenceFormDriver ui;
    // 1001 already holds a MAT absence in the fixture, so a new MAT on another day is refused and
    // nothing is stored.
    ui.enterAbsence("1001", "10", "4", "2025", "MAT", "1");
    EXPECT_EQ(messages.last(), heldOnce);
    EXPECT_EQ(absenceCount(), 4);
    // Cancel ends the refused entry before another row is selected.
    ui.click("btnCancel");

    ui.clickRow(ui.rowOf("1001", "12/03/2025"));
    ui.key(Qt::Key_F10);
    // Changing another absence of 1001 to MAT is refused with the same text, and its stored code
    // stays CP.
    fill(ui, {{"edtCodeNA", "MAT"}});
    ui.key(Qt::Key_F12);
    EXPECT_EQ(messages.last(), heldOnce);
    EXPECT_EQ(absenceColumn("CODE_NA", "1001", "2025-03-12").toString(), "CP");
    ui.click("btnCancel");

    // The absence that holds the nature may change its amount.
    ui.clickRow(ui.rowOf("1001", "03/03/2025"));
    ui.key(Qt::Key_F10);
    fill(ui, {{"edtABS", "2"}});
    ui.key(Qt::Key_F12);
    EXPECT_EQ(messages.last(), kSaved);
    EXPECT_EQ(absenceColumn("ABS", "1001", "2025-03-03").toDouble(), 2.0);
}

TEST_F(AbsenceFormTest, AMatriculeOfNoEmployeeIsRefusedEvenWhenSavedFromItsBox) {
    AbsenceFormDriver ui;
    ui.key(Qt::Key_F11);
    // The matricule is filled last, so its box keeps the focus and its leave check never runs
    // before F12.
    fill(ui, {{"edtJour", "7"}, {"edtMois", "3"}, {"edtAnnee", "2025"}, {"edtCodeNA", "MAL"}, {"edtABS", "1"},
              {"edtMatricule", "9999"}});
    messages.clear();
    ui.key(Qt::Key_F12);   // the focus never left the box
    EXPECT_EQ(messages.texts(), QStringList{"Matricule non trouvé ! Veuillez vérifier."});
    EXPECT_EQ(absenceCount(), 4);
    // After the refusal the focus is placed back in the matricule box.
    EXPECT_EQ(ui.focusName(), "edtMatricule");
    // Surrounding blanks are not stored: the absence is found again by its employee.
    messages.clear();
    // Blanks around the matricule and the code are trimmed before the lookup and before storage,
    // so the stored row is found by 1001 and MAL.
    fill(ui, {{"edtMatricule", " 1001 "}, {"edtCodeNA", " MAL "}});
    EXPECT_EQ(ui.text("edtNom"), "DUPONT");
    ui.key(Qt::Key_F12);
    EXPECT_EQ(messages.texts(), QStringList{kSaved});
    EXPECT_EQ(absenceColumn("CODE_NA", "1001", "2025-03-07").toString(), "MAL");
    EXPECT_GE(ui.rowOf("1001", "07/03/2025"), 0);
}

TEST_F(AbsenceFormTest, ACodeOfNoNatureIsRefusedAtTheSaveWithoutLeavingItsBox) {
    AbsenceFormDriver ui;
    ui.key(Qt::Key_F11);
    // The code box is filled last and keeps the focus. An unknown code leaves the label empty, and
    // the save's own check refuses it with a text that differs from the one shown on leaving the
    // box.
    fill(ui, {{"edtMatricule", "1001"}, {"edtJour", "7"}, {"edtMois", "3"}, {"edtAnnee", "2025"}, {"edtABS", "1"},
              {"edtCodeNA", "ZZ"}});
    EXPECT_EQ(ui.text("edtLibNA"), "");
    ui.key(Qt::Key_F12);
    EXPECT_EQ(messages.last(), "❌ Code Nature Absence non trouvé");
    EXPECT_EQ(absenceCount(), 4);
}

TEST_F(AbsenceFormTest, LeavingTheMatriculeOrTheCodeBoxChecksIt) {
    AbsenceFormDriver ui;
    ui.key(Qt::Key_F11);
    // Enter on an unknown matricule reports it and keeps the focus in the box.
    ui.type("9999\n");
    EXPECT_EQ(messages.last(), "Matricule non trouvé ! Veuillez vérifier.");
    EXPECT_EQ(ui.focusName(), "edtMatricule");
    messages.clear();
    ui.edit("edtMatricule")->selectAll();
    // After the known matricule, Enter moves on to the day box.
    ui.type("1001\n");
    EXPECT_EQ(ui.focusName(), "edtJour");
    // The newline presses Enter in the code box, which runs the leave check on ZZ.
    fill(ui, {{"edtCodeNA", "ZZ\n"}});
    EXPECT_EQ(messages.texts(), QStringList{"Code Nature Absence non trouvé ! Veuillez vérifier."});
    EXPECT_EQ(ui.focusName(), "edtCodeNA");
    ui.edit("edtCodeNA")->clear();   // an empty box is left alone
    ui.type("\n");
    // Still only the one earlier message.
    EXPECT_EQ(messages.texts().size(), 1);
}

TEST_F(AbsenceFormTest, DateBoxesAreRewrittenOnLeavingAndTheMonthIsReportedFirst) {
    AbsenceFormDriver ui;
    ui.key(Qt::Key_F11);
    // The year is filled last with Enter, so its box is rewritten when left. The day and month
    // boxes lose the focus too, yet their out-of-range values are left as typed, unpadded.
    fill(ui, {{"edtMatricule", "1001"}, {"edtCodeNA", "MAL"}, {"edtABS", "1"}, {"edtJour", "40"}, {"edtMois", "13"},
              {"edtAnnee", "95\n"}});
    EXPECT_EQ(ui.text("edtJour"), "40");
    EXPECT_EQ(ui.text("edtMois"), "13");
    // 95 is widened to 1995.
    EXPECT_EQ(ui.text("edtAnnee"), "1995");
    ui.key(Qt::Key_F12);
    // With both the day and the month out of range, the month is reported first and receives the
    // focus.
    EXPECT_EQ(messages.last(), "Le mois doit être compris entre 1 et 12");
    EXPECT_EQ(ui.focusName(), "edtMois");

    // A three-digit year such as 150 is not widened the way a two-digit year is, and it is then
    // refused at the save.
    fill(ui, {{"edtMois", "4"}, {"edtAnnee", "150\n"}});
    EXPECT_EQ(ui.text("edtMois"), "04");
    EXPECT_EQ(ui.text("edtAnnee"), "150");
    ui.key(Qt::Key_F12);
    EXPECT_EQ(messages.last(), "L'année doit être comprise entre 1900 et 2099 (4 chiffres)");
    EXPECT_EQ(ui.focusName(), "edtAnnee");

    fill(ui, {{"edtAnnee", "25\n"}});
    EXPECT_EQ(ui.text("edtAnnee"), "2025");
    ui.key(Qt::Key_F12);
    // April has 30 days, so day 40 is reported only once the month and year are valid.
    EXPECT_EQ(messages.last(), "Le jour doit être compris entre 1 et 30 pour le mois 4");
    EXPECT_EQ(ui.focusName(), "edtJour");
    EXPECT_EQ(absenceCount(), 4);
}

// The remembered month and year survive destroying the window and reopening the data module, and
// the saved row is read back by the new list.
TEST_F(AbsenceFormTest, TheDateMemoryOutlivesTheWindowAndARestart) {
    {
        AbsenceFormDriver ui;
        ui.enterAbsence("1001", "20", "3", "2025", "MAL", "1");
        ASSERT_EQ(messages.last(), kSaved);
    }
    {
        AbsenceFormDriver ui;
        EXPECT_EQ(ui.text("edtMois"), "03");
        EXPECT_EQ(ui.text("edtAnnee"), "2025");
    }
    db.closeDataModule();
    db.openDataModule();
    AbsenceFormDriver ui;
    EXPECT_EQ(ui.text("edtMois"), "03");
    EXPECT_EQ(ui.text("edtAnnee"), "2025");
    EXPECT_EQ(ui.listRows(), 5);
}

TEST_F(AbsenceFormTest, DeletingAsksWithTheRowsMatriculeAndDate) {
    AbsenceFormDriver ui;
    ui.clickRow(ui.rowOf("1002", "07/03/2025"));
    // answerNext sets the reply to the next question. No keeps the row; Yes then deletes it.
    messages.answerNext(false);
    ui.key(Qt::Key_F9);
    // The confirmation names the selected row's matricule and date.
    EXPECT_EQ(messages.last(), "Supprimer cette absence ?\nMatricule: 1002\nDate: 07/03/2025");
    EXPECT_EQ(absenceCount(), 4);
    messages.answerNext(true);
    ui.key(Qt::Key_F9);
    EXPECT_EQ(messages.last(), "Absence supprimée avec succès");
    EXPECT_EQ(absenceCount(), 3);
    EXPECT_EQ(ui.rowOf("1002", "07/03/2025"), -1);
    EXPECT_EQ(ui.listRows(), 3);
}

TEST_F(AbsenceFormTest, AnEmptyListAnswersModifyAndDeleteWithAQuestionToSelect) {
    // With every row deleted, F10 and F9 each ask the user to select an absence, and no
    // modification starts.
    DataModule1->FDConnection1.exec("DELETE FROM ABSSENCES");
    AbsenceFormDriver ui;
    ui.key(Qt::Key_F10);
    ui.key(Qt::Key_F9);
    EXPECT_EQ(messages.texts(), QStringList({"Veuillez sélectionner une absence", "Veuillez sélectionner une absence"}));
    EXPECT_FALSE(ui.form->isEditing());
}

// A quote in the search text matches literally: O' finds O'NEIL and l' finds l'Ange, each as a
// single row with no message.
TEST_F(AbsenceFormTest, SearchingWithAQuoteNarrowsTheListAndRefreshReportsItsSize) {
    AbsenceFormDriver ui;
    ui.typeInto("edtSearch", "O'");
    ui.searchDone();
    EXPECT_EQ(ui.listRows(), 1);
    EXPECT_EQ(ui.cell(0, 1), "O'NEIL");
    ui.edit("edtSearch")->clear();
    ui.type("l'");
    ui.searchDone();
    EXPECT_EQ(ui.listRows(), 1);
    EXPECT_EQ(ui.cell(0, 2), "l'Ange");
    EXPECT_TRUE(messages.texts().isEmpty()) << qPrintable(messages.texts().join('|'));
    // The text is set without typing; Refresh leaves it in the box and reports 3 absences.
    ui.edit("edtSearch")->setText("100");
    ui.click("btnRefresh");
    EXPECT_EQ(messages.last(), "Données rafraîchies - 3 absence(s)");
    EXPECT_EQ(ui.text("edtSearch"), "100");
}

// Keys typed fast into the search never wait for a reading: the list is read once, for
// the text left in the box.
TEST_F(AbsenceFormTest, ASearchTypedFastIsReadOnceForTheLastText) {
    AbsenceFormDriver ui;
    // Each layoutReset of the list query counts as one reading of the list.
    QSignalSpy readings(DataModule1->FDQueryAbsence, &Dataset::layoutReset);
    ui.typeInto("edtSearch", "O'NE");
    // No reading happens while keys arrive; the single reading comes once typing stops.
    EXPECT_EQ(readings.count(), 0);
    ui.searchDone();
    EXPECT_EQ(readings.count(), 1);
    ASSERT_EQ(ui.listRows(), 1);
    EXPECT_EQ(ui.cell(0, 1), "O'NEIL");
}

// The search is read apart from the window's thread: when typing pauses the reading
// starts and the list keeps its rows meanwhile; the next keystroke cancels it, and only
// the rows of the last text are ever shown.
TEST_F(AbsenceFormTest, ASearchIsReadApartAndTheNextKeystrokeCancelsIt) {
    AbsenceFormDriver ui;
    QueryDataset& list = *DataModule1->FDQueryAbsence;
    const int all = ui.listRows();
    ASSERT_EQ(all, 4);
    QSignalSpy readings(&list, &Dataset::layoutReset);
    ui.typeInto("edtSearch", "O'");
    // The search waits on a timer named tmrSearch. The test hooks its timeout to act while the
    // reading is under way.
    auto* timer = ui.form->findChild<QTimer*>("tmrSearch");
    ASSERT_TRUE(timer);
    bool readApart = false, cancelledByKey = false;
    int shownMeanwhile = -1;
    // This handler is connected after the form's own handler, so it runs once the reading has
    // started. It disconnects itself so that it runs only on the first timeout.
    QMetaObject::Connection once = QObject::connect(timer, &QTimer::timeout, [&] {
        QObject::disconnect(once);
        readApart = list.reloading();
        shownMeanwhile = ui.listRows();
        // A keystroke during the reading must stop it immediately.
        ui.type("NE");
        cancelledByKey = !list.reloading();
    });
    ui.searchDone();
    EXPECT_TRUE(readApart);
    EXPECT_EQ(shownMeanwhile, all);
    EXPECT_TRUE(cancelledByKey);
    EXPECT_EQ(ui.text("edtSearch"), "O'NE");
    // Only one completed reading reaches the list: the one for O'NE.
    EXPECT_EQ(readings.count(), 1);
    ASSERT_EQ(ui.listRows(), 1);
    EXPECT_EQ(ui.cell(0, 1), "O'NEIL");
}

TEST_F(AbsenceFormTest, FunctionKeysPressOnlyEnabledButtonsAndNeverReachTheBox) {
    AbsenceFormDriver ui;
    ui.typeInto("edtSearch", "1");
    // With the search box focused, F12 does nothing because Save is disabled, F11 starts a new
    // entry, and neither key puts text into the box.
    for (Qt::Key k : {Qt::Key_F12, Qt::Key_F11}) ui.key(k);
    EXPECT_TRUE(messages.texts().isEmpty());   // Sauvegarder was disabled
    EXPECT_TRUE(ui.form->findChild<QWidget*>("btnSave")->isEnabled());
    EXPECT_EQ(ui.text("edtSearch"), "1");
    // Cancel returns Save to its disabled state.
    ui.click("btnCancel");
    EXPECT_FALSE(ui.enabled("btnSave"));
    ui.key(Qt::Key_Escape);   // does not close the window
    EXPECT_TRUE(ui.form->isVisible());
}

// Clicks a "..." button; while the window it opens is up, runs `meanwhile`, then closes it.
// Gives the class name of the window that was opened.
QString clickAndCloseWhatOpens(const AbsenceFormDriver& ui, const char* button, const std::function<void()>& meanwhile) {
    // Hands the next modal dialog to the callback, which runs meanwhile and returns Rejected as
    // the dialog's result.
    FakeWindowService windows;
    windows.onNextModal([&](QDialog&) {
        meanwhile();
        return int(QDialog::Rejected);
    });
    ui.click(button);
    return windows.shown().value(0);
}

TEST_F(AbsenceFormTest, TheNaturesButtonOpensTheEditorAndLooksTheCodeUpAgain) {
    AbsenceFormDriver ui;
    ui.key(Qt::Key_F11);
    // An unknown code leaves the label empty before the editor is opened.
    fill(ui, {{"edtCodeNA", "NEW"}});
    EXPECT_EQ(ui.text("edtLibNA"), "");
    const QString opened = clickAndCloseWhatOpens(ui, "btnCodeNA", [] {
        DataModule1->FDConnection1.exec("INSERT INTO NATURE_ABS (CODE_NA, LIBELLE_NA, UNITE) VALUES ('NEW', 'Nouvelle', 'Jours')");
    });
    // When the editor closes, the code is looked up again, so the nature inserted meanwhile now
    // fills the label.
    EXPECT_EQ(opened, "TFormNATURE_ABS");
    EXPECT_EQ(ui.text("edtLibNA"), "Nouvelle");
}

TEST_F(AbsenceFormTest, TheMatriculeButtonOpensTheRegisterAndLooksTheEmployeeUpAgain) {
    AbsenceFormDriver ui;
    ui.key(Qt::Key_F11);
    // There is no employee 3001 yet, so the name stays empty until the register closes.
    ui.type("3001");
    EXPECT_EQ(ui.text("edtNom"), "");
    const QString opened = clickAndCloseWhatOpens(ui, "btnMatricule", [] {
        DataModule1->FDConnection1.exec("INSERT INTO SALARIES (MATRICULE, NOM, PRENOM) VALUES ('3001', 'NOUVEAU', 'Paul')");
    });
    EXPECT_EQ(opened, "TFormSLARIE");
    EXPECT_EQ(ui.text("edtNom"), "NOUVEAU");
    EXPECT_EQ(ui.text("edtPrenom"), "Paul");
}

} // namespace
