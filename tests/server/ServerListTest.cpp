// Lists read from a server while other desks write, and a server that goes away and
// comes back under an open list.
#include "absences/AbsenceListQuery.h"
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/QueryDataset.h"
#include "data/ServerConnection.h"
#include "data/ServerSchema.h"
#include "data/SqlQuery.h"
#include "data/TableDataset.h"
#include "support/TestServer.h"
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ServerListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.isReady());
        ServerSchema::create(desk);
        // 2,000 employees, half of them named "A…", matricules E0001… in the list's order.
        desk.exec("INSERT INTO salaries (matricule, nom) SELECT 'E' || lpad(i::text, 4, '0'), "
                  "CASE WHEN i % 2 = 0 THEN 'A' ELSE 'B' END || i FROM generate_series(1, 2000) i");
        desk.exec("INSERT INTO nature_abs (code_na, libelle_na, duplicate) VALUES ('CP', 'Congé', true)");
        desk.exec("INSERT INTO abssences (matricule_sa, \"date\", code_na, abs) "
                  "SELECT matricule, '2026-01-05', 'CP', 1 FROM salaries");
        c.openServer(server.conninfo());
    }
    // Lets no new connection in (a server stopped), and ends the program's own.
    void takeServerAway() {
        admin.query(QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS false").arg(server.name()));
        admin.query("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE datname = $1 AND pid <> pg_backend_pid() "
                    "AND pid <> $2", {server.name(), desk.scalar("SELECT pg_backend_pid()")});
    }
    void bringServerBack() {
        admin.query(QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS true").arg(server.name()));
    }
    void TearDown() override { bringServerBack(); }

    TestServer server;
    ServerConnection desk{server.conninfo()};   // another clerk's desk
    ServerConnection admin{TestServer::clusterConninfo("postgres")};
    Connection c;
};

// Another desk adds employees that sort before every row while the list is read a run at
// a time: the list holds the rows of the moment it was read, each once, all of them
// passing its filter; the new ones show when it is read again.
TEST_F(ServerListTest, AListReadWhileAnotherDeskWritesShowsEachRowOnceAsOfOneMoment) {
    struct Case {
        const char* filter;
        int rows;
    };
    for (const Case& k : {Case{"", 2000}, Case{"NOM LIKE 'A%'", 1000}}) {
        SCOPED_TRACE(k.filter);
        TableDataset list(&c, "L", "SALARIES");
        list.setFilter(k.filter);
        list.setFiltered(*k.filter != 0);
        list.open();
        ASSERT_EQ(list.recordCount(), k.rows);
        ASSERT_FALSE(list.visibleRow(0).empty());
        desk.exec("INSERT INTO salaries (matricule, nom) SELECT 'D' || lpad(i::text, 4, '0'), 'Bnew' || i "
                  "FROM generate_series(1, 100) i");
        QSet<QString> seen;
        const int name = list.fieldIndex("NOM"), key = list.fieldIndex("MATRICULE");
        for (int r = 0; r < list.recordCount(); ++r) {
            const Row row = list.visibleRow(r);
            seen.insert(row[size_t(key)].toString());
            if (*k.filter) {
                EXPECT_TRUE(row[size_t(name)].toString().startsWith('A')) << r;
            }
        }
        EXPECT_EQ(seen.size(), k.rows);
        list.refresh();
        EXPECT_EQ(list.recordCount(), *k.filter ? k.rows : k.rows + 100);
        desk.exec("DELETE FROM salaries WHERE matricule LIKE 'D%'");
    }
}

// The server ends the connection (a restart) and refuses new ones for a while: the list
// keeps its rows and the reason is one French sentence; once the server is back, the next
// action connects again by itself, and the list and a save work without restarting.
TEST_F(ServerListTest, AServerBackAfterAnOutageServesTheNextActionAndAListIsNeverEmptied) {
    QueryDataset list(&c, "FDQueryAbsence");
    AbsenceListQuery::load(list, QString());
    ASSERT_EQ(list.recordCount(), 2000);
    const QString first = list.visibleValue(0, list.fieldIndex("MATRICULE")).toString();
    takeServerAway();
    try {
        AbsenceListQuery::load(list, "A1");
        ADD_FAILURE() << "the search read an unreachable server";
    } catch (const ServerUnreachableError& e) {
        EXPECT_TRUE(e.text().startsWith("Le serveur de la base de données ne répond pas")) << e.text().toStdString();
    }
    EXPECT_TRUE(list.active());
    EXPECT_EQ(list.recordCount(), 2000);
    EXPECT_EQ(list.visibleValue(0, list.fieldIndex("MATRICULE")).toString(), first);

    bringServerBack();
    EXPECT_NO_THROW(AbsenceListQuery::load(list, "A1"));
    EXPECT_EQ(list.recordCount(), 555);   // A10… A18, A100… A198, A1000… A1998
    EXPECT_NO_THROW(SqlQuery::scalar(c, "SELECT COUNT(*) FROM ABSSENCES"));
    TableDataset absences(&c, "A", "ABSSENCES");
    absences.open();
    absences.append();
    absences.fieldByName("MATRICULE_SA").setValue("E0001");
    absences.fieldByName("DATE").setValue(QDateTime(QDate(2026, 1, 6), QTime(0, 0)));
    absences.fieldByName("CODE_NA").setValue("CP");
    absences.fieldByName("ABS").setValue(1.0);
    EXPECT_NO_THROW(absences.post());
    EXPECT_EQ(desk.scalar("SELECT count(*) FROM abssences").toInt(), 2001);
}

// A list longer than a chunk of keys is read through a transaction of its own: other desks
// adding rows before it, removing one and changing another while it is read neither shift,
// double nor hide a row; the last row is reached without reading those between.
TEST_F(ServerListTest, ALongListHoldsItsMomentWhereverItIsLookedAt) {
    desk.exec("INSERT INTO salaries (matricule, nom) SELECT 'F' || lpad(i::text, 5, '0'), 'C' || i FROM generate_series(2001, 10000) i");
    TableDataset list(&c, "L", "SALARIES");
    list.open();
    ASSERT_EQ(list.recordCount(), 10000);
    const int key = list.fieldIndex("MATRICULE"), name = list.fieldIndex("NOM");
    EXPECT_EQ(list.visibleRow(9999)[size_t(key)].toString(), "F10000");
    desk.exec("INSERT INTO salaries (matricule, nom) SELECT 'D' || lpad(i::text, 4, '0'), 'new' FROM generate_series(1, 100) i");
    desk.exec("DELETE FROM salaries WHERE matricule = 'F05000'");
    desk.exec("UPDATE salaries SET nom = 'changed' WHERE matricule = 'F07000'");
    QSet<QString> seen;
    for (int r = 0; r < list.recordCount(); ++r) {
        const Row row = list.visibleRow(r);
        seen.insert(row[size_t(key)].toString());
        EXPECT_NE(row[size_t(name)].toString(), "new") << r;
    }
    EXPECT_EQ(seen.size(), 10000);
    EXPECT_TRUE(seen.contains("F05000"));   // as it was, until read again
    ASSERT_TRUE(list.locate("MATRICULE", "F07000"));
    EXPECT_EQ(list.fieldByName("NOM").asString(), "C7000");
    list.refresh();
    EXPECT_EQ(list.recordCount(), 10099);
    ASSERT_TRUE(list.locate("MATRICULE", "F07000"));
    EXPECT_EQ(list.fieldByName("NOM").asString(), "changed");
    EXPECT_EQ(list.visibleRow(0)[size_t(key)].toString(), "D0001");
}

// A long list is shown before it is counted; its count, made apart on another connection,
// is of the list's own moment: rows another desk adds meanwhile are not counted.
TEST_F(ServerListTest, ALongListsCountMadeApartIsThatOfItsMoment) {
    desk.exec("INSERT INTO salaries (matricule, nom) SELECT 'F' || lpad(i::text, 5, '0'), 'C' || i FROM generate_series(2001, 10000) i");
    // In no order: a sorted list would be counted by its cursor's own sort.
    QueryDataset list(&c, "L", "SELECT MATRICULE, NOM FROM SALARIES");
    list.setKeyField("MATRICULE");
    list.open();
    ASSERT_FALSE(list.visibleRow(0).empty());
    desk.exec("INSERT INTO salaries (matricule, nom) SELECT 'G' || i, 'new' FROM generate_series(1, 100) i");
    const int shown = list.rowsForView();
    EXPECT_LT(shown, 10000);
    EXPECT_FALSE(list.countIsKnown());
    QSignalSpy counted(&list, &Dataset::counted);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.countIsKnown(); }, 30000));
    EXPECT_EQ(counted.count(), 1);
    EXPECT_EQ(list.recordCount(), 10000);
    EXPECT_NE(list.visibleRow(9999)[size_t(list.fieldIndex("NOM"))].toString(), "new");
    list.refresh();
    EXPECT_EQ(list.recordCount(), 10100);
}

// Saving through a long list keeps its moment: the row added shows last and the one
// deleted leaves, with no reading of the list again; another desk's row shows on refresh.
TEST_F(ServerListTest, SavesThroughALongListKeepItsMoment) {
    desk.exec("INSERT INTO abssences (matricule_sa, \"date\", code_na, abs) "
              "SELECT matricule, d::date, 'CP', 2 FROM salaries, generate_series('2026-02-02'::date, '2026-02-05'::date, '1 day') d");
    TableDataset absences(&c, "A", "ABSSENCES");
    absences.open();
    ASSERT_EQ(absences.recordCount(), 10000);
    desk.exec("INSERT INTO abssences (matricule_sa, \"date\", code_na, abs) VALUES ('E0002', '2026-03-01', 'CP', 3)");

    absences.append();
    absences.fieldByName("MATRICULE_SA").setValue("E0001");
    absences.fieldByName("DATE").setValue(QDateTime(QDate(2026, 3, 2), QTime(0, 0)));
    absences.fieldByName("CODE_NA").setValue("CP");
    absences.fieldByName("ABS").setValue(4.0);
    absences.post();
    EXPECT_EQ(absences.recordCount(), 10001);
    EXPECT_EQ(absences.recNo(), 10001);
    EXPECT_EQ(absences.fieldByName("ABS").asFloat(), 4);

    // A row saved through the list shows as saved, even once read again from the moment.
    absences.setRecNo(9000);
    const QVariant savedId = absences.fieldByName("ID").value();
    absences.edit();
    absences.fieldByName("ABS").setValue(9.0);
    absences.post();

    // A row of the moment never read yet is found where it is, and deleted as itself.
    const QVariant id = desk.scalar("SELECT id FROM abssences WHERE matricule_sa = 'E1234' AND \"date\" = '2026-02-03'");
    ASSERT_TRUE(absences.locate("ID", id));
    EXPECT_EQ(absences.fieldByName("MATRICULE_SA").asString(), "E1234");
    const int at = absences.recNo();
    absences.deleteRecord();
    EXPECT_EQ(desk.scalar("SELECT count(*) FROM abssences WHERE id = $1", {id}).toInt(), 0);
    EXPECT_EQ(absences.recordCount(), 10000);
    EXPECT_NE(absences.visibleRow(at - 1)[size_t(absences.fieldIndex("ID"))], id);
    EXPECT_EQ(absences.visibleRow(9999)[size_t(absences.fieldIndex("ABS"))].toDouble(), 4);
    ASSERT_TRUE(absences.locate("ID", savedId));   // its run was read again after the delete
    EXPECT_EQ(absences.fieldByName("ABS").asFloat(), 9);
    absences.edit();
    absences.fieldByName("ABS").setValue(8.0);
    EXPECT_NO_THROW(absences.post());
    EXPECT_EQ(desk.scalar("SELECT abs FROM abssences WHERE id = $1", {savedId}).toDouble(), 8);

    absences.refresh();
    EXPECT_EQ(absences.recordCount(), 10001);
}

} // namespace
