// The holidays' table on a server: carried by migrate both ways and by a backup and
// restore, and added to a database of the layout before it by tolve-cli upgrade.
#include "data/ServerBackup.h"
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/DataTransfer.h"
#include "data/Schema.h"
#include "data/SchemaLayout.h"
#include "data/ServerConnection.h"
#include "holidays/HolidayStore.h"
#include "support/CliRunner.h"
#include "support/QStringPrinter.h"
#include "support/TestDatabase.h"
#include "support/TestServer.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct NoProgress : BackupProgress {
    void setText(const QString&) override {}
    void processEvents() override {}
};

class HolidayServer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.isReady());
        ServerConnection pg(server.conninfo());
        DataTransfer::fileToServer(company.connection(), pg, false);
    }
    std::vector<Holiday> onServer() {
        Connection c;
        c.openServer(server.conninfo());
        return HolidayStore(c).between(QDate(1900, 1, 1), QDate(2100, 12, 31));
    }
    std::vector<Holiday> inFile() { return HolidayStore(company.connection()).between(QDate(1900, 1, 1), QDate(2100, 12, 31)); }

    TestDatabase company{TestDatabase::Demo};   // its year's holidays, those already past confirmed
    TestServer server;
    QTemporaryDir dir;
};

TEST_F(HolidayServer, MigrateCarriesTheHolidaysBothWays) {
    const std::vector<Holiday> holidays = inFile();
    ASSERT_FALSE(holidays.empty());
    ASSERT_TRUE(std::any_of(holidays.begin(), holidays.end(), [](const Holiday& h) { return h.religious && h.confirmed; }) ||
                std::any_of(holidays.begin(), holidays.end(), [](const Holiday& h) { return !h.confirmed; }));
    EXPECT_EQ(onServer(), holidays);
    const QString back = dir.filePath("retour.mdb");
    const CliRun r = cli({"migrate", "--from", server.conninfo(), "--to", back});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    Connection c;
    c.setDatabase(back);
    c.open();
    EXPECT_EQ(HolidayStore(c).between(QDate(1900, 1, 1), QDate(2100, 12, 31)), holidays);
    // The copy's counter follows the highest holiday: the next one gets a new number.
    const Holiday added = HolidayStore(c).insert({0, QDate(2026, 12, 31), "Fin d'année", {}, false, true, {}});
    EXPECT_GT(added.id, holidays.back().id);
}

TEST_F(HolidayServer, ABackupRestoredBringsTheHolidaysBack) {
    NoProgress progress;
    ServerBackup tools(server.conninfo(), &progress);
    const QDateTime at(QDate(2026, 12, 13), QTime(10, 30, 5));
    const QString saved = dir.filePath(ServerBackup::proposedBackupName(at));
    tools.backup(saved);
    const std::vector<Holiday> holidays = onServer();
    {
        ServerConnection pg(server.conninfo());
        pg.exec("DELETE FROM jours_feries");
    }
    ASSERT_TRUE(onServer().empty());
    tools.restore(saved, dir.filePath(ServerBackup::autoBackupName(at)), at);
    EXPECT_EQ(onServer(), holidays);
}

TEST_F(HolidayServer, ADatabaseOfTheLayoutBeforeGetsTheTableByUpgradeOnly) {
    const int before = Schema::table("JOURS_FERIES").since - 1;
    {
        ServerConnection pg(server.conninfo());
        // A clerk of their own role, granted the tables as the owner grants them.
        pg.exec(TestServer::createRoleOnce("tolve_clerk LOGIN") + "; "
                "GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA tolve TO tolve_clerk");
        pg.exec("DROP TABLE jours_feries");
        SchemaLayout::writeServerVersion(pg, before);
        ASSERT_EQ(SchemaLayout::serverVersion(pg), before);
    }
    // A desk that finds it behind opens nothing and names the command.
    Connection desk;
    try {
        desk.openServer(server.conninfo());
        ADD_FAILURE() << "opened at the earlier layout";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains("tolve-cli upgrade --server")) << e.text().toStdString();
    }
    CliRun r = cli({"upgrade", "--server", server.conninfo()});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QString("(elle était au format %1)").arg(before))) << r.out.toStdString();
    EXPECT_TRUE(onServer().empty());
    // That clerk's desk still opens, and writes the new table.
    r = cli({"holidays", "--server", server.conninfo() + " user=tolve_clerk", "--year", "2026", "--propose"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(onServer().size(), HolidayStore(company.connection()).ofYear(2026).size());
    // Again: nothing left to do.
    r = cli({"upgrade", "--server", server.conninfo()});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains("elle était")) << r.out.toStdString();
}

} // namespace
