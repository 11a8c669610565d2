// Clerks saving together on one server: no write lost, none doubled, every refusal reported.
#include "support/ClerkLoad.h"
#include "support/StoreClerks.h"
#include "support/TestServer.h"
#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every clerk shares one server and a small table of employees and days, so this test checks that
// collisions end in a reported refusal and never in a lost or doubled row.
TEST(ClerkLoad, NoWriteIsLostOrDoubledAndEveryConflictIsReported) {
    TestServer server;
    ASSERT_TRUE(server.isReady());
    ServerConnection c(server.conninfo());
    // Few employees and days, so that clerks collide often.
    ClerkLoad::prepare(c, 15);
    // The checks below read the second and third arguments as counts per clerk: 4 × 60 = 240
    // absence attempts and 4 × 10 = 40 missions must all be accounted for.
    const ClerkLoad::Result r = ClerkLoad::run(server.conninfo(), 4, 60, 10, 15, 7);

    EXPECT_TRUE(r.failures.isEmpty()) << r.failures.join('\n').toStdString();
    qint64 refused = 0;
    for (qint64 n : r.refusedBy) refused += n;
    // Each absence attempt ends either saved or refused under a named constraint, so the two add
    // up to 240; a save that vanished without a refusal would leave the sum short.
    EXPECT_EQ(r.absencesSaved + refused, 4 * 60);
    // A run with no refusals never exercised the constraints, so it is treated as a failure rather
    // than a pass.
    EXPECT_GT(refused, 0) << "the clerks never collided: the test proves nothing";
    // Only the one-absence-a-day rule and the rule that a nature is held once may refuse a save;
    // any other key in refusedBy is an unexpected reason.
    for (const QString& constraint : r.refusedBy.keys())
        EXPECT_TRUE(constraint == ServerSchema::kOneAbsenceADay || constraint == ServerSchema::kNatureHeldOnce)
            << constraint.toStdString();
    // Stored rows must equal the saves the clerks were told of: more would mean a doubled write,
    // fewer a lost one.
    EXPECT_EQ(c.scalar("SELECT count(*) FROM abssences").toLongLong(), r.absencesSaved);
    EXPECT_EQ(c.scalar("SELECT count(*) FROM (SELECT 1 FROM abssences GROUP BY matricule_sa, \"date\" "
                       "HAVING count(*) > 1) d").toLongLong(), 0);
    // Natures not flagged duplicate may appear at most once per employee in the stored rows.
    EXPECT_EQ(c.scalar("SELECT count(*) FROM (SELECT 1 FROM abssences a JOIN nature_abs n USING (code_na) "
                       "WHERE NOT n.duplicate GROUP BY a.matricule_sa, a.code_na HAVING count(*) > 1) d").toLongLong(), 0);

    EXPECT_EQ(r.missionsSaved, 4 * 10);
    EXPECT_EQ(c.scalar("SELECT count(DISTINCT n_mission) FROM mission_orders").toLongLong(), 40);
    // The highest numeric suffix, read from the sixth character on, must be 40, the number of
    // missions, so concurrent numbering did not run past its count.
    EXPECT_EQ(c.scalar("SELECT max(substr(n_mission, 6)::integer) FROM mission_orders").toLongLong(), 40);
}

// A cluster of this test's own, which it may stop under the clerks' feet.
class OwnCluster {
public:
    // The directory is named after the process id, so separate test processes get separate
    // clusters; whether the start script succeeded becomes ready().
    OwnCluster() : m_dir(QStringLiteral("/tmp/tolve-load-%1").arg(QCoreApplication::applicationPid())) {
        m_ready = script({QStringLiteral("start"), m_dir});
    }
    // The stop script runs even when the start failed, and its result is ignored.
    ~OwnCluster() { script({QStringLiteral("stop"), m_dir}); }
    bool ready() const { return m_ready; }
    QString conninfo(const QString& database) const {
        // The host is a directory path, which libpq takes as the directory of a Unix-domain
        // socket.
        return QStringLiteral("host=%1 user=tolve dbname=%2").arg(m_dir, database);
    }
    // Stopped at once, as a crash stops it, and started again a second later.
    bool crashAndRestart() const { return script({QStringLiteral("restart"), m_dir, QStringLiteral("1")}); }

private:
    static bool script(const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral(TOLVE_PG_CLUSTER_SCRIPT), args);
        // Success requires finishing within 120 s, a normal exit and exit code 0; a timeout or a
        // crash of the script counts as failure.
        return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    QString m_dir;
    bool m_ready = false;
};

// Ten clerks save through the program's stores while the server is stopped at once and
// started again: every save a clerk was told of is stored exactly once, every refusal is
// absent, the rules hold, and no clerk's program had to be started again.
TEST(ClerkLoad, TenClerksThroughAServerRestartLoseNoSaveAndDoubleNone) {
    OwnCluster cluster;
    ASSERT_TRUE(cluster.ready());
    {
        ServerConnection admin(cluster.conninfo(QStringLiteral("postgres")));
        // The office database is created through the postgres database, and that connection closes
        // before anything connects to office.
        admin.exec(QStringLiteral("CREATE DATABASE office"));
    }
    const QString conninfo = cluster.conninfo(QStringLiteral("office"));
    {
        ServerConnection c(conninfo);
        ClerkLoad::prepare(c, 12);
    }
    bool restarted = false;
    // StoreClerks decides when to call the callback; restarted records whether the
    // crash-and-restart script succeeded, and the test stops if it did not.
    const StoreClerks::Result r = StoreClerks::run(conninfo, 10, 40, 12, 120, [&] { restarted = cluster.crashAndRestart(); });
    ASSERT_TRUE(restarted);

    EXPECT_TRUE(r.failures.isEmpty()) << r.failures.join('\n').toStdString();
    // unreachable counts answers lost to the outage; zero would mean no save met the restart.
    EXPECT_GT(r.unreachable, 0) << "no clerk met the outage: the test proves nothing";
    EXPECT_FALSE(r.refused.empty()) << "the clerks never collided: the test proves nothing";
    ServerConnection c(conninfo);
    QMap<double, int> stored;
    // The absence amount serves as an identity here: the rows are counted per amount, so each save
    // can be traced.
    for (const QVariantList& row : c.query(QStringLiteral("SELECT abs FROM abssences")).rows) ++stored[row[0].toDouble()];
    EXPECT_EQ(qsizetype(stored.size()), qsizetype(r.kept.size()));
    for (const StoreClerks::Absence& a : r.kept) {
        // Each save a clerk kept appears exactly once, with its own employee, its day at midnight
        // and its code.
        EXPECT_EQ(stored.value(a.amount), 1) << a.amount;
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM abssences WHERE abs = $1 AND matricule_sa = $2 AND \"date\" = $3 "
                                          "AND code_na = $4"),
                           {a.amount, a.matricule, QDateTime(a.day, QTime(0, 0)), a.code}).toInt(), 1) << a.amount;
    }
    // A refused amount must not appear at all, even after a restart that lost the answer.
    for (double amount : r.refused) EXPECT_EQ(stored.value(amount), 0) << amount;
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM abssences GROUP BY matricule_sa, \"date\" "
                                      "HAVING count(*) > 1) d")).toLongLong(), 0);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM abssences a JOIN nature_abs n USING (code_na) "
                                      "WHERE NOT n.duplicate GROUP BY a.matricule_sa, a.code_na HAVING count(*) > 1) d")).toLongLong(), 0);
    QSet<QString> numbers;
    for (const QVariantList& row : c.query(QStringLiteral("SELECT n_mission FROM mission_orders")).rows) numbers << row[0].toString();
    // Set equality shows the same mission numbers on both sides; the row count then shows that no
    // number was stored twice.
    EXPECT_EQ(numbers, QSet<QString>(r.missions.begin(), r.missions.end()));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM mission_orders")).toInt(), r.missions.size());
    std::printf("load: %zu saves, p50 %.1f ms, p99 %.1f ms, %lld answers lost to the outage\n", r.saveMs.size(),
                r.percentileMs(50), r.percentileMs(99), static_cast<long long>(r.unreachable));
}

} // namespace
