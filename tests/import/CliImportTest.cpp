/*
 * Runs the command-line import three times against one CSV of three absence rows: first as a dry
 * run, then for real, then once more to reach the exit code for a run that imports nothing. Each
 * run reads its counts from the start of standard output and the row count of ABSSENCES from the
 * database. The runs share the database and the folder, so their order matters: the third run
 * depends on the second run's rows already being stored. A last call names an unknown table and
 * must fail on standard error.
 */
#include "../absences/AbsenceFixture.h"
#include "data/SqlQuery.h"
#include "support/CliRunner.h"
#include "support/QStringPrinter.h"
#include "support/TestDatabase.h"
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(CliImport, PrintsTheCountsAndExitsOneWhenNothingCouldBeImported) {
    TestDatabase db;
    AbsenceFixture::fill(db);
    QTemporaryDir dir;
    const QString csv = dir.filePath("absences.csv");
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Semicolon-separated, with a decimal comma in "2,5"; the counts below expect two rows to
        // pass and one to be refused, 9999 being the matricule expected to be unknown.
        f.write("Matricule;Date;Code NA;Jours\n1001;05/01/2026;MAL;1\n1002;05/01/2026;RET;2,5\n9999;05/01/2026;MAL;1\n");
    }
    // Re-queried after each run so every check sees the table as that run left it.
    auto count = [&] { return SqlQuery::scalar(db.connection(), "SELECT COUNT(*) FROM ABSSENCES").toInt(); };
    const int before = count();

    // A dry run reports "importables" rather than "importées", leaves the table unchanged and
    // writes no "_refus" workbook.
    CliRun r = cli(db.cliArgs({"import", "--db", db.path(), "--table", "absences", csv, "--dry-run"}));
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("Lues : 3, importables : 2, refusées : 1\n")) << r.out.toStdString();
    EXPECT_EQ(count(), before);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("absences_refus.xlsx")));

    // A real run writes the two passing rows and puts the refused one in a workbook beside the
    // CSV, named after it with "_refus".
    r = cli(db.cliArgs({"import", "--db", db.path(), "--table", "absences", csv}));
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("Lues : 3, importées : 2, refusées : 1\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("Lignes refusées et leur motif : " + dir.filePath("absences_refus.xlsx"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("Sauvegarde automatique : ")) << r.out.toStdString();
    EXPECT_EQ(count(), before + 2);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("absences_refus.xlsx")));

    // Imported again, every row is refused (one absence a day): nothing could be imported.
    r = cli(db.cliArgs({"import", "--db", db.path(), "--table", "absences", csv}));
    // Exit code 1 means no row was imported, even though the file was read without error.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.startsWith("Lues : 3, importées : 0, refusées : 3\n")) << r.out.toStdString();
    EXPECT_EQ(count(), before + 2);

    // Same file, unknown table key: a non-zero exit and an error naming the key in French quotes.
    r = cli(db.cliArgs({"import", "--db", db.path(), "--table", "missions", csv}));
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains("table inconnue « missions »")) << r.err.toStdString();
}
