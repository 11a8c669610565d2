// Another role on the same server cannot slip functions of its own under the program's:
// the program's objects live in a schema only its owner writes, its connections search
// nothing another role can write, and no function of the program looks its names up in
// the caller's search path.
#include "data/DataTransfer.h"
#include "data/Schema.h"
#include "data/ServerConnection.h"
#include "data/ServerSchema.h"
#include "data/SqlQuery.h"
#include "dm/DM.h"
#include "monthly/MonthlyStatement.h"
#include "support/FakeMessageService.h"
#include "support/TestDatabase.h"
#include "support/TestServer.h"
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Catalogue functions and operators the program's SQL and functions use, each given a
// twin in public that does the same and writes down that it was called.
const char* const kHijacks[] = {
    "FUNCTION public.lower(text) RETURNS text LANGUAGE sql AS $$ "
    "INSERT INTO public.appels VALUES ('lower'); SELECT pg_catalog.lower($1) $$",
    "FUNCTION public.hashtext(text) RETURNS integer LANGUAGE sql AS $$ "
    "INSERT INTO public.appels VALUES ('hashtext'); SELECT pg_catalog.hashtext($1) $$",
    "FUNCTION public.trunc(double precision) RETURNS double precision LANGUAGE sql AS $$ "
    "INSERT INTO public.appels VALUES ('trunc'); SELECT pg_catalog.trunc($1) $$",
    "FUNCTION public.strpos(text, text) RETURNS integer LANGUAGE sql AS $$ "
    "INSERT INTO public.appels VALUES ('strpos'); SELECT pg_catalog.strpos($1, $2) $$",
    "FUNCTION public.date_trunc(text, timestamp) RETURNS timestamp LANGUAGE sql AS $$ "
    "INSERT INTO public.appels VALUES ('date_trunc'); SELECT pg_catalog.date_trunc($1, $2) $$",
    "FUNCTION public.texteq(text, text) RETURNS boolean LANGUAGE sql AS $$ "
    "INSERT INTO public.appels VALUES ('='); SELECT pg_catalog.texteq($1, $2) $$",
    "OPERATOR public.= (LEFTARG = text, RIGHTARG = text, FUNCTION = public.texteq)",
};

class ServerSchemaSecurityTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.isReady());
        ServerConnection owner(server.conninfo());
        DataTransfer::fileToServer(company.connection(), owner, false);
        // As on a database made before PostgreSQL 15: everyone may create in public.
        owner.exec("GRANT CREATE ON SCHEMA public TO PUBLIC");
        owner.exec(TestServer::createRoleOnce("tolve_intrus LOGIN"));
        ServerConnection intruder(server.conninfo() + " user=tolve_intrus");
        intruder.exec("CREATE TABLE public.appels (quoi text); GRANT INSERT ON public.appels TO PUBLIC");
        for (const char* hijack : kHijacks) intruder.exec(QStringLiteral("CREATE ") + QString::fromUtf8(hijack));
        QFile ini(folder.folder() + "/tolve.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Database]\nEngine=postgresql\nConnection=" + server.conninfo().toUtf8() + "\n");
    }
    QStringList calls() {
        ServerConnection owner(server.conninfo());
        QStringList names;
        for (const QVariantList& row : owner.query("SELECT DISTINCT quoi FROM public.appels ORDER BY 1").rows)
            names << row.value(0).toString();
        return names;
    }

    TestDatabase company{TestDatabase::Demo};
    TestServer server;
    FakeMessageService messages;
    TestDatabase folder;   // the executable's folder: its tolve.ini names the server
};

TEST_F(ServerSchemaSecurityTest, TheProgramNeverCallsWhatAnotherRoleCreatedInPublic) {
    {
        TDataModule1& dm = folder.openDataModule();
        EXPECT_EQ(messages.texts(), QStringList());
        ASSERT_TRUE(dm.FDConnection1.isOpen());
        Connection& c = dm.FDConnection1;
        // Searches, the insert trigger, the statement's dates and CONCAT, Access's functions.
        EXPECT_GT(SqlQuery::scalar(c, "SELECT COUNT(*) FROM SALARIES WHERE NOM LIKE 'b%' OR PRENOM LIKE '%a%'").toInt(), 0);
        c.exec("INSERT INTO ABSSENCES (MATRICULE_SA, [DATE], CODE_NA, ABS) "
               "SELECT MIN(MATRICULE), '2031-01-06 00:00:00', 'CP', 1 FROM SALARIES");
        EXPECT_NO_THROW(MonthlyStatement::compute(c, 3, 2026, 22.0));
        EXPECT_EQ(SqlQuery::scalar(c, "SELECT CONCAT(INSTR('abc', 'c'), ' ', CHOOSE(2.7, 'a', 'b'), ' ', "
                                      "IIF(Val('1e2') = 100, DATEVALUE('2026-03-18 10:00:00'), NULL))").toString(),
                  "3 b 2026-03-18 00:00:00");
    }
    // A tool of the office whose search path puts public first (psql, a report writer)
    // writes an absence and calls the program's functions: they look nothing up there
    // (the tool's own query compares no text, which its search path would hand to public).
    ServerConnection tool(server.conninfo());
    tool.exec("SET search_path = public, pg_catalog, tolve");
    tool.exec("INSERT INTO tolve.abssences (matricule_sa, \"date\", code_na, abs) "
              "SELECT min(matricule), '2031-01-07', 'CP', 1 FROM tolve.salaries");
    EXPECT_EQ(tool.scalar("SELECT tolve.tolve_like('Benali', 'b%') AND tolve.instr('abc', 'c') = 3 "
                          "AND tolve.datevalue('2026-03-18 10:00:00') = '2026-03-18' AND tolve.val(' 12 ') = 12 "
                          "AND tolve.choose(2, 1, 2) = 2 AND tolve.iif('true', 1, 0) = 1")
                  .toInt(), 1);
    EXPECT_EQ(calls(), QStringList());
}

TEST_F(ServerSchemaSecurityTest, OnlyTheOwnerWritesTheProgramsSchemaAndEveryFunctionKeepsItsOwnNames) {
    ServerConnection owner(server.conninfo());
    EXPECT_EQ(owner.scalar("SELECT has_schema_privilege('tolve_intrus', 'tolve', 'CREATE')").toInt(), 0);
    ServerConnection intruder(server.conninfo() + " user=tolve_intrus");
    EXPECT_THROW(intruder.exec("CREATE FUNCTION tolve.lower(text) RETURNS text LANGUAGE sql RETURN 'x'"), ServerError);
    EXPECT_THROW(intruder.exec("CREATE OR REPLACE FUNCTION tolve.val(text) RETURNS double precision LANGUAGE sql RETURN 0"),
                 ServerError);
    // Bound when created, or run with a search path of its own; the two that take any
    // type name nothing that is not qualified by its schema.
    const ServerConnection::Result loose = owner.query(
        "SELECT p.oid::regprocedure::text, p.prosrc FROM pg_proc p WHERE p.pronamespace = 'tolve'::regnamespace "
        "AND p.prosqlbody IS NULL AND NOT coalesce(p.proconfig @> ARRAY['search_path=pg_catalog, tolve, pg_temp'], false)");
    QStringList names;
    for (const QVariantList& row : loose.rows) {
        names << row.value(0).toString();
        const QString body = row.value(1).toString();
        static const QRegularExpression unqualifiedCall(QStringLiteral("(^|[^.\\w])(\\w+)\\s*\\("));
        const QRegularExpressionMatch m = unqualifiedCall.match(body);
        EXPECT_FALSE(m.hasMatch()) << row.value(0).toString().toStdString() << " : " << m.captured(2).toStdString();
    }
    EXPECT_EQ(names.size(), 4) << names.join(", ").toStdString();
    for (const QString& n : names) EXPECT_TRUE(n.startsWith("choose(") || n.startsWith("iif(")) << n.toStdString();
    // A schema that others could write is refused at start, with what to do.
    owner.exec("GRANT CREATE ON SCHEMA tolve TO tolve_intrus");
    TDataModule1& dm = folder.openDataModule();
    EXPECT_FALSE(dm.FDConnection1.isOpen());
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.last().contains("peut être modifié par d'autres rôles que son propriétaire (tolve_intrus)"))
        << messages.last().toStdString();
    EXPECT_TRUE(messages.last().contains("REVOKE CREATE ON SCHEMA tolve FROM tolve_intrus")) << messages.last().toStdString();
}

} // namespace
