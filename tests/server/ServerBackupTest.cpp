// Backup and restore of the database on a PostgreSQL server.
#include "data/ServerBackup.h"
#include "data/AppError.h"
#include "data/DataTransfer.h"
#include "data/Schema.h"
#include "data/ServerConnection.h"
#include "data/SqlQuery.h"
#include "support/TestDatabase.h"
#include "support/TestServer.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Keeps every text the backup or restore shows, in order, so a test can check which steps were
// announced.
struct RecordedProgress : BackupProgress {
    QStringList texts;
    void setText(const QString& text) override { texts << text; }
    void processEvents() override {}
};

// SetUp copies the demo file to the server, so the server starts with the file's data; the helpers
// each open a short connection closed on return, so none stays open while a restore checks for
// other desks.
class ServerBackupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.isReady());
        ServerConnection pg(server.conninfo());
        DataTransfer::fileToServer(file.connection(), pg, false);
    }
    qint64 serverAbsences() {
        ServerConnection pg(server.conninfo());
        return pg.scalar("SELECT count(*) FROM abssences").toLongLong();
    }
    qint64 fileAbsences() { return SqlQuery::scalar(file.connection(), "SELECT count(*) FROM ABSSENCES").toLongLong(); }
    // What a restore of this test's database may leave beside it (other tests run at the same time).
    QStringList leftoverDatabases() {
        // The query goes to the cluster's postgres database, not to the test's, and matches only
        // names starting with this server's own name, so databases of tests running in parallel
        // are not counted.
        ServerConnection admin(TestServer::clusterConninfo("postgres"));
        QStringList names;
        for (const auto& row : admin.query("SELECT datname FROM pg_database WHERE starts_with(datname::text, $1 || '_restauration_') "
                                           "OR starts_with(datname::text, $1 || '_avant_')", {server.name()}).rows)
            names << row[0].toString();
        return names;
    }
    // A fixed moment makes the proposed and automatic backup names predictable.
    const QDateTime at{QDate(2026, 12, 13), QTime(10, 30, 5)};
    TestDatabase file{TestDatabase::Demo};
    TestServer server;
    QTemporaryDir dir;
};

TEST_F(ServerBackupTest, ARestoreBringsBackTheSavedDataAndKeepsWhatItReplaced) {
    RecordedProgress progress;
    ServerBackup tools(server.conninfo(), &progress);
    const QString saved = dir.filePath(ServerBackup::proposedBackupName(at));
    EXPECT_EQ(ServerBackup::proposedBackupName(at), "TOLVE_Backup_20261213_103005.dump");
    tools.backup(saved);
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A dump in pg_dump's custom format begins with these five bytes.
    EXPECT_EQ(f.read(5), "PGDMP");   // pg_dump's custom format
    f.close();

    {
        ServerConnection pg(server.conninfo());
        // Removing every even-numbered absence leaves the server with fewer rows than the file;
        // that smaller count is kept to recognise the automatic backup later.
        pg.exec("DELETE FROM abssences WHERE id % 2 = 0");
    }
    const qint64 changed = serverAbsences();
    ASSERT_LT(changed, fileAbsences());

    const QString autoBackup = dir.filePath(ServerBackup::autoBackupName(at));
    // The restore first writes an automatic backup of the current database to the second path,
    // then replaces the data with the saved dump.
    tools.restore(saved, autoBackup, at);
    EXPECT_EQ(serverAbsences(), fileAbsences());
    ServerConnection pg(server.conninfo());
    for (const QString& table : Schema::tableNames()) {
        // The journal is left out because the restore adds an entry of its own.
        if (table == QLatin1String(Schema::kJournal)) continue;
        EXPECT_EQ(DataTransfer::serverDigest(pg, table), DataTransfer::fileDigest(file.connection(), table)) << table.toStdString();
    }
    // The journal as it was saved (the deletion since gone with it), and the restore's own entry.
    EXPECT_EQ(pg.scalar("SELECT string_agg(action, ' ' ORDER BY id) FROM journal").toString(), "restauration");
    // The rules and the counters came back with the tables.
    EXPECT_THROW(pg.exec("INSERT INTO abssences (matricule_sa, \"date\", code_na) "
                         "SELECT matricule_sa, \"date\", code_na FROM abssences LIMIT 1"), ServerError);
    // A successful restore leaves no working or previous copy of the database on the cluster.
    EXPECT_TRUE(leftoverDatabases().isEmpty()) << leftoverDatabases().join(' ').toStdString();
    EXPECT_TRUE(progress.texts.contains("Création de la sauvegarde automatique..."));
    EXPECT_TRUE(progress.texts.contains("Restauration des données..."));

    // The automatic backup holds the database as it was before the restore.
    TestServer other;
    ASSERT_TRUE(other.isReady());
    // Restoring the automatic backup onto another server shows what it holds; its count equals the
    // count after the deletion, so it was taken just before the restore.
    ServerBackup(other.conninfo(), nullptr).restore(autoBackup, dir.filePath("auto2.dump"), at);
    ServerConnection before(other.conninfo());
    EXPECT_EQ(before.scalar("SELECT count(*) FROM abssences").toLongLong(), changed);
}

TEST_F(ServerBackupTest, ARestoreWhileAnotherClerkIsConnectedChangesNothing) {
    const QString saved = dir.filePath("s.dump");
    ServerBackup(server.conninfo(), nullptr).backup(saved);
    // This second connection stays open through the restore attempt, which is what must make the
    // restore refuse.
    ServerConnection otherClerk(server.conninfo());
    otherClerk.exec("DELETE FROM mission_orders");
    try {
        ServerBackup(server.conninfo(), nullptr).restore(saved, dir.filePath("auto.dump"), at);
        FAIL() << "restored under another clerk's feet";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("d'autres postes utilisent la base"))) << e.text().toStdString();
    }
    // No automatic backup file exists, so the check for other desks comes before the backup is
    // written.
    EXPECT_FALSE(QFile::exists(dir.filePath("auto.dump")));
    // The clerk's deletion still stands: the dump was not put in place.
    EXPECT_EQ(otherClerk.scalar("SELECT count(*) FROM mission_orders").toInt(), 0);
}

TEST_F(ServerBackupTest, AFileThatIsNoBackupOfTheProgramLeavesTheDatabaseAsItWas) {
    const QString garbage = dir.filePath("pas-une-sauvegarde.dump");
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ceci n'est pas une sauvegarde");
    }
    TestServer empty;
    ASSERT_TRUE(empty.isReady());
    const QString otherProgram = dir.filePath("autre.dump");
    {
        ServerConnection pg(empty.conninfo());
        pg.exec("CREATE TABLE public.clients (id integer)");
    }
    ServerBackup(empty.conninfo(), nullptr).backup(otherProgram);

    // Three sources: bytes that are no dump at all, a genuine dump of a database with a different
    // table, and a path that does not exist; each must be refused with the data and the cluster
    // left as they were.
    for (const QString& source : {garbage, otherProgram, dir.filePath("absent.dump")}) {
        SCOPED_TRACE(source.toStdString());
        EXPECT_THROW(ServerBackup(server.conninfo(), nullptr).restore(source, dir.filePath("auto.dump"), at), AppError);
        EXPECT_EQ(serverAbsences(), fileAbsences());
        EXPECT_TRUE(leftoverDatabases().isEmpty()) << leftoverDatabases().join(' ').toStdString();
    }
}

TEST_F(ServerBackupTest, ABackupThatCannotBeWrittenLeavesNoFileBehind) {
    const QString target = dir.filePath("s.dump");
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("plus ancienne");
    }
    // A server that refuses: the earlier file stays as it was, no temporary file is left.
    EXPECT_THROW(ServerBackup(TestServer::clusterConninfo("base_absente"), nullptr).backup(target), AppError);
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "plus ancienne");
    // Only the earlier file remains in the folder, so whatever the failed backup wrote to was
    // removed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"s.dump"});
}

} // namespace

#include <functional>

namespace {

// Calls a hook when the restore says it has reached a step.
struct HookedProgress : BackupProgress {
    QString step;
    std::function<void()> hook;
    void setText(const QString& text) override {
        // std::exchange empties the hook before calling it, so it runs once even if the same step
        // is shown again.
        if (text == step && hook) std::exchange(hook, nullptr)();
    }
    void processEvents() override {}
};

TEST_F(ServerBackupTest, ARoleThatCouldNotFinishTheRestoreIsRefusedBeforeAnythingStarts) {
    const QString saved = dir.filePath("s.dump");
    ServerBackup(server.conninfo(), nullptr).backup(saved);
    ServerConnection admin(server.conninfo());
    admin.exec(TestServer::createRoleOnce("tolve_clerk LOGIN"));
    // tolve_owner will own the database but is not allowed to create databases; tolve_clerk owns
    // nothing.
    admin.exec(TestServer::createRoleOnce("tolve_owner LOGIN NOCREATEDB"));
    const struct {
        const char* role;
        QString refusal;
    } cases[] = {
        {"tolve_clerk", "Restauration impossible : la " + admin.describe() + " appartient au rôle « tolve_owner », et seul ce "
                        "rôle peut la remplacer (connecté ici en tant que « tolve_clerk »). Rien n'a été modifié."},
        {"tolve_owner", "Restauration impossible : le rôle « tolve_owner » n'a pas le droit de créer une base sur le serveur, ce que "
                        "la restauration fait avant de remplacer la " + admin.describe() + " (ALTER ROLE tolve_owner CREATEDB). "
                        "Rien n'a été modifié."},
    };
    // The database passes to tolve_owner, so the clerk is refused as not the owner and the owner
    // is refused for lacking CREATEDB.
    admin.exec(QStringLiteral("ALTER DATABASE %1 OWNER TO tolve_owner").arg(server.name()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role);
        const QString autoBackup = dir.filePath(QStringLiteral("auto_%1.dump").arg(c.role));
        try {
            ServerBackup(server.conninfo() + " user=" + c.role, nullptr).restore(saved, autoBackup, at);
            FAIL() << "restored";
        } catch (const AppError& e) {
            EXPECT_EQ(e.text(), c.refusal);
        }
        // Both refusals come before the automatic backup and before any working database is
        // created.
        EXPECT_FALSE(QFile::exists(autoBackup));
        EXPECT_TRUE(leftoverDatabases().isEmpty()) << leftoverDatabases().join(' ').toStdString();
    }
    EXPECT_EQ(serverAbsences(), fileAbsences());
}

TEST_F(ServerBackupTest, ADeskConnectingDuringTheRestoreLeavesTheDatabaseAsItWasAndNoCopyBehind) {
    const QString saved = dir.filePath("s.dump");
    ServerBackup(server.conninfo(), nullptr).backup(saved);
    {
        ServerConnection pg(server.conninfo());
        pg.exec("DELETE FROM mission_orders");
    }
    std::unique_ptr<ServerConnection> desk;
    HookedProgress progress;
    progress.step = "Restauration des données...";
    // The hook opens a new desk connection at the moment the restore announces the data step,
    // after its own checks have already passed.
    progress.hook = [&] { desk = std::make_unique<ServerConnection>(server.conninfo()); };
    try {
        ServerBackup(server.conninfo(), &progress).restore(saved, dir.filePath("auto.dump"), at);
        FAIL() << "restored under another desk's feet";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), "Restauration impossible : d'autres postes utilisent la base « " + server.name() +
                                " ». Demandez-leur de fermer TOLVE, puis recommencez. Rien n'a été modifié.");
    }
    ASSERT_TRUE(desk);
    // The desk still sees no mission orders, so the database in place is the original one, not the
    // restored copy.
    EXPECT_EQ(desk->scalar("SELECT count(*) FROM mission_orders").toInt(), 0);
    EXPECT_TRUE(leftoverDatabases().isEmpty()) << leftoverDatabases().join(' ').toStdString();
}

TEST_F(ServerBackupTest, WhatARestoreLeftWhenTheServerStoppedIsDroppedByTheNext) {
    const QString saved = dir.filePath("s.dump");
    ServerBackup(server.conninfo(), nullptr).backup(saved);
    {
        ServerConnection admin(TestServer::clusterConninfo("postgres"));
        // These two databases follow the names a restore interrupted by a stopped server would
        // leave; the next restore must drop them and still succeed.
        admin.exec(QStringLiteral("CREATE DATABASE %1_restauration_20250101_000000").arg(server.name()));
        admin.exec(QStringLiteral("CREATE DATABASE %1_avant_20250101_000000").arg(server.name()));
    }
    ASSERT_EQ(leftoverDatabases().size(), 2);
    ServerBackup(server.conninfo(), nullptr).restore(saved, dir.filePath("auto.dump"), at);
    EXPECT_TRUE(leftoverDatabases().isEmpty()) << leftoverDatabases().join(' ').toStdString();
    EXPECT_EQ(serverAbsences(), fileAbsences());
}

} // namespace
