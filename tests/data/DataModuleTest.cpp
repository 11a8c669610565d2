/*
 * Tests of TDataModule1 and its database path. Opening the module should open every dataset in a
 * fixed order and leave only FDQueryPCPAIE closed. Each kind of failure should produce exactly one
 * French message, caught by FakeMessageService: a missing file, a file that is not a database, an
 * empty or foreign database, a missing table, a query with a missing column, or a connection that
 * cannot reopen. In the failure tests, ScopedExecutableFolder points the module at a temporary
 * folder. The module is built in an inner block, so it is destroyed before that folder override
 * and the temporary folder go away.
 */
#include "data/AppPaths.h"
#include "dm/DM.h"
#include "support/FakeMessageService.h"
#include "support/ScopedOverrides.h"
#include "support/TestDatabase.h"
#include "support/TestEngines.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TESTS_ON_BOTH_ENGINES(DataModule);

// The expected list fixes the order in which components() returns the datasets, which is their
// declaration order in the module.
TEST(DataModule, OpensEveryDatasetInDeclarationOrder) {
    FakeMessageService messages;
    TestDatabase db(TestDatabase::Demo);
    TDataModule1& dm = db.openDataModule();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    QStringList names;
    for (Dataset* d : dm.components()) names << d->name();
    EXPECT_EQ(names, (QStringList{"FDTableSALARIES", "FDTableABSSENCE", "FDQueryAbsence", "FDQueryPCPAIE", "FDQuery1",
                                  "FDQuery_ETAT_MONSIEUL", "FDQueryQ_Global_Absences", "FDTableMISSION",
                                  "FDTable_TypesContrats", "FDTQuerySALARIES", "FDQueryCF", "FDQueryFON", "FDQueryMISSION",
                                  "FDQueryNatureAbsPourExportpcpaie", "FDTablenatureabsence", "FDTableconfig"}));
    // Every dataset but FDQueryPCPAIE must be active after opening, and FDQueryPCPAIE must not be.
    for (Dataset* d : dm.components()) EXPECT_EQ(d->active(), d != dm.FDQueryPCPAIE) << d->name().toStdString();
    // The global DataModule1 must point at the module that was just opened.
    EXPECT_EQ(DataModule1, &dm);
    EXPECT_GT(dm.FDTQuerySALARIES->recordCount(), 30);
    // With the demo data, these two parameters are expected to hold exactly these values after
    // opening.
    EXPECT_EQ(dm.FDQuery_ETAT_MONSIEUL->param("Year").toString(), "2026");
    EXPECT_EQ(dm.FDQueryMISSION->param("N_MISSION").toString(), "MISSION/2026/4/12/001");
}

TEST(DataModule, MissingFileGivesOneMessageWithThePath) {
    FakeMessageService messages;
    QTemporaryDir dir;
    // The empty temporary folder stands as the executable's folder, so the expected message names
    // TOLVE.mdb inside it.
    ScopedExecutableFolder folder(dir.path());
    {
        TDataModule1 dm;
        ASSERT_EQ(messages.texts().size(), 1);
        const QString expected = "Base de données non trouvée : " + QDir(dir.path()).filePath("TOLVE.mdb") +
                                 "\nVeuillez placer le fichier TOLVE.mdb dans le même dossier que l'application.";
        EXPECT_EQ(messages.last(), expected);
        EXPECT_FALSE(dm.FDConnection1.isOpen());
        // Failing to find the file must not create it as a side effect.
        EXPECT_FALSE(QFile::exists(dir.filePath("TOLVE.mdb")));   // never created
    }
}

TEST(DataModule, FileThatIsNotADatabaseGivesOneConnectionMessage) {
    FakeMessageService messages;
    QTemporaryDir dir;
    QFile f(dir.filePath("TOLVE.mdb"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Four kilobytes of 'x' are not a database file, so opening the connection itself fails.
    f.write(QByteArray(4096, 'x'));
    f.close();
    ScopedExecutableFolder folder(dir.path());
    {
        TDataModule1 dm;
        ASSERT_EQ(messages.texts().size(), 1) << messages.texts().join('\n').toStdString();
        EXPECT_TRUE(messages.last().startsWith("Erreur de connexion à la base de données : "));
        // After the connection fails, no dataset may be left open.
        for (Dataset* d : dm.components()) EXPECT_FALSE(d->active());
    }
}

TEST(DataModule, EmptyFileOrForeignDatabaseGivesOneConnectionMessage) {
    // SQLite takes an empty file for an empty database: a file without any of the
    // program's tables is not its database, and is left as it was.
    const struct { const char* name; const char* sql; } cases[] = {
        {"empty file", nullptr},
        {"empty database", ""},
        {"another program's database", "CREATE TABLE notes (id INTEGER PRIMARY KEY, texte TEXT); PRAGMA journal_mode=WAL;"},
    };
    // Each case gets its own message service, folder and module, so messages from one case never
    // count toward another.
    for (const auto& c : cases) {
        FakeMessageService messages;
        QTemporaryDir dir;
        const QString path = dir.filePath("TOLVE.mdb");
        // The file is created empty first; only the cases with SQL then turn it into a database
        // through a raw Connection.
        QFile(path).open(QIODevice::WriteOnly);
        if (c.sql) {
            Connection raw;
            raw.createNew(path);
            raw.exec(QString::fromUtf8(c.sql));
        }
        // The file's bytes are captured before the module touches it and compared afterwards,
        // which proves that opening wrote nothing to it.
        QFile before(path);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();
        ScopedExecutableFolder folder(dir.path());
        {
            TDataModule1 dm;
            ASSERT_EQ(messages.texts().size(), 1) << c.name << ": " << messages.texts().join('\n').toStdString();
            EXPECT_TRUE(messages.last().startsWith("Erreur de connexion à la base de données : ")) << c.name;
            // The message must name the full path, so the user can tell which file was refused.
            EXPECT_TRUE(messages.last().contains(path)) << messages.last().toStdString();
            EXPECT_FALSE(dm.FDConnection1.isOpen()) << c.name;
        }
        QFile after(path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), bytes) << c.name;
    }
}

TEST(DataModule, MissingTableIsReportedOnceAndTheRestOpens) {
    FakeMessageService messages;
    TestDatabase db;
    // Without the configuration table, only FDTableconfig should fail; the rest of the datasets
    // must still open.
    db.exec("DROP TABLE configuration");
    TDataModule1& dm = db.openDataModule();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.last().startsWith("Erreur ouverture table FDTableconfig : ")) << messages.last().toStdString();
    EXPECT_FALSE(dm.FDTableconfig->active());
    EXPECT_TRUE(dm.FDTableSALARIES->active());
    EXPECT_TRUE(dm.FDQueryNatureAbsPourExportpcpaie->active());
}

TEST(DataModule, QueryWithAMissingColumnIsReportedAsAQuery) {
    FakeMessageService messages;
    TestDatabase db;
    // Renaming a column the mission query selects makes that query fail, and the message must call
    // it a query rather than a table.
    db.exec("ALTER TABLE MISSION_ORDERS RENAME COLUMN LIEU_MISSION TO LIEU");
    db.openDataModule();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.last().startsWith("Erreur ouverture query FDQueryMISSION : ")) << messages.last().toStdString();
}

TEST(DataModule, ActivateAndCloseAreIdempotent) {
    FakeMessageService messages;
    TestDatabase db(TestDatabase::Demo);
    TDataModule1& dm = db.openDataModule();
    // Setting the cursor to row 3 before ActivateAllTables shows whether an already open dataset
    // is reopened, since reopening would move it.
    dm.FDTQuerySALARIES->setRecNo(3);
    dm.ActivateAllTables();
    EXPECT_EQ(dm.FDTQuerySALARIES->recNo(), 3);   // an open dataset is left as it is
    dm.CloseAllData();
    dm.CloseAllData();
    EXPECT_FALSE(dm.FDConnection1.isOpen());
    for (Dataset* d : dm.components()) EXPECT_FALSE(d->active());
    // ActivateAllTables also reopens the closed connection, not only the datasets.
    dm.ActivateAllTables();
    EXPECT_TRUE(dm.FDConnection1.isOpen());
    EXPECT_TRUE(dm.FDTableconfig->active());
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST(DataModule, ClosedConnectionThatCannotReopenIsReported) {
    FakeMessageService messages;
    TestDatabase db;
    TDataModule1& dm = db.openDataModule();
    dm.CloseAllData();
    // After takeAway, the reconnect inside ActivateAllTables is expected to fail and be reported
    // once.
    db.takeAway();
    dm.ActivateAllTables();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.last().startsWith("Impossible de se connecter à la base de données: "));
}

} // namespace

namespace {

// The working folder is moved elsewhere to show that the path depends only on the application
// folder, and it is restored afterwards so later tests are unaffected.
TEST(DataModule, DatabasePathIsBesideTheExecutableWhateverTheWorkingFolder) {
    QTemporaryDir elsewhere;
    const QString before = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    EXPECT_EQ(AppPaths::databasePath(), QCoreApplication::applicationDirPath() + "/TOLVE.mdb");
    QDir::setCurrent(before);
}

} // namespace
