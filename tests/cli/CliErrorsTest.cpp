#include "support/CliRunner.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(CliInit, EveryRefusalNamesThePathAndTheReason) {
    QTemporaryDir dir;
    QFile plain(dir.filePath("fichier"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const struct { QString path; QString reason; } cases[] = {
        {dir.path(), "C'est un dossier, pas un fichier."},
        {dir.filePath("fichier"), "Le fichier existe déjà, il n'est pas écrasé."},
        {dir.filePath("absent/TOLVE.mdb"), "Le fichier ou le dossier est introuvable."},
        {dir.filePath("fichier/TOLVE.mdb"), "Un élément du chemin n'est pas un dossier."},
        {"", "aucun chemin n'est donné."},
    };
    for (const auto& c : cases) {
        const CliRun r = cli({"init", c.path});
        EXPECT_NE(r.code, 0) << c.path.toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QDir::toNativeSeparators(c.path))) << r.err.toStdString();
        EXPECT_TRUE(r.err.trimmed().endsWith(c.reason)) << r.err.toStdString();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"fichier"});
}

class CliQueryText : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(cli({"init", path}).code, 0); }
    QString one(const QString& sql) { return cli({"query", "--db", path, sql}).out.section('\n', 1, 1); }
    QTemporaryDir dir;
    const QString path = dir.filePath("TOLVE.mdb");
};

TEST_F(CliQueryText, TrailingStatementsAreRefusedAndNothingRuns) {
    cli({"query", "--db", path, "INSERT INTO FONCTIONS (CODE_FO, LIBELLE_FO) VALUES ('1', 'a')"});
    for (const char* sql : {"UPDATE FONCTIONS SET LIBELLE_FO = 'b'; UPDATE FONCTIONS SET LIBELLE_FO = 'c'",
                            "SELECT 1; garbage", "SELECT 1; SELECT 2"}) {
        const CliRun r = cli({"query", "--db", path, sql});
        EXPECT_NE(r.code, 0) << sql;
        EXPECT_TRUE(r.out.isEmpty()) << sql << " printed " << r.out.toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("une instruction")) << r.err.toStdString();
    }
    EXPECT_EQ(one("SELECT LIBELLE_FO FROM FONCTIONS"), "a");
}

TEST_F(CliQueryText, DoubleDashEndsTheOptions) {
    CliRun r = cli({"query", "--db", path, "--", "-- le nombre d'employés\nSELECT COUNT(*) AS n FROM SALARIES"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "n\n0\n");
    r = cli({"query", "--", "--db"});
    EXPECT_NE(r.code, 0);   // after --, "--db" is the SQL and the option is missing
    r = cli({"query", "--db", path, "-- seul\nSELECT 1"});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains("--")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("option inconnue")) << r.err.toStdString();
}

TEST_F(CliQueryText, InfinitiesPrintAsTheLiteralThatReadsThemBack) {
    ASSERT_EQ(cli({"query", "--db", path, "INSERT INTO NATURE_ABS (CODE_NA, SEUIL_PANIER) VALUES ('H', 1e400), ('B', -1e400)"}).code, 0);
    const CliRun r = cli({"query", "--db", path, "SELECT SEUIL_PANIER FROM NATURE_ABS ORDER BY CODE_NA"});
    EXPECT_EQ(r.out, "SEUIL_PANIER\n-1e999\n1e999\n");
    EXPECT_EQ(one("SELECT COUNT(*) FROM NATURE_ABS WHERE SEUIL_PANIER IN (1e999, -1e999)"), "2");
}

} // namespace
