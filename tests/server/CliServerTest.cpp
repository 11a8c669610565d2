// tolve-cli against the tests' PostgreSQL server.
#include "support/CliRunner.h"
#include "support/ScopedOverrides.h"
#include "support/TestServer.h"
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Prints one member of the workbook's zip to standard output with unzip -p; a timeout of 30 s or a
// nonzero exit gives an empty array.
QByteArray workbookPart(const QString& path, const QString& part) {
    QProcess unzip;
    unzip.start("unzip", {"-p", path, part});
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0) return {};
    return unzip.readAllStandardOutput();
}

TEST(CliServer, StatementTotalsAndExportAreTheSameOnBothEngines) {
    TestServer server;
    ASSERT_TRUE(server.isReady());
    ScopedClock clock(QDateTime(QDate(2026, 6, 15), QTime(9, 0)));
    QTemporaryDir dir;
    const QString file = dir.filePath("gen.mdb");
    ASSERT_EQ(cli({"generate", file, "--employees", "300", "--months", "3", "--seed", "5"}).code, 0);
    // After this migration, the file and the server hold the same data, so every later command can
    // be compared across the two.
    CliRun r = cli({"migrate", "--from", file, "--to", server.conninfo()});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();

    // Runs the same arguments twice, once against the file with --db and once against the server
    // with --server, and returns both results.
    const auto both = [&](QStringList args) {
        QStringList onFile = args, onServer = args;
        onFile << "--db" << file;
        onServer << "--server" << server.conninfo();
        return std::make_pair(cli(onFile), cli(onServer));
    };
    for (const char* month : {"3", "4", "5", "6"}) {
        SCOPED_TRACE(month);
        for (const char* format : {"csv", "json"}) {
            // The allowance is written with a decimal comma, and the CSV and JSON output must be
            // byte-identical on both engines.
            const auto [here, there] = both({"statement", "--month", month, "--year", "2026", "--allowance", "22,5", "--format", format});
            ASSERT_EQ(there.code, 0) << there.err.toStdString();
            EXPECT_EQ(there.out, here.out);
        }
        const auto [here, there] = both({"totals", "--month", month, "--year", "2026"});
        ASSERT_EQ(there.code, 0) << there.err.toStdString();
        EXPECT_EQ(there.out, here.out);
    }
    // Not an empty month: every employee on a line, several natures used.
    const auto [statementHere, statementThere] = both({"statement", "--month", "5", "--year", "2026"});
    // Month 5 is checked for volume so that the equality above is not between two nearly empty
    // outputs: more than 250 lines for the 300 generated employees.
    EXPECT_GT(statementThere.out.count('\n'), 250);
    const auto [totalsHere, totalsThere] = both({"totals", "--month", "5", "--year", "2026"});
    EXPECT_GT(totalsThere.out.count('\n'), 3);

    const QString a = dir.filePath("a.xlsx"), b = dir.filePath("b.xlsx");
    ASSERT_EQ(cli({"export", "--db", file, "--year", "2026", "--months", "3,4,5", "--out", a}).code, 0);
    r = cli({"export", "--server", server.conninfo(), "--year", "2026", "--months", "3,4,5", "--out", b});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The file's part must be non-empty, because two failed extractions would otherwise compare as
    // equal.
    for (const char* part : {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml"}) {
        const QByteArray fromFile = workbookPart(a, part);
        EXPECT_FALSE(fromFile.isEmpty()) << part;
        EXPECT_EQ(workbookPart(b, part), fromFile) << part;
    }
    // The same query, on either engine.
    const auto [q1, q2] = both({"query", "SELECT count(*) AS n, sum(ABS) AS total FROM ABSSENCES WHERE [DATE] >= '2026-05-01' "
                                         "AND CODE_NA = 'cp' COLLATE FRENCH_NOCASE AND MATRICULE_SA NOT LIKE '%7'"});
    ASSERT_EQ(q2.code, 0) << q2.err.toStdString();
    EXPECT_EQ(q2.out, q1.out);
    const auto [n1, n2] = both({"query", "SELECT count(*) AS n FROM SALARIES WHERE NOM LIKE 'b%' OR PRENOM LIKE '%A'"});
    ASSERT_EQ(n2.code, 0) << n2.err.toStdString();
    EXPECT_EQ(n2.out, n1.out);
    // Query output is a header line followed by values; a count of zero on both sides would make
    // the equality trivial.
    EXPECT_NE(n1.out, "n\n0\n");
}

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
    // The demo's last absences are in March 2026; its statement has a line per active employee.
    EXPECT_TRUE(QRegularExpression("\nÉtat mensuel de 03/2026 identique des deux côtés : [1-9][0-9]* ligne\\(s\\)\\.\n$")
                    .match(r.out).hasMatch())
        << r.out.toStdString();
    ASSERT_EQ(cli({"init", local, "--demo"}).code, 0);

    // A mission order printed from either engine: the same page.
    const QString number = cli({"query", "--db", local, "SELECT min(N_MISSION) FROM MISSION_ORDERS"}).out.section('\n', 1, 1);
    ASSERT_FALSE(number.isEmpty());
    const QString pdfFile = dir.filePath("m1.pdf"), pdfServer = dir.filePath("m2.pdf");
    ASSERT_EQ(cli({"mission", "--db", local, "--number", number, "--pdf", pdfFile}).code, 0);
    r = cli({"mission", "--server", server.conninfo(), "--number", number, "--pdf", pdfServer});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const auto pdfText = [](const QString& pdf) {
        QProcess p;
        p.start("pdftotext", {pdf, "-"});
        return p.waitForFinished(30000) ? p.readAllStandardOutput() : QByteArray();
    };
    // pdfText returns empty on a timeout, so the file's text must be non-empty before the equality
    // means anything.
    EXPECT_FALSE(pdfText(pdfFile).trimmed().isEmpty());
    EXPECT_EQ(pdfText(pdfServer), pdfText(pdfFile));

    for (const char* month : {"2", "3"}) {
        SCOPED_TRACE(month);
        // The file brought back from the server must give the same statement as a demo built
        // directly in a file.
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

    // A migration between two files is refused, since one side must be a file and the other a
    // server.
    CliRun r = cli({"migrate", "--from", a, "--to", dir.filePath("b.mdb")});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("l'une un fichier, l'autre un serveur"))) << r.err.toStdString();

    ASSERT_EQ(cli({"migrate", "--from", a, "--to", server.conninfo()}).code, 0);
    // Once the server holds data, a second migration is refused in a single error line; --replace
    // lets it proceed.
    r = cli({"migrate", "--from", a, "--to", server.conninfo()});
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(r.err.count('\n'), 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("contient déjà des données"))) << r.err.toStdString();
    r = cli({"migrate", "--from", a, "--to", server.conninfo(), "--replace"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();

    // init on a server that already holds the program's tables is refused.
    r = cli({"init", "--server", server.conninfo()});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("contient déjà des tables du programme"))) << r.err.toStdString();
}

TEST(CliServer, AnUnreachableServerIsOneClearLine) {
    // The socket directory does not exist, and connect_timeout=2 bounds the wait.
    const CliRun r = cli({"init", "--server", "host=/nonexistent-tolve-socket dbname=x connect_timeout=2"});
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(r.err.count('\n'), 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Connexion au serveur PostgreSQL impossible"))) << r.err.toStdString();
}

} // namespace

#include "data/Connection.h"
#include "data/ServerConnection.h"
#include "data/ServerSchema.h"
#include <QFile>
#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

TEST(CliServer, MigrateListsKeysTheServerWouldHoldEqualBeforeCopyingAnything) {
    TestServer server;
    ASSERT_TRUE(server.isReady());
    QTemporaryDir dir;
    const QString file = dir.filePath("clés.mdb");
    ASSERT_EQ(cli({"init", file}).code, 0);
    {
        // Told apart by the file (its NOCASE folds ASCII letters only, and compares bytes).
        Connection c;
        c.setDatabase(file);
        c.open();
        c.exec(Schema::dropRulesSql());
        // The file's NOCASE folds only ASCII letters and compares bytes, so É1 and é1, the
        // composed and decomposed café, and E2 and e2 on one date all coexist in the file.
        c.exec(QStringLiteral("INSERT INTO SALARIES (MATRICULE) VALUES ('É1'), ('é1'), ('E2');"
                              "INSERT INTO FONCTIONS (CODE_FO) VALUES ('%1'), ('%2'), ('x');"
                              "INSERT INTO ABSSENCES (MATRICULE_SA, [DATE], CODE_NA, ABS) VALUES "
                              "('E2', '2026-03-03 00:00:00', 'CP', 1), ('e2', '2026-03-03 00:00:00', 'CP', 1), "
                              "('E2', '2026-03-04 00:00:00', 'CP', 1)")
                   .arg(QString::fromUtf8("caf\xc3\xa9"), QString::fromUtf8("cafe\xcc\x81")));   // é composed, e and its accent
    }
    const CliRun r = cli({"migrate", "--from", file, "--to", server.conninfo()});
    // Exit code 1 with one error line that lists every clashing pair with its table and key.
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    for (const QString& listed : {QStringLiteral("ABSSENCES (MATRICULE_SA, DATE) « E2 » = « e2 » le 2026-03-03 00:00:00"),
                                  QStringLiteral("FONCTIONS.CODE_FO « ") + QString::fromUtf8("cafe\xcc\x81") + " » = « " +
                                      QString::fromUtf8("caf\xc3\xa9") + " »",
                                  QStringLiteral("SALARIES.MATRICULE « É1 » = « é1 »")})
        EXPECT_TRUE(r.err.contains(listed)) << listed.toStdString() << "\n" << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("rien n'a été écrit")) << r.err.toStdString();
    ServerConnection pg(server.conninfo());
    // Nothing may be copied before the check: the server still has no tables.
    EXPECT_EQ(ServerSchema::tableCount(pg), 0);
}

// What the process writes on its real error output while fn runs (libpq writes there).
QByteArray standardErrorOf(const std::function<void()>& fn) {
    // Flushing first keeps output buffered earlier out of the capture.
    std::fflush(stderr);
    char path[] = "/tmp/tolve-stderr-XXXXXX";
    const int file = mkstemp(path);
    const int saved = dup(2);
    // File descriptor 2 is pointed at the temporary file while fn runs, then restored from the
    // saved duplicate, so anything written straight to it, libpq's included, is captured.
    dup2(file, 2);
    fn();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    QFile f(QString::fromLocal8Bit(path));
    f.open(QIODevice::ReadOnly);
    const QByteArray written = f.readAll();
    close(file);
    unlink(path);
    return written;
}

TEST(CliServer, AnErrorIsOneLineWhateverTheServerAddsAndQueryReadsDollarQuotes) {
    TestServer server;
    ASSERT_TRUE(server.isReady());
    {
        ServerConnection pg(server.conninfo());
        ServerSchema::create(pg);
        // The function raises a warning, then an exception whose detail holds a newline and which
        // carries a hint.
        pg.exec("CREATE FUNCTION public.avertir() RETURNS integer LANGUAGE plpgsql AS $$ BEGIN "
                "RAISE WARNING 'premier avertissement'; "
                "RAISE EXCEPTION 'échec voulu' USING DETAIL = E'sur\\ndeux lignes', HINT = 'un conseil'; END $$");
    }
    CliRun r;
    const QByteArray written = standardErrorOf([&] { r = cli({"query", "--server", server.conninfo(), "SELECT public.avertir()"}); });
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    // Message, detail and hint are joined by spaces into one line, and the newline in the detail
    // becomes a space.
    EXPECT_TRUE(r.err.contains("échec voulu sur deux lignes un conseil")) << r.err.toStdString();
    // The warning must not reach the process's real error output.
    EXPECT_TRUE(written.isEmpty()) << written.toStdString();

    // A semicolon, a bracket or a parameter's mark inside dollar quotes are text.
    r = cli({"query", "--server", server.conninfo(), "SELECT $$a;b$$ AS t, $x$:Nom [y] ?$x$ AS u, E'c\\'d;' AS v"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // Output is CSV: a header line of column names, then one line of values.
    EXPECT_EQ(r.out, "t,u,v\na;b,:Nom [y] ?,c'd;\n");
}

} // namespace
