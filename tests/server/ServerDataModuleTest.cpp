// The data module, its lists and the absence rules and store on a PostgreSQL server
// named by tolve.ini, against the same company in a file.
#include "absences/AbsenceListQuery.h"
#include "absences/AbsenceRules.h"
#include "absences/AbsenceStore.h"
#include "data/DataTransfer.h"
#include "data/DatabaseSettings.h"
#include "data/FilterExpression.h"
#include "data/ServerConnection.h"
#include "data/ServerSchema.h"
#include "data/SqlQuery.h"
#include "data/SqlValue.h"
#include "dm/DM.h"
#include "support/FakeMessageService.h"
#include "support/TestDatabase.h"
#include "support/TestServer.h"
#include <QFile>
#include <gtest/gtest.h>

namespace {

// SetUp fills the server from the demo file and then writes a tolve.ini into folder's directory
// naming that server, so opening folder's data module connects to the server while file remains
// for comparison.
class ServerDataModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.isReady());
        {
            ServerConnection pg(server.conninfo());
            DataTransfer::fileToServer(file.connection(), pg, false);
        }
        QFile ini(folder.folder() + "/tolve.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The ini holds a comment line starting with a semicolon, the Database section, the engine
        // and the connection string as UTF-8.
        ini.write("; the office's server\n[Database]\nEngine=postgresql\nConnection=" + server.conninfo().toUtf8() + "\n");
    }
    qint64 fileCount(const QString& sql) { return SqlQuery::scalar(file.connection(), sql).toLongLong(); }

    TestDatabase file{TestDatabase::Demo};   // the same company, for comparison
    TestServer server;
    FakeMessageService messages;
    TestDatabase folder;                     // the executable's folder: its tolve.ini names the server
};

TEST_F(ServerDataModuleTest, EveryDatasetOpensOnTheServerWithTheFilesRows) {
    TDataModule1& dm = folder.openDataModule();
    // An empty message list means start-up on the server raised no error.
    EXPECT_EQ(messages.texts(), QStringList());
    EXPECT_TRUE(dm.FDConnection1.isServer());
    for (Dataset* ds : dm.components()) {
        // FDQueryPCPAIE is the one dataset not required to be open after start-up.
        if (ds != dm.FDQueryPCPAIE) {
            EXPECT_TRUE(ds->active()) << ds->name().toStdString();
        }
    }
    EXPECT_EQ(dm.FDTableSALARIES->recordCount(), fileCount("SELECT count(*) FROM SALARIES"));
    EXPECT_EQ(dm.FDQueryAbsence->recordCount(), fileCount("SELECT count(*) FROM ABSSENCES"));
    // Newest first, then in the order of entry, as from the file.
    SqlQuery newest(file.connection(), "SELECT MATRICULE_SA, [DATE] FROM ABSSENCES ORDER BY [DATE] DESC, ID LIMIT 1");
    ASSERT_TRUE(newest.next());
    EXPECT_EQ(dm.FDQueryAbsence->fieldByName("MATRICULE").asString(), newest.textValue(0));
    EXPECT_EQ(dm.FDQueryAbsence->fieldByName("DATE").asDateTime(), SqlValue::toDateTime(newest.value(1)));
    // Code tables in the same order (by Val of the code), keys and all.
    QStringList fromFile, fromServer;
    // The file runs the dataset's own SQL text, so both engines run the same statement and must
    // return the codes in the same order.
    SqlQuery codes(file.connection(), dm.FDQueryCF->sql());
    while (codes.next()) fromFile << codes.textValue(0);
    for (dm.FDQueryCF->first(); !dm.FDQueryCF->eof(); dm.FDQueryCF->next()) fromServer << dm.FDQueryCF->fieldByName("CODE_CF").asString();
    EXPECT_EQ(fromServer, fromFile);
    EXPECT_GT(fromFile.size(), 2);
    // A case-insensitive locate for stc must land on the row whose stored code is STC.
    EXPECT_TRUE(dm.FDQueryCF->locate("CODE_CF", "stc", Dataset::CaseInsensitive));
    EXPECT_EQ(dm.FDQueryCF->fieldByName("CODE_CF").asString(), "STC");
}

TEST_F(ServerDataModuleTest, SearchesAndFiltersGiveTheFilesRows) {
    TDataModule1& dm = folder.openDataModule();
    AbsenceListQuery::load(*dm.FDQueryAbsence, "ben");
    // The expected count comes from the same search SQL run on the file with the Search parameter
    // bound to the same text.
    SqlQuery expected(file.connection(), AbsenceListQuery::sql("ben"));
    expected.bind("Search", "ben");
    qint64 rows = 0;
    while (expected.next()) ++rows;
    EXPECT_GT(rows, 0);
    EXPECT_EQ(dm.FDQueryAbsence->recordCount(), rows);

    // The filter expression on the server list must keep exactly the rows the matching WHERE
    // clause keeps in the file.
    dm.FDTQuerySALARIES->setFilter("BLOCK = 1");
    dm.FDTQuerySALARIES->setFiltered(true);
    EXPECT_EQ(dm.FDTQuerySALARIES->recordCount(), fileCount("SELECT count(*) FROM SALARIES WHERE BLOCK = 1"));
}

TEST_F(ServerDataModuleTest, AbsencesAreCheckedAndSavedOnTheServer) {
    TDataModule1& dm = folder.openDataModule();
    // The first absence by ID gives a day this employee already has, which the rules must refuse
    // as SameDay.
    SqlQuery someone(file.connection(), "SELECT MATRICULE_SA, CODE_NA, [DATE] FROM ABSSENCES ORDER BY ID LIMIT 1");
    ASSERT_TRUE(someone.next());
    const QString matricule = someone.textValue(0), code = someone.textValue(1);
    const QDate taken = SqlValue::toDateTime(someone.value(2)).date();

    AbsenceRules rules(dm.FDConnection1);
    const auto absence = [](const QString& m, const QString& c, const QDate& d) {
        AbsenceRules::Absence a;
        a.matricule = m;
        a.code = c;
        a.date = d;
        return a;
    };
    const AbsenceRules::Verdict sameDay = rules.check(absence(matricule, code, taken));
    EXPECT_EQ(sameDay.refusal, AbsenceRules::Refusal::SameDay);

    // A day the demo data leaves free; the check must pass before the absence is added.
    const QDate freeDay(2030, 1, 7);
    ASSERT_TRUE(rules.check(absence(matricule, "CP", freeDay)).passed());
    AbsenceStore store(*dm.FDTableABSSENCE);
    store.add({matricule, "CP", freeDay, 0.5});
    ServerConnection pg(server.conninfo());
    EXPECT_EQ(pg.query("SELECT abs FROM abssences WHERE matricule_sa = $1 AND \"date\" = '2030-01-07'", {matricule})
                  .rows.value(0).value(0).toDouble(), 0.5);
    // modify finds the row by employee and that day at midnight, returns true once it has found
    // it, and the server then shows the new amount.
    ASSERT_TRUE(store.modify(matricule, QDateTime(freeDay, QTime(0, 0)), {matricule, "CP", freeDay, 1.0}));
    EXPECT_EQ(pg.query("SELECT abs FROM abssences WHERE matricule_sa = $1 AND \"date\" = '2030-01-07'", {matricule})
                  .rows.value(0).value(0).toDouble(), 1.0);
    store.remove(matricule, QDateTime(freeDay, QTime(0, 0)));
    // After remove, no absence on that day is left on the server, for any employee.
    EXPECT_TRUE(pg.query("SELECT 1 FROM abssences WHERE \"date\" = '2030-01-07'").rows.isEmpty());
}

TEST(DatabaseSettings, ReadsTheEngineAndRefusesWhatItDoesNotKnow) {
    // Empty text and a sqlite engine both count as no server.
    EXPECT_FALSE(DatabaseSettings::parse("", "tolve.ini").server);
    EXPECT_FALSE(DatabaseSettings::parse("[Database]\nEngine=sqlite\n", "tolve.ini").server);
    // Section and key names are matched regardless of case, CRLF endings and spaces around the
    // equals sign are accepted, another section's Engine is ignored, and the value keeps its own
    // equals signs and quotes.
    const DatabaseSettings s = DatabaseSettings::parse("[Autre]\nEngine=x\r\n[database]\r\nengine = PostgreSQL\r\n"
                                                       "Connection = host=srv dbname=tolve options='-c a=b'\r\n", "tolve.ini");
    EXPECT_TRUE(s.server);
    EXPECT_EQ(s.connection, "host=srv dbname=tolve options='-c a=b'");
    // An unknown engine is refused, and so is postgresql without a Connection line.
    EXPECT_THROW(DatabaseSettings::parse("[Database]\nEngine=oracle\n", "tolve.ini"), AppError);
    EXPECT_THROW(DatabaseSettings::parse("[Database]\nEngine=postgresql\n", "tolve.ini"), AppError);
}

TEST(ServerDataModule, AnUnreachableServerIsOneStartUpMessage) {
    FakeMessageService messages;
    TestDatabase folder;
    QFile ini(folder.folder() + "/tolve.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The host is a socket directory that does not exist, so the connection fails at once.
    ini.write("[Database]\nEngine=postgresql\nConnection=host=/nonexistent-tolve dbname=x\n");
    ini.close();
    folder.openDataModule();
    // The failure must surface as exactly one start-up message, and it must open with the
    // connection error text.
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith("Erreur de connexion à la base de données : Connexion au serveur PostgreSQL impossible"))
        << messages.texts()[0].toStdString();
}

} // namespace

#include "data/DatasetModel.h"
#include "data/QueryDataset.h"
#include <QSignalSpy>

namespace {

// The server ends the program's connection (restarted, or the network gone and back):
// scrolling on connects again and reads on, and nothing is said.
TEST(ServerLists, AConnectionTheServerEndedIsMadeAgainAndTheListReadsOn) {
    TestServer server;
    ASSERT_TRUE(server.isReady());
    {
        ServerConnection pg(server.conninfo());
        // The schema is created first so that the program-style openServer finds a database it
        // accepts; the list itself reads generate_series, not a table.
        ServerSchema::create(pg);
    }
    Connection c;
    c.openServer(server.conninfo());
    QueryDataset list(&c, "Q", "SELECT g AS N FROM generate_series(1, 2000) AS g ORDER BY g");
    list.open();
    DatasetModel model(&list);
    model.setColumns({{"N", "N"}});
    // Any readFailed signal would mean the lost connection was reported to the user.
    QSignalSpy said(&model, &DatasetModel::readFailed);
    ASSERT_EQ(model.rowCount(), 2000);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "1");

    // Ending every session of this database makes the next fetch find its connection gone; row
    // index 1500 holds the value 1501, as the series starts at 1.
    TestServer::endConnections(server.name());
    EXPECT_EQ(model.data(model.index(1500, 0)).toString(), "1501");
    EXPECT_EQ(model.rowCount(), 2000);
    EXPECT_EQ(said.count(), 0) << said.value(0).value(0).toString().toStdString();
}

} // namespace
