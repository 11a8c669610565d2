// A file of the layout before the holidays: recognised before a restore, given the
// holidays' table once when it is opened, its rows untouched.
#include "core/DatabaseBackup.h"
#include "data/DataTransfer.h"
#include "data/Schema.h"
#include "data/SchemaLayout.h"
#include "data/SqlQuery.h"
#include "dm/DM.h"
#include "holidays/HolidayStore.h"
#include "support/FakeMessageService.h"
#include "support/TestDatabase.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// A copy of the company as the build before the holidays kept it.
QString earlierLayout(TestDatabase& db, const QString& name) {
    const QString path = QDir(db.folder()).filePath(name);
    // The test's connection is closed so the copy is taken from a file nothing is writing, then
    // reopened for the test's own use.
    db.connection().close();
    EXPECT_TRUE(QFile::copy(db.path(), path));
    db.reopen();
    Connection c;
    c.setDatabase(path);
    c.open();
    // The copy loses the holidays' table and its version is set one below the table's since, so a
    // table that arrived at version 4 leaves the copy at version 3.
    c.exec(QString("DROP TABLE JOURS_FERIES; PRAGMA user_version = %1").arg(Schema::table("JOURS_FERIES").since - 1));
    return path;
}

// Digests of every table older than the holidays' table, in Schema::tables() order, so two lists
// compare table by table.
QList<quint64> digestsOfTheEarlierTables(Connection& c) {
    QList<quint64> all;
    for (const Schema::Table& t : Schema::tables())
        if (t.since < Schema::table("JOURS_FERIES").since) all << DataTransfer::fileDigest(c, t.name);
    return all;
}

TEST(HolidayFileLayout, AnEarlierFileGetsTheTableOnceWhenOpenedItsRowsUntouched) {
    TestDatabase db(TestDatabase::Demo);
    const QString path = earlierLayout(db, "avant.mdb");
    QList<quint64> before;
    {
        Connection look;
        look.setDatabase(path);
        // Opened read-only, the file cannot be upgraded, so this looks at it exactly as copied.
        look.openReadOnly();
        EXPECT_TRUE(Schema::hasAllTables(look)) << "recognised as the program's database";
        EXPECT_FALSE(look.hasTable("JOURS_FERIES"));
        // Read-only, it stays as it is: it has no holiday.
        EXPECT_TRUE(HolidayStore(look).ofYear(2026).empty());
        before = digestsOfTheEarlierTables(look);
    }
    // The first opening upgrades the file; the second checks that opening an upgraded file again
    // changes nothing and keeps the holidays stored the first time.
    for (int opening = 1; opening <= 2; ++opening) {
        Connection c;
        c.setDatabase(path);
        c.open();
        EXPECT_EQ(SchemaLayout::fileVersion(c), SchemaLayout::kVersion) << opening;
        EXPECT_TRUE(c.hasTable("JOURS_FERIES")) << opening;
        EXPECT_EQ(digestsOfTheEarlierTables(c), before) << opening;
        // Proposing only on the first opening means the second opening's count comes from rows
        // stored earlier.
        if (opening == 1) HolidayStore(c).propose(2026);
        // The upgraded copy must end up with as many holidays for the year as the demo database it
        // was copied from.
        EXPECT_EQ(HolidayStore(c).ofYear(2026).size(), HolidayStore(db.connection()).ofYear(2026).size()) << opening;
    }
}

TEST(HolidayFileLayout, ABackupOfTheEarlierLayoutIsRestoredAndCompleted) {
    FakeMessageService messages;
    TestDatabase db(TestDatabase::Demo);
    const QString saved = earlierLayout(db, "TOLVE_Backup_20260101_120000.mdb");
    // The backup, lacking the holidays' table, must still be recognised as the program's database
    // for the restore to take it.
    EXPECT_TRUE(DatabaseBackup::isTolveDatabase(saved));
    db.openDataModule();
    const auto result = DatabaseBackup(DataModule1, nullptr).restore(db.path(), saved, QDateTime(QDate(2026, 3, 18), QTime(9, 0)));
    EXPECT_TRUE(result.reopened);
    Connection& c = DataModule1->FDConnection1;
    EXPECT_EQ(SchemaLayout::fileVersion(c), SchemaLayout::kVersion);
    // The restored database gets an empty holidays' table: the rows the database had before the
    // restore are not carried over.
    EXPECT_TRUE(HolidayStore(c).ofYear(2026).empty());
    EXPECT_FALSE(HolidayStore(c).propose(2026).empty());
    // The automatic backup made before it keeps the holidays the database had.
    Connection automatic;
    automatic.setDatabase(result.autoBackupPath);
    automatic.openReadOnly();
    EXPECT_FALSE(HolidayStore(automatic).ofYear(2026).empty());
    // No message may be shown to the user during the restore.
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
}

} // namespace
