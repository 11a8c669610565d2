// tolve-cli against the tests' PostgreSQL server.
#include "support/CliRunner.h"
#include "support/ScopedOverrides.h"
#include "support/TestServer.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(CliServer, ADemoOnTheServerComesBackAsTheSameStatementInAFile) {
    TestServer server;
    ASSERT_TRUE(server.isReady());
    ScopedClock clock(QDateTime(QDate(2026, 3, 18), QTime(9, 0)));
    QTemporaryDir dir;
    const QString local = dir.filePath("local.mdb"), back = dir.filePath("retour.mdb");

    CliRun r = cli({"init", "--server", server.conninfo(), "--demo"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("Base créée : base « "))) << r.out.toStdString();
    r = cli({"migrate", "--from", server.conninfo(), "--to", back});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Copie terminée et vérifiée vers ") + back)) << r.out.toStdString();
    ASSERT_EQ(cli({"init", local, "--demo"}).code, 0);

    for (const char* month : {"2", "3"}) {
        SCOPED_TRACE(month);
        const CliRun there = cli({"statement", "--db", back, "--month", month, "--year", "2026"});
        const CliRun here = cli({"statement", "--db", local, "--month", month, "--year", "2026"});
        ASSERT_EQ(there.code, 0) << there.err.toStdString();
        EXPECT_GT(there.out.count('\n'), 5);
        EXPECT_EQ(there.out, here.out);
    }
}

TEST(CliServer, MigrateRefusesTwoFilesAndANonEmptyServer) {
    TestServer server;
    ASSERT_TRUE(server.isReady());
    QTemporaryDir dir;
    const QString a = dir.filePath("a.mdb");
    ASSERT_EQ(cli({"init", a, "--demo"}).code, 0);

    CliRun r = cli({"migrate", "--from", a, "--to", dir.filePath("b.mdb")});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("l'une un fichier, l'autre un serveur"))) << r.err.toStdString();

    ASSERT_EQ(cli({"migrate", "--from", a, "--to", server.conninfo()}).code, 0);
    r = cli({"migrate", "--from", a, "--to", server.conninfo()});
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(r.err.count('\n'), 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("contient déjà des données"))) << r.err.toStdString();
    r = cli({"migrate", "--from", a, "--to", server.conninfo(), "--replace"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();

    r = cli({"init", "--server", server.conninfo()});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("contient déjà des tables du programme"))) << r.err.toStdString();
}

TEST(CliServer, AnUnreachableServerIsOneClearLine) {
    const CliRun r = cli({"init", "--server", "host=/nonexistent-tolve-socket dbname=x connect_timeout=2"});
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(r.err.count('\n'), 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Connexion au serveur PostgreSQL impossible"))) << r.err.toStdString();
}

} // namespace
