// A server database of an earlier layout, or missing one of the program's functions: one
// French message at start naming the command that repairs it, and that command repairs it
// without touching a row.
#include "data/Connection.h"
#include "data/DataTransfer.h"
#include "data/SqlQuery.h"
#include "data/Schema.h"
#include "data/SchemaLayout.h"
#include "data/ServerConnection.h"
#include "dm/DM.h"
#include "support/CliRunner.h"
#include "support/FakeMessageService.h"
#include "support/TestDatabase.h"
#include "support/TestServer.h"
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Each test starts from the demo company copied to the server, with a tolve.ini in folder that
// points the data module at that server.
class ServerLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.isReady());
        ServerConnection pg(server.conninfo());
        DataTransfer::fileToServer(company.connection(), pg, false);
        QFile ini(folder.folder() + "/tolve.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // Engine=postgresql together with the server's connection string makes openDataModule
        // connect to the server instead of a file.
        ini.write("[Database]\nEngine=postgresql\nConnection=" + server.conninfo().toUtf8() + "\n");
    }
    // Every table's rows, wherever the tables are.
    QList<quint64> digests(const QString& schema = "tolve") {
        ServerConnection pg(server.conninfo());
        // Unqualified table names then resolve in the given schema first, and pg_catalog after it.
        pg.exec(QStringLiteral("SET search_path = %1, pg_catalog").arg(schema));
        // One digest per table, in the order of Schema::tableNames, so two lists are equal only if
        // every table's rows are unchanged.
        QList<quint64> all;
        for (const QString& table : Schema::tableNames()) all << DataTransfer::serverDigest(pg, table);
        return all;
    }
    // What a clerk sees at start: the one message, or none when the lists opened.
    QStringList startMessages() {
        messages.clear();
        TDataModule1& dm = folder.openDataModule();
        // The connection is open exactly when no message was shown: a message means the lists did
        // not open.
        EXPECT_EQ(dm.FDConnection1.isOpen(), messages.texts().isEmpty());
        const QStringList shown = messages.texts();
        // The data module is closed before returning, so each call opens it afresh.
        folder.closeDataModule();
        return shown;
    }
    // The exact command that start messages must end with; the connection string is quoted because
    // it contains spaces.
    QString repair() const { return "tolve-cli upgrade --server \"" + server.conninfo() + "\""; }

    TestDatabase company{TestDatabase::Demo};
    TestServer server;
    FakeMessageService messages;
    TestDatabase folder;   // the executable's folder: its tolve.ini names the server
};

TEST_F(ServerLayoutTest, AMissingFunctionIsOneMessageAndTheUpgradeBringsItBack) {
    const QList<quint64> before = digests();
    {
        ServerConnection pg(server.conninfo());
        // CASCADE also removes whatever depends on val(text), and the message is expected to name
        // the missing function.
        pg.exec("DROP FUNCTION tolve.val(text) CASCADE");
    }
    const QStringList shown = startMessages();
    ASSERT_EQ(shown.size(), 1) << shown.join("\n").toStdString();
    EXPECT_TRUE(shown[0].contains("des fonctions du programme (")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains("val(text)")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].endsWith(repair())) << shown[0].toStdString();

    const CliRun r = cli({"upgrade", "--server", server.conninfo()});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("fonctions, opérateurs et règles recréés, données inchangées")) << r.out.toStdString();
    // Equal digests show that the upgrade recreated the function without touching a row.
    EXPECT_EQ(digests(), before);
    EXPECT_EQ(startMessages(), QStringList());
}

TEST_F(ServerLayoutTest, ADatabaseOfAnEarlierBuildIsUpgradedOnceAndAgainChangesNothing) {
    {
        // As an earlier build left it: everything in public, a rule only on insert, no version.
        ServerConnection pg(server.conninfo());
        QString move;
        // Table names are lowered to match how the server stores unquoted names.
        for (const QString& table : Schema::tableNames()) move += QStringLiteral("ALTER TABLE tolve.%1 SET SCHEMA public;").arg(table.toLower());
        // This rebuilds an older layout: a stub val, a LIKE operator (~~) defined in public, and a
        // trigger that fires only on insert.
        pg.exec(move + "ALTER COLLATION tolve.tolve_fr_ci SET SCHEMA public; DROP SCHEMA tolve CASCADE; SET search_path = public, pg_catalog;"
                       "CREATE FUNCTION public.val(t text) RETURNS double precision LANGUAGE sql AS $$ SELECT 0::double precision $$;"
                       "CREATE FUNCTION public.tolve_like(t text, p text) RETURNS boolean LANGUAGE sql "
                       "AS $$ SELECT lower(t) OPERATOR(pg_catalog.~~) lower(p) $$;"
                       "CREATE OPERATOR public.~~ (LEFTARG = text, RIGHTARG = text, FUNCTION = public.tolve_like);"
                       "CREATE FUNCTION public.tolve_nature_held_once() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RETURN NEW; END $$;"
                       "CREATE TRIGGER \"ABSSENCES_NATURE_HELD_ONCE\" BEFORE INSERT ON public.abssences "
                       "FOR EACH ROW EXECUTE FUNCTION public.tolve_nature_held_once()");
        // No version was written, and the layout still reads as 1.
        EXPECT_EQ(SchemaLayout::serverVersion(pg), 1);
    }
    const QList<quint64> before = digests("public");
    // init refuses a database that already holds the program's tables, and leaves it as it is.
    const CliRun init = cli({"init", "--server", server.conninfo()});
    EXPECT_EQ(init.code, 1);
    EXPECT_TRUE(init.err.contains("contient déjà des tables du programme")) << init.err.toStdString();
    const QStringList shown = startMessages();
    ASSERT_EQ(shown.size(), 1) << shown.join("\n").toStdString();
    EXPECT_TRUE(shown[0].contains("a été faite par une version antérieure de TOLVE (format 1, ce programme attend le format "
                                  + QString::number(SchemaLayout::kVersion) + ")")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].endsWith(repair())) << shown[0].toStdString();

    CliRun r = cli({"upgrade", "--server", server.conninfo()});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("(elle était au format 1)")) << r.out.toStdString();
    // The default schema is used now: the upgrade moved the tables into tolve with the same rows.
    EXPECT_EQ(digests(), before);
    ServerConnection pg(server.conninfo());
    EXPECT_EQ(SchemaLayout::serverVersion(pg), SchemaLayout::kVersion);
    EXPECT_EQ(SchemaLayout::missingServerObjects(pg), QStringList());
    // Nothing of the program is left where others may write.
    EXPECT_EQ(pg.scalar("SELECT count(*) FROM pg_proc WHERE pronamespace = 'public'::regnamespace").toInt(), 0);
    EXPECT_EQ(pg.scalar("SELECT count(*) FROM pg_operator WHERE oprnamespace = 'public'::regnamespace").toInt(), 0);
    EXPECT_EQ(pg.scalar("SELECT count(*) FROM pg_class WHERE relnamespace = 'public'::regnamespace").toInt(), 0);
    // Kept so the second upgrade can be shown to add no duplicate functions.
    const QVariant objects = pg.scalar("SELECT count(*) FROM pg_proc WHERE pronamespace = 'tolve'::regnamespace");

    r = cli({"upgrade", "--server", server.conninfo()});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // A database already at the current layout gets no "elle était" line in the output.
    EXPECT_FALSE(r.out.contains("elle était")) << r.out.toStdString();
    EXPECT_EQ(digests(), before);
    EXPECT_EQ(pg.scalar("SELECT count(*) FROM pg_proc WHERE pronamespace = 'tolve'::regnamespace"), objects);
    EXPECT_EQ(startMessages(), QStringList());
}

// A database made before the search's indexes, or before one of them, gets them from the
// upgrade; one of this layout that lacks an index still opens (only its search is slower).
TEST_F(ServerLayoutTest, ADatabaseWithoutTheSearchIndexesGetsThemFromTheUpgrade) {
    // Counts the five search indexes. The assertion at the top of each loop pass also shows that
    // the previous pass's upgrade put back all five.
    const QString searchIndexes = "SELECT count(*) FROM pg_indexes WHERE schemaname = 'tolve' AND indexname IN "
                                  "('salaries_matricule_search', 'salaries_nom_search', 'salaries_prenom_search', "
                                  "'abssences_code_na', 'abssences_by_employee')";
    struct Case {
        const char* dropped;
        int layout;
    };
    // Dropping all five and writing layout 2 expects a start message. Dropping one at the current
    // layout opens silently, and the upgrade still restores it.
    const Case cases[] = {{"tolve.salaries_matricule_search, tolve.salaries_nom_search, tolve.salaries_prenom_search, "
                           "tolve.abssences_code_na, tolve.abssences_by_employee", 2},
                          {"tolve.abssences_by_employee", SchemaLayout::kVersion}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.dropped);
        {
            ServerConnection pg(server.conninfo());
            ASSERT_EQ(pg.scalar(searchIndexes).toInt(), 5);
            pg.exec(QString("DROP INDEX %1").arg(k.dropped));
            // The recorded layout, not the indexes, decides whether a message is shown at start.
            SchemaLayout::writeServerVersion(pg, k.layout);
        }
        const QList<quint64> before = digests();
        const QStringList shown = startMessages();
        if (k.layout < SchemaLayout::kVersion) {
            ASSERT_EQ(shown.size(), 1) << shown.join("\n").toStdString();
            EXPECT_TRUE(shown[0].contains("(format 2, ce programme attend le format")) << shown[0].toStdString();
        } else {
            EXPECT_EQ(shown, QStringList());
        }

        const CliRun r = cli({"upgrade", "--server", server.conninfo()});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        ServerConnection pg(server.conninfo());
        EXPECT_EQ(pg.scalar(searchIndexes).toInt(), 5);
        EXPECT_EQ(digests(), before);
        EXPECT_EQ(startMessages(), QStringList());
    }
}

TEST_F(ServerLayoutTest, OnlyTheOwnersCanUpgradeAndARefusalChangesNothing) {
    ServerConnection pg(server.conninfo());
    pg.exec(TestServer::createRoleOnce("tolve_clerk LOGIN"));
    pg.exec("DROP FUNCTION tolve.instr(text, text)");
    // The clerk's user= is appended to the owner's connection string.
    const CliRun r = cli({"upgrade", "--server", server.conninfo() + " user=tolve_clerk"});
    EXPECT_EQ(r.code, 1);
    // The refusal is a single line of text ending in one newline.
    EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Le schéma tolve de la base « " + server.name() + " »")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("appartient au rôle « tolve » : seul ce rôle peut y créer")) << r.err.toStdString();
    // instr is still missing afterwards, so the refused upgrade created nothing.
    EXPECT_EQ(SchemaLayout::missingServerObjects(pg), QStringList{"instr(text,text)"});
}

TEST_F(ServerLayoutTest, ARoleLackingPrivilegesIsToldOnceWhatItLacksAndLaterRefusalsAreFrench) {
    ServerConnection pg(server.conninfo());
    pg.exec(TestServer::createRoleOnce("tolve_clerk LOGIN"));
    pg.exec("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA tolve TO tolve_clerk;"
            "REVOKE DELETE ON abssences FROM tolve_clerk; REVOKE INSERT, UPDATE ON mission_orders FROM tolve_clerk");
    // The clerk's user= is appended to the owner's connection string.
    const QString clerk = server.conninfo() + " user=tolve_clerk";
    {
        QFile ini(folder.folder() + "/tolve.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Database]\nEngine=postgresql\nConnection=" + clerk.toUtf8() + "\n");
    }
    // The message lists, table by table, only the privileges that were revoked, and ends with the
    // GRANT the owner must run.
    EXPECT_EQ(startMessages(), QStringList{"Erreur de connexion à la base de données : Le rôle « tolve_clerk » n'a pas tous les "
                                           "droits du programme sur la " + pg.describe() + " (abssences : suppression ; "
                                           "mission_orders : ajout, modification) : le propriétaire de la base les lui accorde "
                                           "avec GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA tolve TO \"tolve_clerk\""});
    pg.exec("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA tolve TO tolve_clerk");
    EXPECT_EQ(startMessages(), QStringList());
    // A privilege taken back while the program runs: the refusal is said in French.
    Connection desk;
    // The desk opens while the clerk holds every privilege, so the later refusal comes from the
    // DELETE itself and not from the check made at opening.
    desk.openServer(clerk);
    pg.exec("REVOKE DELETE ON abssences FROM tolve_clerk");
    try {
        SqlQuery(desk, "DELETE FROM ABSSENCES").exec();
        FAIL() << "deleted without the privilege";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().startsWith("Le rôle de connexion n'a pas le droit de faire cette opération sur le serveur : demandez au "
                                        "propriétaire de la base de le lui accorder. Réponse du serveur : "))
            << e.text().toStdString();
    }
}

} // namespace
