// The absence rules and the mission numbers held by the server when clerks save together.
#include "data/DataTransfer.h"
#include "data/ServerConnection.h"
#include "data/ServerSchema.h"
#include "support/TestDatabase.h"
#include "support/TestServer.h"
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <future>
#include <latch>
#include <map>

namespace {

// Each test gets its own TestServer and two connections, a and b, that stand for two clerks'
// desks. SetUp builds the schema on a and seeds two employees and two natures: CP, which may
// repeat (duplicate true), and MAT, which may not (duplicate false).
class ServerRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.isReady());
        a = std::make_unique<ServerConnection>(server.conninfo());
        b = std::make_unique<ServerConnection>(server.conninfo());
        ServerSchema::create(*a);
        a->exec("INSERT INTO salaries (matricule, nom) VALUES ('E1', 'Un'), ('E2', 'Deux');"
                "INSERT INTO nature_abs (code_na, duplicate) VALUES ('CP', true), ('MAT', false)");
    }
    // Builds an absence insert with abs 1 by putting the three arguments inside quotes. Callers
    // pass only fixed literals, and a case difference such as 'e1' or 'mat' is kept as given, so
    // tests can check how the rules compare it.
    static QString insertAbsence(const char* matricule, const char* day, const char* code) {
        return QStringLiteral("INSERT INTO abssences (matricule_sa, \"date\", code_na, abs) "
                              "VALUES ('%1', '%2', '%3', 1)").arg(matricule, day, code);
    }
    // Runs `sql` on the second connection in a thread of its own while the first holds
    // its transaction open, waits until the server shows it waiting, then commits the first.
    // Returns the constraint the second was refused by, or "" when it was not refused.
    std::string raceAgainstOpenTransaction(const QString& first, const QString& second) {
        // The first statement runs inside an open transaction, so the row it writes stays
        // uncommitted while the second statement is sent.
        a->exec("BEGIN");
        a->exec(first);
        // The lambda captures by reference, which holds because pending.get() is reached before
        // the function returns. std::launch::async forces a real thread: b->exec blocks until a
        // commits, and a deferred task would run only inside get(), after the commit, so there
        // would be no race.
        auto pending = std::async(std::launch::async, [&]() -> std::string {
            try {
                b->exec(second);
                return "";
            } catch (const ServerError& e) {
                // A unique violation reports its constraint name so the caller can compare it with
                // ServerSchema's names. Any other failure comes back as "SQLSTATE" plus its code,
                // which matches no constraint name, so the comparison fails visibly.
                return e.isUniqueViolation() ? e.constraint().toStdString() : "SQLSTATE " + e.sqlState().toStdString();
            }
        });
        // Commit only after the server reports a lock wait: committing earlier would let the
        // second statement run after the first is already visible, which tests an ordinary
        // sequential refusal instead of the race. The commit is sent even if no wait shows, so
        // get() cannot hang.
        EXPECT_TRUE(server.waitForALockWait()) << "the second save never waited for the first";
        a->exec("COMMIT");
        return pending.get();
    }
    qint64 absences() { return a->scalar("SELECT count(*) FROM abssences").toLongLong(); }

    TestServer server;
    std::unique_ptr<ServerConnection> a, b;
};

TEST_F(ServerRulesTest, TwoClerksCannotGiveAnEmployeeTwoAbsencesOnOneDay) {
    // a holds E1 on 2026-03-02 open, and b's 'e1' on the same day is expected to be refused by the
    // one-a-day rule, so employee numbers are compared without regard to case.
    EXPECT_EQ(raceAgainstOpenTransaction(insertAbsence("E1", "2026-03-02", "CP"), insertAbsence("e1", "2026-03-02", "CP")),
              ServerSchema::kOneAbsenceADay);
    // Only a's committed row remains.
    EXPECT_EQ(absences(), 1);
    // Another day, or another employee, is free.
    EXPECT_NO_THROW(b->exec(insertAbsence("E1", "2026-03-03", "CP")));
    EXPECT_NO_THROW(b->exec(insertAbsence("E2", "2026-03-02", "CP")));
    // Moving an absence onto a day already held is refused as well.
    try {
        // Only E1's 2026-03-03 row matches, and E1 already holds 2026-03-02, so this update
        // collides on the same rule as an insert would.
        b->exec("UPDATE abssences SET \"date\" = '2026-03-02' WHERE \"date\" = '2026-03-03'");
        FAIL() << "an absence was moved onto a day already held";
    } catch (const ServerError& e) {
        EXPECT_EQ(e.constraint().toStdString(), ServerSchema::kOneAbsenceADay);
    }
}

TEST_F(ServerRulesTest, TwoClerksCannotBothGiveANatureThatIsHeldOnce) {
    // Once a commits E1's MAT, b's 'mat' for E1 on another day is refused: the nature code is
    // compared ignoring case, as the employee number is.
    EXPECT_EQ(raceAgainstOpenTransaction(insertAbsence("E1", "2026-03-02", "MAT"), insertAbsence("E1", "2026-03-09", "mat")),
              ServerSchema::kNatureHeldOnce);
    EXPECT_EQ(absences(), 1);
    // Natures that allow duplication, and other employees, are not held back.
    EXPECT_NO_THROW(b->exec(insertAbsence("E2", "2026-03-09", "MAT")));
    EXPECT_NO_THROW(b->exec(insertAbsence("E1", "2026-03-10", "CP")));
    EXPECT_NO_THROW(b->exec(insertAbsence("E1", "2026-03-11", "CP")));
    // A modification into the nature is held as an addition is; one of another field passes.
    EXPECT_THROW(b->exec("UPDATE abssences SET code_na = 'MAT' WHERE \"date\" = '2026-03-11'"), ServerError);
    // E2's only row is MAT, so renaming its employee to 'e1' would give E1 a second MAT; a change
    // of employee is checked too.
    EXPECT_THROW(b->exec("UPDATE abssences SET matricule_sa = 'e1' WHERE matricule_sa = 'E2'"), ServerError);
    // Changing the date and abs of E1's own MAT row passes: the row does not count against itself,
    // and 2026-03-03 is free for E1.
    EXPECT_NO_THROW(b->exec("UPDATE abssences SET abs = 2, \"date\" = '2026-03-03' WHERE code_na = 'MAT' AND matricule_sa = 'E1'"));
}

TEST_F(ServerRulesTest, TenClerksModifyingAtOnceGiveTheNatureOnce) {
    constexpr int clerks = 10;
    // Seeds E1 with ten CP absences, one a day from 2026-04-01 to 2026-04-10. The zero padding
    // turns day 3 into "2026-04-03".
    for (int day = 1; day <= clerks; ++day) a->exec(insertAbsence("E1", qPrintable(QStringLiteral("2026-04-%1").arg(day, 2, 10, QLatin1Char('0'))), "CP"));
    std::vector<std::unique_ptr<ServerConnection>> desks;
    // Each clerk gets its own connection, so the ten updates run in separate server sessions.
    for (int i = 0; i < clerks; ++i) desks.push_back(std::make_unique<ServerConnection>(server.conninfo()));
    // All ten threads count this latch down, so no update is sent until every thread is ready, and
    // the updates reach the server together.
    std::latch start(clerks);
    std::vector<std::future<std::string>> saves;
    for (int i = 0; i < clerks; ++i)
        saves.push_back(std::async(std::launch::async, [&, i]() -> std::string {
            start.arrive_and_wait();
            try {
                desks[size_t(i)]->exec(QStringLiteral("UPDATE abssences SET code_na = 'MAT' WHERE \"date\" = '2026-04-%1'")
                                           .arg(i + 1, 2, 10, QLatin1Char('0')));
                return "saved";
            } catch (const ServerError& e) {
                return e.constraint().toStdString();
            }
        }));
    // Each future is read once. Exactly one update may turn its row into MAT, and the other nine
    // must be refused by kNatureHeldOnce, whatever order the server takes them in.
    std::map<std::string, int> outcomes;
    for (auto& s : saves) ++outcomes[s.get()];
    EXPECT_EQ(outcomes, (std::map<std::string, int>{{"saved", 1}, {ServerSchema::kNatureHeldOnce, clerks - 1}}));
    EXPECT_EQ(a->scalar("SELECT count(*) FROM abssences WHERE code_na = 'MAT'").toInt(), 1);
}

TEST_F(ServerRulesTest, AModificationRacingAnAdditionGivesTheNatureOnce) {
    a->exec(insertAbsence("E1", "2026-03-02", "CP"));
    a->exec(insertAbsence("E1", "2026-03-03", "CP"));
    const QString modify = QStringLiteral("UPDATE abssences SET code_na = 'MAT' WHERE \"date\" = '2026-03-02'");
    // First direction: a turns 03-02 into MAT without committing, and b's MAT insert waits on it,
    // then is refused.
    EXPECT_EQ(raceAgainstOpenTransaction(modify, insertAbsence("E1", "2026-03-09", "MAT")), ServerSchema::kNatureHeldOnce);
    // Removes the MAT row a committed, so the race can run the other way round: an insert held
    // open while a modification waits.
    a->exec("DELETE FROM abssences WHERE code_na = 'MAT'");
    EXPECT_EQ(raceAgainstOpenTransaction(insertAbsence("E1", "2026-03-09", "MAT"),
                                         "UPDATE abssences SET code_na = 'MAT' WHERE \"date\" = '2026-03-03'"),
              ServerSchema::kNatureHeldOnce);
    EXPECT_EQ(a->scalar("SELECT count(*) FROM abssences WHERE code_na = 'MAT'").toInt(), 1);
}

TEST_F(ServerRulesTest, AMissionNumberIsTakenOnce) {
    // Both clerks were proposed the same next number; the second save is refused.
    const QString proposal = QStringLiteral("2026/4/12/001");
    // The value is passed separately as $1. This insert commits on its own, so b's identical
    // number collides with a committed row, not a pending one.
    a->query("INSERT INTO mission_orders (n_mission, matricule_sa) VALUES ($1, 'E1')", {proposal});
    try {
        b->query("INSERT INTO mission_orders (n_mission, matricule_sa) VALUES ($1, 'E2')", {proposal});
        FAIL() << "one mission number was given twice";
    } catch (const ServerError& e) {
        EXPECT_TRUE(e.isUniqueViolation());
        EXPECT_EQ(e.constraint(), "mission_orders_pkey");
    }
    // The same refusal when both inserts are in flight: b waits on a's uncommitted key and fails
    // once a commits. These inserts give no employee.
    EXPECT_EQ(raceAgainstOpenTransaction(
                  "INSERT INTO mission_orders (n_mission) VALUES ('2026/4/12/002')",
                  "INSERT INTO mission_orders (n_mission) VALUES ('2026/4/12/002')"),
              "mission_orders_pkey");
    // 2026/4/12/001 from the first part and 2026/4/12/002 from the race.
    EXPECT_EQ(a->scalar("SELECT count(*) FROM mission_orders").toInt(), 2);
}

TEST(ServerRulesCopy, AFileKeepsItsHistoryButTwoAbsencesOnOneDayAreRefused) {
    TestServer server;
    ASSERT_TRUE(server.isReady());
    TestDatabase file;
    // The file is made to accept the two MAT rows for E1 below, which the server's held-once rule
    // would refuse on insert.
    file.acceptRowsTheRulesRefuse();
    file.exec("INSERT INTO SALARIES (MATRICULE) VALUES ('E1');"
              "INSERT INTO NATURE_ABS (CODE_NA, DUPLICATE) VALUES ('MAT', 0);"
              // A nature held once, twice: a modification may have made it so, and it stays.
              "INSERT INTO ABSSENCES (MATRICULE_SA, [DATE], CODE_NA, ABS) VALUES ('E1', '2026-03-02 00:00:00', 'MAT', 1);"
              "INSERT INTO ABSSENCES (MATRICULE_SA, [DATE], CODE_NA, ABS) VALUES ('E1', '2026-03-03 00:00:00', 'MAT', 1)");
    {
        ServerConnection pg(server.conninfo());
        // The copy brings both rows across, and the count of 2 shows neither was dropped. The
        // insert that follows shows the rule is back in force.
        DataTransfer::fileToServer(file.connection(), pg, false);
        EXPECT_EQ(pg.scalar("SELECT count(*) FROM abssences").toInt(), 2);
        try {
            pg.exec("INSERT INTO abssences (matricule_sa, \"date\", code_na) VALUES ('E1', '2026-03-04', 'MAT')");
            FAIL() << "the rule was not in force after the copy";
        } catch (const ServerError& e) {
            EXPECT_EQ(e.constraint().toStdString(), ServerSchema::kNatureHeldOnce);
        }
        // Copied again over itself: the rule is set aside during the copy and back after it.
        DataTransfer::fileToServer(file.connection(), pg, true);
        EXPECT_THROW(pg.exec("INSERT INTO abssences (matricule_sa, \"date\", code_na) VALUES ('E1', '2026-03-04', 'MAT')"),
                     ServerError);
    }
    TestServer second;
    ASSERT_TRUE(second.isReady());
    // 'e1' on 2026-03-03 matches E1's MAT row on that day once case is ignored, which breaks the
    // one-a-day rule.
    file.exec("INSERT INTO ABSSENCES (MATRICULE_SA, [DATE], CODE_NA, ABS) VALUES ('e1', '2026-03-03 00:00:00', 'MAT', 1)");
    ServerConnection pg(second.conninfo());
    // The copy throws AppError on this refusal and leaves the fresh server with no tables at all,
    // not a partial copy.
    EXPECT_THROW(DataTransfer::fileToServer(file.connection(), pg, false), AppError);
    EXPECT_EQ(ServerSchema::tableCount(pg), 0);
}

} // namespace
