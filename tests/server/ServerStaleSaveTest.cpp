// Two clerks saving one row on the server: the second save over a row changed since it
// was read is refused, even when both save at the same moment.
#include "data/Connection.h"
#include "data/ServerConnection.h"
#include "data/ServerSchema.h"
#include "data/SqlQuery.h"
#include "data/TableStore.h"
#include "support/TestServer.h"
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <future>

namespace {

// Two Connection objects on one server, a and b, stand for two clerks. before is the ADM row as a
// read it, and each test saves from that same copy after it may have gone stale.
class ServerStaleSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.isReady());
        {
            // Scoped so this connection closes before a and b open.
            ServerConnection setup(server.conninfo());
            ServerSchema::create(setup);
            setup.exec("INSERT INTO centre_de_frais (code_cf, libelle_cf, libelle_cf_a) VALUES ('ADM', 'Administration', '')");
        }
        a.openServer(server.conninfo());
        b.openServer(server.conninfo());
        // The field definitions that update and insert take, shared by every test.
        fields = TableStore(&a, "CENTRE_DE_FRAIS").describe();
        before = read(a);
    }
    // Reads the ADM row's three columns in order, or returns an empty Row when no ADM row exists.
    Row read(Connection& c) {
        SqlQuery q(c, "SELECT CODE_CF, LIBELLE_CF, LIBELLE_CF_A FROM CENTRE_DE_FRAIS WHERE CODE_CF = 'ADM'");
        Row r;
        if (q.next())
            for (int i = 0; i < 3; ++i) r.push_back(q.value(i));
        return r;
    }
    // Returns a copy of r with one column replaced. The index is not checked, so column must lie
    // within r.
    Row with(const Row& r, int column, const QString& value) {
        Row out = r;
        out[size_t(column)] = value;
        return out;
    }
    TestServer server;
    Connection a, b;
    QList<FieldDef> fields;
    Row before;
};

TEST_F(ServerStaleSaveTest, TheTablesAreDescribedAsInTheFile) {
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(fields[0].name, "CODE_CF");
    EXPECT_TRUE(fields[0].isKey);
    EXPECT_EQ(fields[1].type, FieldType::String);
    const QList<FieldDef> absences = TableStore(&a, "ABSSENCES").describe();
    EXPECT_EQ(absences[0].type, FieldType::AutoInc);
    EXPECT_EQ(absences[2].type, FieldType::DateTime);
    // A new row comes back with the key the server gave it.
    const Row added = TableStore(&a, "ABSSENCES").insert(absences, {QVariant(), "E1", QDateTime(QDate(2026, 3, 2), QTime(0, 0)), "CP", 1.5});
    EXPECT_GT(added[0].toLongLong(), 0);
    EXPECT_EQ(added[2].toString(), "2026-03-02 00:00:00");
}

TEST_F(ServerStaleSaveTest, ASaveOverAnotherClerksChangeIsRefused) {
    // b saves first from the same before, so a's copy is out of date when a saves.
    TableStore(&b, "CENTRE_DE_FRAIS").update(fields, before, with(before, 1, "Direction"));
    try {
        // a changes a different column than b did and is still refused; the error carries the row
        // as it now stands.
        TableStore(&a, "CENTRE_DE_FRAIS").update(fields, before, with(before, 2, "الإدارة"));
        FAIL() << "another clerk's change was overwritten";
    } catch (const StaleRowError& e) {
        EXPECT_EQ(e.current()[1].toString(), "Direction");
    }
    // b's change is intact and a's was not applied.
    EXPECT_EQ(read(b), with(before, 1, "Direction"));
    // Deleted meanwhile: refused too.
    b.exec("DELETE FROM CENTRE_DE_FRAIS");
    // With the row gone, the same save from before is still refused, here as an AppError.
    EXPECT_THROW(TableStore(&a, "CENTRE_DE_FRAIS").update(fields, before, with(before, 2, "x")), AppError);
}

TEST_F(ServerStaleSaveTest, TwoClerksSavingAtOnceNeverOverwriteEachOther) {
    // The first holds the row (its transaction open); the second waits, then finds it changed.
    a.exec("BEGIN");
    // Inside a's open transaction, this update holds the row until COMMIT.
    TableStore(&a, "CENTRE_DE_FRAIS").update(fields, before, with(before, 1, "Direction"));
    // b's save runs in a thread of its own because it blocks on a's row. StaleRowError is caught
    // first so it is told apart from any other AppError, whose text is returned to show in the
    // failure.
    auto second = std::async(std::launch::async, [&]() -> std::string {
        try {
            TableStore(&b, "CENTRE_DE_FRAIS").update(fields, before, with(before, 2, "الإدارة"));
            return "saved";
        } catch (const StaleRowError&) {
            return "stale";
        } catch (const AppError& e) {
            return e.text().toStdString();
        }
    });
    // Commit only once b is waiting, so b sees the row only after a's change is committed.
    EXPECT_TRUE(server.waitForALockWait());
    a.exec("COMMIT");
    EXPECT_EQ(second.get(), "stale");
    // a's change stands and b's never landed.
    EXPECT_EQ(read(a), with(before, 1, "Direction"));
}

} // namespace

#include "data/TableDataset.h"
#include "missions/MissionRecord.h"
#include "missions/MissionStore.h"

namespace {

TEST_F(ServerStaleSaveTest, TwoClerksGivenTheSameMissionNumberSaveOneOrderAndTheOtherIsTold) {
    MissionRecord order;
    order.number = "2026/12/13/001";
    order.matricule = "1001";
    order.created = QDateTime(QDate(2026, 12, 13), QTime(9, 0));
    order.startDate = QDate(2026, 12, 14);
    order.place = "Oran";
    // The other clerk's order with that number is written, not yet committed.
    b.exec("BEGIN");
    b.exec("INSERT INTO MISSION_ORDERS (N_MISSION, MATRICULE_SA, LIEU_MISSION) VALUES ('2026/12/13/001', '1002', 'Alger')");
    TableDataset missions(&a, "M", "MISSION_ORDERS");
    // Opened while b's row is still uncommitted, so a's view of the table cannot contain it.
    missions.open();
    // The other clerk commits once this one's save waits for theirs (the dataset, a Qt
    // object, stays in this thread).
    auto theirs = std::async(std::launch::async, [&] {
        const bool waited = server.waitForALockWait();
        b.exec("COMMIT");
        return waited;
    });
    // Stays "saved" unless add throws, so a save that wrongly succeeds shows up in the comparison
    // below.
    std::string mine = "saved";
    try {
        // add blocks on b's uncommitted number, which the thread above waits for before
        // committing, then is refused.
        MissionStore(missions).add(order);
    } catch (const AppError& e) {
        mine = e.text().toStdString();
    }
    EXPECT_TRUE(theirs.get());
    // A fresh connection reads only what was committed, apart from a's dataset.
    Connection watcher;
    watcher.openServer(server.conninfo());
    EXPECT_EQ(mine, "La mission n° 2026/12/13/001 vient d'être enregistrée par un autre poste : la vôtre ne l'a pas été. "
                    "Proposez un nouveau numéro et enregistrez-la de nouveau.");
    // Only b's order, for Alger, was stored.
    EXPECT_EQ(SqlQuery::scalar(watcher, "SELECT LIEU_MISSION FROM MISSION_ORDERS").toString(), "Alger");
    EXPECT_EQ(SqlQuery::scalar(watcher, "SELECT count(*) FROM MISSION_ORDERS").toInt(), 1);
}

} // namespace
