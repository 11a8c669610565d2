/*
 * Runs the command-line journal listing on a fixture database, on both engines. It checks the JSON
 * and CSV output, the filters by table and by start date, and the refusal of bad arguments with
 * exit code 1, one line on stderr and nothing on stdout.
 */
#include "absences/AbsenceStore.h"
#include "journal/JournalFixture.h"
#include "support/CliRunner.h"
#include "support/TestEngines.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

class CliJournal : public JournalFixture {
protected:
    // Each call puts the journal subcommand and the database path first, and db.cliArgs completes
    // the list for the database under test.
    CliRun journal(const QStringList& args) { return cli(db.cliArgs(QStringList{"journal", "--db", db.path()} + args)); }
};

TESTS_ON_BOTH_ENGINES(CliJournal);

TEST_F(CliJournal, ListsTheEntriesNewestFirstByTableAndDateAsJsonOrCsv) {
    AbsenceStore store(*DataModule1->FDTableABSSENCE);
    store.add({"1002", "CP", QDate(2026, 3, 4), 0.5});
    c().exec("UPDATE SALARIES SET NOM = 'O''Neil' WHERE MATRICULE = '1001'");
    // An old entry, which --from leaves out.
    c().exec("INSERT INTO JOURNAL (DATE_HEURE, PERSONNE, POSTE, NOM_TABLE, CLE, ACTION) "
             "VALUES ('2020-01-02 03:04:05', 'ancien', 'P', 'ABSSENCES', '7', 'suppression')");

    const CliRun all = journal({"--format", "json"});
    ASSERT_EQ(all.code, 0) << all.err.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(all.out.toUtf8()).array();
    // There are three entries: the absence added, the name changed and the old one written by
    // hand.
    ASSERT_EQ(rows.size(), 3);
    // The 2020 entry comes first although it is the oldest by date, so the listing follows
    // insertion order, last inserted first.
    EXPECT_EQ(rows[0].toObject().value("ACTION").toString(), "suppression");
    EXPECT_EQ(rows[0].toObject().value("DATE_HEURE").toString(), "2020-01-02 03:04:05");
    const QJsonObject renamed = rows[1].toObject();
    EXPECT_EQ(renamed.value("NOM_TABLE").toString().toUpper(), "SALARIES");
    EXPECT_EQ(renamed.value("PERSONNE").toString(), "durand");
    // APRES is a JSON text of its own, whose keys are lower case on the server and upper case in
    // the file database.
    EXPECT_EQ(QJsonDocument::fromJson(renamed.value("APRES").toString().toUtf8()).object().toVariantMap().value(
                  TestDatabase::onServer() ? "nom" : "NOM"), "O'Neil");

    // Without --format the output is CSV. The table name matches regardless of case, --from drops
    // the 2020 entry and the table filter drops the SALARIES change.
    const CliRun absences = journal({"--table", "abssences", "--from", "2026-01-01"});
    ASSERT_EQ(absences.code, 0) << absences.err.toStdString();
    const QStringList lines = absences.out.trimmed().split('\n');
    // One header line and the single absence addition.
    ASSERT_EQ(lines.size(), 2) << absences.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith("ID,DATE_HEURE,PERSONNE,POSTE,ROLE_SERVEUR,NOM_TABLE,CLE,MATRICULE,ACTION,ANNULE,AVANT,APRES"));
    EXPECT_TRUE(lines[1].contains(",1002,ajout,")) << lines[1].toStdString();
}

TEST_F(CliJournal, ABadDateOrAnUnknownTableIsOneLineAndNothingIsWritten) {
    for (const QStringList& args : {QStringList{"--from", "18/03/2026"}, QStringList{"--table", "JOURNAL"}, QStringList{"--table", "x"}}) {
        const CliRun r = journal(args);
        EXPECT_EQ(r.code, 1) << args.join(' ').toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

} // namespace
