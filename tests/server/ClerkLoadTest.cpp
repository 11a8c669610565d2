// Clerks saving together on one server: no write lost, none doubled, every refusal reported.
#include "support/ClerkLoad.h"
#include "support/TestServer.h"
#include <gtest/gtest.h>

namespace {

TEST(ClerkLoad, NoWriteIsLostOrDoubledAndEveryConflictIsReported) {
    TestServer server;
    ASSERT_TRUE(server.isReady());
    ServerConnection c(server.conninfo());
    // Few employees and days, so that clerks collide often.
    ClerkLoad::prepare(c, 15);
    const ClerkLoad::Result r = ClerkLoad::run(server.conninfo(), 4, 60, 10, 15, 7);

    EXPECT_TRUE(r.failures.isEmpty()) << r.failures.join('\n').toStdString();
    qint64 refused = 0;
    for (qint64 n : r.refusedBy) refused += n;
    EXPECT_EQ(r.absencesSaved + refused, 4 * 60);
    EXPECT_GT(refused, 0) << "the clerks never collided: the test proves nothing";
    for (const QString& constraint : r.refusedBy.keys())
        EXPECT_TRUE(constraint == ServerSchema::kOneAbsenceADay || constraint == ServerSchema::kNatureHeldOnce)
            << constraint.toStdString();
    EXPECT_EQ(c.scalar("SELECT count(*) FROM abssences").toLongLong(), r.absencesSaved);
    EXPECT_EQ(c.scalar("SELECT count(*) FROM (SELECT 1 FROM abssences GROUP BY matricule_sa, \"date\" "
                       "HAVING count(*) > 1) d").toLongLong(), 0);
    EXPECT_EQ(c.scalar("SELECT count(*) FROM (SELECT 1 FROM abssences a JOIN nature_abs n USING (code_na) "
                       "WHERE NOT n.duplicate GROUP BY a.matricule_sa, a.code_na HAVING count(*) > 1) d").toLongLong(), 0);

    EXPECT_EQ(r.missionsSaved, 4 * 10);
    EXPECT_EQ(c.scalar("SELECT count(DISTINCT n_mission) FROM mission_orders").toLongLong(), 40);
    EXPECT_EQ(c.scalar("SELECT max(substr(n_mission, 6)::integer) FROM mission_orders").toLongLong(), 40);
}

} // namespace
