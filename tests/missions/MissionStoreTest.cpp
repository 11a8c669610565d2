/*
 * Checks MissionStore's add, modify and remove on a table dataset over MISSION_ORDERS, filled by
 * the mission fixture with three orders. Each test reads the outcome straight from the database,
 * through a scalar query or a second dataset, so the result does not rest on the store's own
 * dataset. The tests also check that this dataset ends in Browse state and keeps any filter. A
 * refused or failed write must leave the stored row as it was.
 */
#include "MissionFixture.h"
#include "data/AppError.h"
#include "data/TableDataset.h"
#include "missions/MissionRecord.h"
#include "missions/MissionStore.h"
#include "support/QStringPrinter.h"
#include "support/TestEngines.h"
#include <gtest/gtest.h>

namespace {

class MissionStoreTest : public ::testing::Test {
protected:
    // Fills the tables, then opens the dataset the store works on.
    MissionStoreTest() {
        MissionFixture::fill(db);
        missions.open();
    }

    // Builds a complete record for matricule 1001. The purpose holds a line break, so the round
    // trip covers multi-line text.
    static MissionRecord order(const QString& number, const QString& place) {
        MissionRecord r;
        r.number = number;
        r.matricule = "1001";
        r.created = QDateTime(QDate(2026, 4, 12), QTime(15, 45, 12));
        r.startDate = QDate(2026, 4, 13);
        r.endDate = QDate(2026, 4, 15);
        r.place = place;
        r.purpose = "Formation\nsécurité";
        r.means = "Avion";
        r.startTime = QTime(7, 30);
        r.endTime = QTime(18, 15);
        return r;
    }
    // Returns a null value when no row has that number, which the tests use to check that a row is
    // absent.
    QVariant column(const QString& number, const QString& name) {
        return SqlQuery::scalar(db.connection(), "SELECT " + name + " FROM MISSION_ORDERS WHERE N_MISSION = :N", {{"N", number}});
    }
    // Reads through a separate dataset opened fresh, so the check sees what was written, whatever
    // the state of the store's dataset.
    MissionRecord stored(const QString& number) {
        TableDataset fresh(&db.connection(), "check", "MISSION_ORDERS");
        fresh.open();
        EXPECT_TRUE(fresh.locate("N_MISSION", number)) << qPrintable(number);
        return MissionRecord::fromCurrentRow(fresh);
    }
    // Sets the filter text before turning filtering on.
    void filterOn(const QString& text) {
        missions.setFilter(text);
        missions.setFiltered(true);
    }

    TestDatabase db;
    // Declared after db and before store; members are built in this order, and each needs the one
    // above it.
    TableDataset missions{&db.connection(), "FDTableMISSION", "MISSION_ORDERS"};
    MissionStore store{missions};
};

TESTS_ON_BOTH_ENGINES(MissionStoreTest);

TEST_F(MissionStoreTest, AnOrderReadsBackAsItWasWritten) {
    MissionRecord r = order("2026/4/12/002", "Oran");
    store.add(r);
    EXPECT_EQ(stored("2026/4/12/002"), r);
    // The start time is stored as a date-time on 1899-12-30, with the time of day kept.
    EXPECT_EQ(column("2026/4/12/002", "HEURE_DB").toString(), "1899-12-30 07:30:00");
    // Without an end date the column is empty.
    r.number = "2026/4/12/003";
    r.endDate.reset();
    store.add(r);
    EXPECT_TRUE(column("2026/4/12/003", "DATE_FN").isNull());
    EXPECT_EQ(stored("2026/4/12/003"), r);
    // Add returns the dataset to Browse, leaving no insert pending.
    EXPECT_EQ(missions.state(), Dataset::State::Browse);
}

TEST_F(MissionStoreTest, ANumberAlreadyStoredIsRefusedAndNothingStaysPending) {
    // An existing number and an empty number are both refused.
    EXPECT_THROW(store.add(order("2026/4/12/001", "Tlemcen")), AppError);
    EXPECT_THROW(store.add(order("", "Tlemcen")), AppError);
    EXPECT_EQ(column("2026/4/12/001", "LIEU_MISSION").toString(), "Oran");
    EXPECT_EQ(missions.state(), Dataset::State::Browse);
    // Still the three fixture orders, so the refused inserts were cancelled.
    EXPECT_EQ(missions.recordCount(), 3);
}

TEST_F(MissionStoreTest, AModificationFindsItsOrderWhereverTheCursorIsAndKeepsItsNumber) {
    // The cursor is moved away first, so modify must locate the order itself.
    missions.last();
    // The number argument picks the row. The record's own number, autre, is not written, so the
    // order keeps 2026/10/1/001.
    store.modify("2026/10/1/001", order("autre", "Sétif"));
    EXPECT_EQ(column("2026/10/1/001", "LIEU_MISSION").toString(), "Sétif");
    EXPECT_TRUE(column("autre", "LIEU_MISSION").isNull());
    EXPECT_EQ(column("2026/4/20/001", "LIEU_MISSION").toString(), "Bordj d'Oran 50%");
}

TEST_F(MissionStoreTest, AModificationWithoutALoadedOrderOrOfAVanishedOneIsRefused) {
    try {
        store.modify("", order("2026/4/12/001", "Sétif"));
        ADD_FAILURE() << "no order loaded, yet written";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains("aucune mission n'est chargée")) << qPrintable(e.text());
    }
    // The row is deleted behind the dataset and the dataset refreshed, so no row has the number
    // passed below.
    db.exec("DELETE FROM MISSION_ORDERS WHERE N_MISSION = '2026/4/12/001'");
    missions.refresh();
    EXPECT_THROW(store.modify("2026/4/12/001", order("2026/4/12/001", "Sétif")), AppError);
    EXPECT_THROW(store.remove("2026/4/12/001"), AppError);
    // Nothing was written by the refused modification.
    EXPECT_EQ(SqlQuery::scalar(db.connection(), "SELECT COUNT(*) FROM MISSION_ORDERS WHERE LIEU_MISSION = 'Sétif'").toInt(), 0);
    EXPECT_EQ(missions.state(), Dataset::State::Browse);
}

TEST_F(MissionStoreTest, AnOrderOutsideTheSearchIsFoundAndTheSearchStays) {
    const QString search = "LIEU_MISSION LIKE '%Alger%'";
    filterOn(search);
    // Only the Alger order passes the filter.
    ASSERT_EQ(missions.recordCount(), 1);
    // The target lies outside the filter, yet modify finds it, and the filter and its single
    // visible row are kept.
    store.modify("2026/4/12/001", order("2026/4/12/001", "Mascara"));
    EXPECT_EQ(column("2026/4/12/001", "LIEU_MISSION").toString(), "Mascara");
    EXPECT_TRUE(missions.filtered());
    EXPECT_EQ(missions.filter(), search);
    EXPECT_EQ(missions.recordCount(), 1);

    store.remove("2026/4/20/001");
    EXPECT_TRUE(column("2026/4/20/001", "LIEU_MISSION").isNull());
    EXPECT_TRUE(missions.filtered());
    EXPECT_EQ(missions.recordCount(), 1);

    // An unknown number throws and still leaves the filter on.
    EXPECT_THROW(store.remove("2026/1/1/001"), AppError);
    EXPECT_TRUE(missions.filtered());
}

TEST_F(MissionStoreTest, AFailedWriteIsCancelled) {
    // Makes the database refuse updates to MISSION_ORDERS with the given message.
    TestDatabase::refuseWrites(db.connection(), "refuse", "UPDATE", "MISSION_ORDERS", "refusé");
    EXPECT_THROW(store.modify("2026/4/12/001", order("2026/4/12/001", "Sétif")), AppError);
    EXPECT_EQ(missions.state(), Dataset::State::Browse);
    EXPECT_EQ(column("2026/4/12/001", "LIEU_MISSION").toString(), "Oran");
    missions.locate("N_MISSION", "2026/4/12/001");
    // The dataset's own field also shows the old value: the failed edit was cancelled, not left
    // holding the new place.
    EXPECT_EQ(missions.fieldByName("LIEU_MISSION").asString(), "Oran");
}

} // namespace
