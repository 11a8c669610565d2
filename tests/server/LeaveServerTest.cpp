// The leave settings travel with the rest of the data between a file and a server.
#include "data/AppError.h"
#include "data/DataTransfer.h"
#include "data/SchemaLayout.h"
#include "data/Schema.h"
#include "data/ServerConnection.h"
#include "leave/LeaveSettingsStore.h"
#include "support/QStringPrinter.h"
#include "support/TestDatabase.h"
#include "support/TestServer.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The settings hold a nature code with a quote and percent sign, a fractional rate per month and a
// negative opening balance, and all of them must survive the trip to the server and back
// unchanged.
TEST(LeaveServer, MigrateCarriesTheLeaveSettingsThereAndBack) {
    TestServer server;
    ASSERT_TRUE(server.isReady());
    TestDatabase file(TestDatabase::Demo);
    LeaveSettings s;
    s.natures = {"CP", "O'N%"};
    s.daysPerMonth = 2.25;
    s.firstMonth = 1;
    LeaveSettingsStore(file.connection()).save(s);
    LeaveSettingsStore(file.connection()).saveOpening({"1001", -3.5, 2024});
    {
        // The ServerConnection lives only in this block, so it is closed before the program-style
        // Connection opens the server.
        ServerConnection pg(server.conninfo());
        DataTransfer::fileToServer(file.connection(), pg, false);
    }
    Connection there;
    there.openServer(server.conninfo());
    EXPECT_EQ(LeaveSettingsStore(there).read(), s);
    EXPECT_EQ(LeaveSettingsStore(there).openings(), QList<OpeningBalance>({{"1001", -3.5, 2024}}));
    there.close();

    QTemporaryDir dir;
    Connection back;
    back.createNew(dir.filePath("TOLVE.mdb"));
    // A newly created file with only the schema holds no rows, so serverToFile accepts it without
    // replacement, whereas a demo file would be refused.
    Schema::create(back);
    {
        ServerConnection pg(server.conninfo());
        DataTransfer::serverToFile(pg, back, false);
    }
    EXPECT_EQ(LeaveSettingsStore(back).read(), s);
    EXPECT_EQ(LeaveSettingsStore(back).opening("1001"), (OpeningBalance{"1001", -3.5, 2024}));
}

TEST(LeaveServer, AnUpgradeGrantsTheLeaveTablesToTheClerksOfTheAbsences) {
    TestServer server;
    ASSERT_TRUE(server.isReady());
    // The layout version just before the leave tables were added.
    const int before = Schema::table("CONGES_NATURES").since - 1;
    {
        TestDatabase company(TestDatabase::Demo);
        ServerConnection pg(server.conninfo());
        DataTransfer::fileToServer(company.connection(), pg, false);
    }
    {
        ServerConnection pg(server.conninfo());
        // The clerk is granted only the tables that exist at this moment; the leave tables are
        // dropped next and the server is marked with the older version, as a server that has not
        // yet been upgraded would be.
        pg.exec(TestServer::createRoleOnce("tolve_clerk LOGIN") + "; "
                "GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA tolve TO tolve_clerk");
        pg.exec("DROP TABLE conges_parametres, conges_natures, conges_soldes");
        SchemaLayout::writeServerVersion(pg, before);
    }
    // upgradeServer reports the version it found before upgrading.
    EXPECT_EQ(SchemaLayout::upgradeServer(server.conninfo()).found, before);
    // The clerk's desk opens and writes the new tables.
    Connection desk;
    desk.openServer(server.conninfo() + " user=tolve_clerk");
    LeaveSettings s;
    s.natures = {"CP"};
    // The clerk can save only if the upgrade granted the recreated leave tables itself, since the
    // earlier GRANT covered none of them.
    EXPECT_NO_THROW(LeaveSettingsStore(desk).save(s));
    EXPECT_NO_THROW(LeaveSettingsStore(desk).saveOpening({"1001", 2, 0}));
    EXPECT_EQ(LeaveSettingsStore(desk).read(), s);
}

} // namespace
