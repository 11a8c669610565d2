/*
 * Runs the command-line export as a separate process through cli() and checks its exit code, its
 * standard output and error, and the workbook it leaves behind. The CliExport fixture fills a
 * small company, closes its own connection so the command can open the file, and builds the export
 * arguments around a given month list. Tests then vary one argument, or change the stored data
 * with the query command, before exporting. CliExportGenerated builds a synthetic database with
 * the generate command and exports it instead. Both fixtures are registered to run once per
 * database engine.
 */
#include "ExportFixture.h"
#include "WorkbookXml.h"
#include "support/CliRunner.h"
#include "data/Clock.h"
#include "support/TestEngines.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class CliExport : public ::testing::Test {
protected:
    void SetUp() override {
        // AA reduces the allowance from a threshold of 0.5 and PE keeps it. Employee 2 sits in
        // cost centre STC and is left out, hence "Salaries: 2" in the summary.
        f.nature("AA", "AA(N050)", "Jours", true, 0.5);
        f.nature("PE", "Prime d'été [N070]");
        f.employee("1", "Durand");
        f.employee("2", "Martin", "STC");
        f.employee("3", "Petit");
        f.absence("1", "2026-03-02 00:00:00", "PE", 2);
        f.absence("3", "2026-01-05 00:00:00", "AA", 1);
        f.connection().close();   // the command opens the file itself
        out = QDir(f.folder()).filePath("paie.xlsx");
    }
    QStringList args(const QString& months) {
        return f.database().cliArgs({"export", "--db", f.database().path(), "--year", "2026", "--months", months, "--out", out});
    }
    ExportFixture f;
    QString out;
};

TESTS_ON_BOTH_ENGINES(CliExport);

TEST_F(CliExport, WritesTheWorkbookAndPrintsTheCompletionSummary) {
    // "3,1" is printed in calendar order as Janvier_Mars, and "20,5" is read as 20.5. Headings are
    // on row 2 and employees from row 3. Employee 1's PE of 2 keeps the whole 20.5 in G3. Employee
    // 3's AA of 1 reaches its 0.5 threshold, so H4 is 20.5 - 1 = 19.5.
    const CliRun r = cli(args("3,1") << "--allowance" << "20,5");
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty());
    EXPECT_EQ(r.out, "Export termine avec succes !\n\nFichier: " + out +
                         "\nSalaries: 2\nRubriques: 2\nAnnee: 2026\nMois: Janvier_Mars\n");
    const WorkbookXml book(out);
    EXPECT_EQ(book.cell("F2")->text, "Prime d'été [N070]");
    EXPECT_EQ(book.cell("F3")->text, "2");
    EXPECT_EQ(book.cell("G3")->text, "20.5");
    EXPECT_EQ(book.cell("A4")->text, "3");
    EXPECT_EQ(book.cell("H4")->text, "19.5");
    EXPECT_EQ(book.lastRow, 4);
}

// Each case breaks one thing: no --out, a database that does not exist, a year too long for a
// number, month 13, an allowance that is not a number, a stray argument, and an output folder that
// does not exist.
TEST_F(CliExport, EachFailureIsOneLineAndAFailureCode) {
    const QString missing = QDir(f.folder()).filePath("absent.mdb");
    const struct { QStringList args; const char* mentions; } cases[] = {
        {f.database().cliArgs({"export", "--db", f.database().path(), "--year", "2026", "--months", "1"}), "--out"},
        {{"export", "--db", missing, "--year", "2026", "--months", "1", "--out", out}, "absent.mdb"},
        {args("1").replaceInStrings("2026", "99999999999"), "trop longue"},
        {args("13"), "13"},
        {args("1") << "--allowance" << "beaucoup", "beaucoup"},
        {args("1") << "extra", "extra"},
        {QStringList(args("1")).replaceInStrings(out, f.folder() + "/absent/paie.xlsx"), "Erreur: Impossible de créer le fichier"},
    };
    for (const auto& c : cases) {
        const CliRun r = cli(c.args);
        EXPECT_NE(r.code, 0) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.mentions)) << r.err.toStdString();
    }
    // No case leaves a workbook behind, and a failed open does not create the missing database
    // file.
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(CliExport, TheExportsOwnStopsAreOneLineEach) {
    // One change after the other: the rubrics are looked at first.
    const struct { const char* change; const char* line; } cases[] = {
        {"UPDATE SALARIES SET BLOCK = True", "tolve-cli export : Aucune donnee trouvee pour la periode selectionnee\n"},
        {"UPDATE NATURE_ABS SET RUB_NA = ''", "tolve-cli export : Aucune rubrique trouvee dans NATURE_ABS\n"},
    };
    for (const auto& c : cases) {
        // The change goes through the query command and stays for the next case, so the second
        // case runs with every employee already blocked.
        ASSERT_EQ(cli(f.database().cliArgs({"query", "--db", f.database().path(), c.change})).code, 0);
        const CliRun r = cli(args("1"));
        EXPECT_NE(r.code, 0);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_EQ(r.err, c.line);
        EXPECT_FALSE(QFile::exists(out));
    }
}

TESTS_ON_BOTH_ENGINES(CliExportGenerated);

// The clock is fixed only while generating and reset before the export. The summary must then
// report twelve rubrics.
TEST(CliExportGenerated, ASyntheticCompanyExportsADozenRubricsAllInUse) {
    Clock::setFixed(QDateTime(QDate(2026, 4, 15), QTime(12, 0)));
    QTemporaryDir dir;
    const QString db = dir.filePath("bench.mdb"), out = dir.filePath("paie.xlsx");
    ASSERT_EQ(cli({"generate", db, "--employees", "400", "--months", "3"}).code, 0);
    Clock::setFixed(QDateTime());
    const CliRun r = cli({"export", "--db", db, "--year", "2026", "--months", "1,2,3", "--out", out});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("\nRubriques: 12\n")) << r.out.toStdString();
    // Every rubric column holds some absence.
    const WorkbookXml book(out);
    // Columns E to P are the twelve rubric columns. On failure the message shows the heading from
    // row 2 of the column that holds no amount above zero.
    for (QChar col = u'E'; col <= u'P'; col = QChar(col.unicode() + 1)) {
        bool used = false;
        for (int row = 3; row <= book.lastRow && !used; ++row) {
            const WorkbookXml::Cell* c = book.cell(col + QString::number(row));
            used = c && c->text.toDouble() > 0;
        }
        EXPECT_TRUE(used) << book.cell(col + QString("2"))->text.toStdString();
    }
}

} // namespace
