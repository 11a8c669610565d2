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
    EXPECT_EQ(c.scalar("SELECT count(*) FROM \"ABSSENCES\"").toLongLong(), r.absencesSaved);
    EXPECT_EQ(c.scalar("SELECT count(*) FROM (SELECT 1 FROM \"ABSSENCES\" GROUP BY \"MATRICULE_SA\", \"DATE\" "
                       "HAVING count(*) > 1) d").toLongLong(), 0);
    EXPECT_EQ(c.scalar("SELECT count(*) FROM (SELECT 1 FROM \"ABSSENCES\" a JOIN \"NATURE_ABS\" n USING (\"CODE_NA\") "
                       "WHERE NOT n.\"DUPLICATE\" GROUP BY a.\"MATRICULE_SA\", a.\"CODE_NA\" HAVING count(*) > 1) d").toLongLong(), 0);

    EXPECT_EQ(r.missionsSaved, 4 * 10);
    EXPECT_EQ(c.scalar("SELECT count(DISTINCT \"N_MISSION\") FROM \"MISSION_ORDERS\"").toLongLong(), 40);
    EXPECT_EQ(c.scalar("SELECT max(substr(\"N_MISSION\", 6)::integer) FROM \"MISSION_ORDERS\"").toLongLong(), 40);
}

} // namespace
