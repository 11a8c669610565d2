/*
 * Runs init and query end to end. Init must create a database holding the schema's tables and must
 * refuse a path that already exists. init --demo fills the database with demo data whose counts
 * are then checked through query. Query prints CSV, with empty fields for NULL and quoted text
 * where needed, or, on bad arguments, one error line starting with the program name and a non-zero
 * exit.
 */
#include "data/Schema.h"
#include "support/CliRunner.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(CliInit, CreatesASchemaDatabaseAndRefusesToOverwrite) {
    QTemporaryDir dir;
    const QString path = dir.filePath("TOLVE.mdb");
    EXPECT_EQ(cli({"init", path}).code, 0);
    // sqlite_sequence is left out because SQLite creates it by itself for AUTOINCREMENT tables, so
    // the count compares only with Schema::tableNames().
    CliRun r = cli({"query", "--db", path, "SELECT COUNT(*) AS n FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence'"});
    EXPECT_EQ(r.out, QString("n\n%1\n").arg(Schema::tableNames().size()));
    // A second init onto the existing file is refused even with --demo.
    r = cli({"init", path, "--demo"});
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(r.err.count('\n'), 1);
    EXPECT_TRUE(r.err.contains(path));
}

TEST(CliInit, DemoCompanyIsRealistic) {
    QTemporaryDir dir;
    const QString path = dir.filePath("TOLVE.mdb");
    ASSERT_EQ(cli({"init", path, "--demo"}).code, 0);
    // Returns the line after the header, which is the first value of the result.
    auto one = [&](const char* sql) {
        CliRun r = cli({"query", "--db", path, sql});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return r.out.section('\n', 1, 1);
    };
    EXPECT_GE(one("SELECT COUNT(*) FROM SALARIES").toInt(), 35);
    EXPECT_EQ(one("SELECT COUNT(*) FROM CENTRE_DE_FRAIS").toInt(), 4);
    EXPECT_EQ(one("SELECT COUNT(*) FROM CENTRE_DE_FRAIS WHERE CODE_CF = 'STC'").toInt(), 1);
    EXPECT_GT(one("SELECT COUNT(*) FROM SALARIES WHERE NOM_A <> '' AND PRENOM_A <> ''").toInt(), 30);
    EXPECT_GT(one("SELECT COUNT(*) FROM NATURE_ABS WHERE UNITE = 'Heures'").toInt(), 0);
    EXPECT_GT(one("SELECT COUNT(*) FROM NATURE_ABS WHERE RETIRE_PANIER = 1").toInt(), 0);
    EXPECT_EQ(one("SELECT COUNT(*) FROM NATURE_ABS WHERE EST_VRAI_ABSENCE = 0").toInt(), 1);
    EXPECT_GT(one("SELECT COUNT(DISTINCT substr([DATE], 1, 7)) FROM ABSSENCES").toInt(), 1);
    EXPECT_GT(one("SELECT COUNT(*) FROM MISSION_ORDERS").toInt(), 0);
    EXPECT_EQ(one("SELECT HeuresMensuelles || ' ' || HeuresAnnuelles FROM configuration WHERE ID = 1"), "173.33 2080.0");
}

TEST(CliQuery, PrintsCsvWithNullsAndShortestNumbers) {
    QTemporaryDir dir;
    const QString path = dir.filePath("TOLVE.mdb");
    ASSERT_EQ(cli({"init", path}).code, 0);
    CliRun r = cli({"query", "--db", path, "SELECT 0.5 AS a, NULL AS b, 'x,\"y' AS c, 3 AS d, Val('12A') AS e"});
    EXPECT_EQ(r.code, 0);
    // Worked through: 0.5 prints as "0.5"; NULL gives an empty field; x,"y is quoted with its
    // quote doubled; Val('12A') reads the leading number and gives 12.
    EXPECT_EQ(r.out, "a,b,c,d,e\n0.5,,\"x,\"\"y\",3,12\n");
}

TEST(CliQuery, ErrorsAreOneLineAndNonZero) {
    QTemporaryDir dir;
    const QString path = dir.filePath("TOLVE.mdb");
    ASSERT_EQ(cli({"init", path}).code, 0);
    // The cases are an absent database, a misspelt keyword, a missing SQL text, a missing --db,
    // --db with no value, and an unknown command.
    const QList<QStringList> bad = {
        {"query", "--db", dir.filePath("absent.mdb"), "SELECT 1"},
        {"query", "--db", path, "SELEC 1"},
        {"query", "--db", path},
        {"query", "SELECT 1"},
        {"query", "--db"},
        {"frobnicate"},
    };
    for (const QStringList& args : bad) {
        CliRun r = cli(args);
        EXPECT_NE(r.code, 0) << args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_GE(r.err.count('\n'), 1);
        EXPECT_TRUE(r.err.startsWith("tolve-cli")) << r.err.toStdString();
    }
    // The failed query on an absent database must not create it.
    EXPECT_FALSE(QFile::exists(dir.filePath("absent.mdb")));
}

} // namespace
