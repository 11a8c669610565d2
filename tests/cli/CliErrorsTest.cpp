/*
 * Runs the command-line tool through cli() and checks how it refuses bad input. The cases cover
 * init on paths it cannot or must not write, query text holding more than one statement, options
 * met before a bare "--", infinite numbers, repeated or out-of-range options, and a database
 * missing a table or a column. Each refusal must exit non-zero, write exactly one line to the
 * error stream naming the path or the broken rule, and leave no new file or printed result. Both
 * fixtures create a fresh database in a temporary folder before each test: an empty one for query
 * text and a demo one for option rules.
 */
#include "support/CliRunner.h"
#include "support/QStringPrinter.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each refusal is checked four ways: a non-zero exit, one error line, the path in the platform's
// separators, and the reason at the end of that line.
TEST(CliInit, EveryRefusalNamesThePathAndTheReason) {
    QTemporaryDir dir;
    // A plain file named fichier is the existing target of one case and, in fichier/TOLVE.mdb, a
    // path component that is not a folder in another.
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
        // Exactly one newline means the whole error stream is a single line.
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        // The path is compared in native separators, the form in which the tool is expected to
        // print it.
        EXPECT_TRUE(r.err.contains(QDir::toNativeSeparators(c.path))) << r.err.toStdString();
        // trimmed drops the closing newline, so endsWith compares the reason alone.
        EXPECT_TRUE(r.err.trimmed().endsWith(c.reason)) << r.err.toStdString();
    }
    // Hidden entries are listed too, so a leftover temporary file from any refused init would also
    // fail this check.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"fichier"});
}

// SetUp creates an empty schema database at path before each test; one() runs a query and returns
// the line after the CSV header.
class CliQueryText : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(cli({"init", path}).code, 0); }
    // For the output "n\n0\n", section('\n', 1, 1) gives "0".
    QString one(const QString& sql) { return cli({"query", "--db", path, sql}).out.section('\n', 1, 1); }
    QTemporaryDir dir;
    // Members are initialised in declaration order, so dir already exists when path is built from
    // it.
    const QString path = dir.filePath("TOLVE.mdb");
};

TEST_F(CliQueryText, TrailingStatementsAreRefusedAndNothingRuns) {
    // The seeded label 'a' lets the final check show whether either UPDATE of the refused text
    // ran.
    cli({"query", "--db", path, "INSERT INTO FONCTIONS (CODE_FO, LIBELLE_FO) VALUES ('1', 'a')"});
    // The three texts are two valid updates, a valid SELECT followed by garbage, and two valid
    // SELECTs; each must be refused as a whole.
    for (const char* sql : {"UPDATE FONCTIONS SET LIBELLE_FO = 'b'; UPDATE FONCTIONS SET LIBELLE_FO = 'c'",
                            "SELECT 1; garbage", "SELECT 1; SELECT 2"}) {
        const CliRun r = cli({"query", "--db", path, sql});
        EXPECT_NE(r.code, 0) << sql;
        // An empty output shows that even the first, valid statement of a refused text was not
        // run.
        EXPECT_TRUE(r.out.isEmpty()) << sql << " printed " << r.out.toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("une instruction")) << r.err.toStdString();
    }
    // The label is still 'a', so neither 'b' nor 'c' was ever written.
    EXPECT_EQ(one("SELECT LIBELLE_FO FROM FONCTIONS"), "a");
}

TEST_F(CliQueryText, DoubleDashEndsTheOptions) {
    // After "--", a SQL text that opens with a SQL line comment is taken as the query, not as an
    // option.
    CliRun r = cli({"query", "--db", path, "--", "-- le nombre d'employés\nSELECT COUNT(*) AS n FROM SALARIES"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "n\n0\n");
    // Here "--db" comes after "--", so no database option is given and the command fails.
    r = cli({"query", "--", "--db"});
    EXPECT_NE(r.code, 0);   // after --, "--db" is the SQL and the option is missing
    // Without "--", a text that starts with "--" is read as an unknown option, and the message
    // quotes it.
    r = cli({"query", "--db", path, "-- seul\nSELECT 1"});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains("--")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("option inconnue")) << r.err.toStdString();
}

TEST_F(CliQueryText, InfinitiesPrintAsTheLiteralThatReadsThemBack) {
    // 1e400 is beyond the range of a double, so the two rows store positive and negative infinity.
    ASSERT_EQ(cli({"query", "--db", path, "INSERT INTO NATURE_ABS (CODE_NA, SEUIL_PANIER) VALUES ('H', 1e400), ('B', -1e400)"}).code, 0);
    const CliRun r = cli({"query", "--db", path, "SELECT SEUIL_PANIER FROM NATURE_ABS ORDER BY CODE_NA"});
    // Ordered by code, B (negative infinity) comes first; each infinity prints as ±1e999, a
    // literal that overflows back to infinity when read.
    EXPECT_EQ(r.out, "SEUIL_PANIER\n-1e999\n1e999\n");
    // Feeding the printed literals back into a query matches both rows, so the count is 2.
    EXPECT_EQ(one("SELECT COUNT(*) FROM NATURE_ABS WHERE SEUIL_PANIER IN (1e999, -1e999)"), "2");
}

class CliOptionRules : public ::testing::Test {
protected:
    // Each test here starts from a demo database at path.
    void SetUp() override { ASSERT_EQ(cli({"init", path, "--demo"}).code, 0); }
    QTemporaryDir dir;
    const QString path = dir.filePath("TOLVE.mdb");
};

// Every case must exit with exactly 1, write one error line containing its reason, and print
// nothing on the output.
TEST_F(CliOptionRules, EveryCommandRefusesWhatTheDialogsRefuse) {
    const QString out = dir.filePath("sortie");
    const struct {
        QStringList args;
        const char* reason;
    } cases[] = {
        // Which of two values would count is nobody's guess, in whichever order.
        {{"statement", "--db", path, "--month", "13", "--month", "1", "--year", "2026"}, "option --month donnée deux fois"},
        {{"statement", "--db", path, "--month", "1", "--month", "13", "--year", "2026"}, "option --month donnée deux fois"},
        {{"init", path + "2", "--demo", "--demo"}, "option --demo donnée deux fois"},
        {{"export", "--db", path, "--db", path, "--year", "2026", "--months", "3", "--out", out}, "option --db donnée deux fois"},
        // The allowance: the statement dialog's rule, in both commands that take it.
        {{"export", "--db", path, "--year", "2026", "--months", "3", "--allowance", "-5", "--out", out},
         "La valeur du panier transport doit être supérieure à 0"},
        {{"export", "--db", path, "--year", "2026", "--months", "3", "--allowance", "0", "--out", out},
         "La valeur du panier transport doit être supérieure à 0"},
        {{"statement", "--db", path, "--month", "3", "--year", "2026", "--allowance", "99999999999999999999999"},
         "La valeur du panier transport ne peut pas dépasser 9999"},
        {{"export", "--db", path, "--year", "2026", "--months", "3", "--allowance", "10000", "--out", out},
         "La valeur du panier transport ne peut pas dépasser 9999"},
        {{"statement", "--db", path, "--month", "3", "--year", "2026", "--allowance", "vingt"},
         "La valeur du panier transport doit être un nombre"},
        // A month named twice is a mistake, not a wish.
        {{"export", "--db", path, "--year", "2026", "--months", "1,1", "--out", out}, "le mois 1 y est deux fois"},
        {{"export", "--db", path, "--year", "2026", "--months", "3,1,3", "--out", out}, "le mois 3 y est deux fois"},
    };
    for (const auto& c : cases) {
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.code, 1) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        // The reasons are UTF-8 literals with accents, so they are decoded with fromUtf8 before
        // comparing.
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.reason))) << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    // No refused export wrote its output file, and the init with --demo given twice did not create
    // path + "2".
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_FALSE(QFile::exists(path + "2"));
    // The same values, each once and within the rule, pass.
    EXPECT_EQ(cli({"statement", "--db", path, "--month", "3", "--year", "2026", "--allowance", "9999"}).code, 0);
    // An allowance written as 0,5 passes where 0 alone is refused, and months listed as 3,1 are
    // accepted in that order.
    EXPECT_EQ(cli({"export", "--db", path, "--year", "2026", "--months", "3,1", "--allowance", "0,5", "--out", out}).code, 0);
}

// Each case damages a fresh copy of the demo database through the tool's own query command;
// statement must then name what is missing and the damaged file's path.
TEST_F(CliOptionRules, ADatabaseMissingAColumnOrATableIsNamedWithWhatItLacks) {
    const struct {
        const char* change;
        const char* reason;
    } cases[] = {
        {"ALTER TABLE SALARIES DROP COLUMN PRENOM", "La colonne « PRENOM » est absente de la base de données"},
        {"DROP TABLE NATURE_ABS", "La table « NATURE_ABS » est absente de la base de données"},
    };
    for (const auto& c : cases) {
        const QString damaged = dir.filePath("incomplete.mdb");
        // QFile::copy does not overwrite an existing file, so the copy from the previous case is
        // removed first.
        QFile::remove(damaged);
        ASSERT_TRUE(QFile::copy(path, damaged));
        ASSERT_EQ(cli({"query", "--db", damaged, c.change}).code, 0) << c.change;
        const CliRun r = cli({"statement", "--db", damaged, "--month", "3", "--year", "2026"});
        EXPECT_EQ(r.code, 1) << c.change;
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.reason))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QDir::toNativeSeparators(damaged))) << r.err.toStdString();
    }
}

} // namespace
