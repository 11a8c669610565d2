// A database of the layout before the leave settings gets their tables once, nothing else changed.
#include "core/DatabaseBackup.h"
#include "data/DataTransfer.h"
#include "data/Schema.h"
#include "data/SchemaLayout.h"
#include "data/ServerConnection.h"
#include "data/SqlQuery.h"
#include "leave/LeaveSettingsStore.h"
#include "support/TestDatabase.h"
#include "support/TestEngines.h"
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The three tables the leave layout adds; they are dropped below to recreate the earlier layout
// and expected back after the upgrade.
const QStringList kLeaveTables{"CONGES_PARAMETRES", "CONGES_NATURES", "CONGES_SOLDES"};

TESTS_ON_BOTH_ENGINES(LeaveLayout);

TEST(LeaveLayout, ADatabaseMadeBeforeTheLeaveTablesGetsThemOnceAndKeepsItsRows) {
    TestDatabase db(TestDatabase::Demo);
    Connection& c = db.connection();
    // The layout version just before CONGES_NATURES appeared.
    const int earlier = Schema::table("CONGES_NATURES").since - 1;
    // A digest of ABSSENCES taken before any change; it is compared after the upgrade to show the
    // rows were kept.
    const quint64 before = TestDatabase::onServer() ? DataTransfer::serverDigest(*c.server(), "ABSSENCES")
                                                    : DataTransfer::fileDigest(c, "ABSSENCES");
    // As the layout before them left the database.
    for (const QString& t : kLeaveTables) c.exec(QStringLiteral("DROP TABLE %1").arg(t));
    if (TestDatabase::onServer()) {
        SchemaLayout::writeServerVersion(*c.server(), earlier);
        // With the older version written, the server reports a layout problem; the upgrade then
        // reports the version it found.
        EXPECT_FALSE(SchemaLayout::serverProblem(*c.server(), db.serverConninfo()).isEmpty());
        EXPECT_EQ(SchemaLayout::upgradeServer(db.serverConninfo()).found, earlier);
        EXPECT_EQ(SchemaLayout::serverVersion(*c.server()), SchemaLayout::kVersion);
        EXPECT_EQ(DataTransfer::serverDigest(*c.server(), "ABSSENCES"), before);
    } else {
        // The file's layout version is kept in SQLite's user_version; closing and reopening the
        // file below brings it to kVersion.
        c.exec(QStringLiteral("PRAGMA user_version = %1").arg(earlier));
        c.close();
        // A copy made then is still a backup the program restores.
        EXPECT_TRUE(DatabaseBackup::isTolveDatabase(db.path()));
        c.setDatabase(db.path());
        c.open();
        EXPECT_EQ(SchemaLayout::fileVersion(c), SchemaLayout::kVersion);
        EXPECT_EQ(DataTransfer::fileDigest(c, "ABSSENCES"), before);
    }
    for (const QString& t : kLeaveTables) EXPECT_TRUE(c.hasTable(t)) << t.toStdString();
    LeaveSettings s;
    s.natures = {"CA"};
    LeaveSettingsStore(c).save(s);
    // Saving and reading settings on the restored tables shows they are usable.
    EXPECT_EQ(LeaveSettingsStore(c).read(), s);
}

} // namespace
