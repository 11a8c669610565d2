/*
 * Runs the command-line mission subcommand against the shared fixture database and checks its exit
 * code, its output streams and the PDF it writes. The fixture fills the database and closes its
 * connection before any command runs against the same file. The mission helper builds the
 * arguments through the database's cliArgs. The cli runner returns code, out and err for the
 * assertions. Each test writes into a temporary directory, which must still be empty after a
 * failed command.
 */
#include "MissionFixture.h"
#include "support/CliRunner.h"
#include "support/QStringPrinter.h"
#include "support/TestEngines.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Returns an empty array when the file cannot be opened, so a missing PDF shows up as failed
// content checks rather than a crash.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class CliMission : public ::testing::Test {
protected:
    CliMission() {
        MissionFixture::fill(db);
        db.connection().close();
    }
    CliRun mission(const QString& number, const QString& file) {
        return cli(db.cliArgs({"mission", "--db", db.path(), "--number", number, "--pdf", file}));
    }
    TestDatabase db;
    QTemporaryDir out;
};

TESTS_ON_BOTH_ENGINES(CliMission);

TEST_F(CliMission, WritesTheOrderAsOnePdfPageWithItsFontsEmbedded) {
    const QString pdf = out.filePath("ordre.pdf");
    const CliRun r = mission("2026/4/12/001", pdf);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Ordre de mission écrit : " + pdf + "\n");
    EXPECT_TRUE(r.err.isEmpty());
    const QByteArray bytes = readAll(pdf);
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    // Counts page objects only: the [^s] keeps the /Type /Pages tree node out of the count, so
    // exactly one match means a one-page document.
    EXPECT_EQ(QString::fromLatin1(bytes).count(QRegularExpression("/Type\\s*/Page[^s]")), 1);
    // Latin text in the face standing for Arial, Arabic in a face drawn for it.
    EXPECT_TRUE(bytes.contains("LiberationSans-Bold"));
    EXPECT_TRUE(bytes.contains("NotoNaskhArabic-Bold"));
    // No third family may be embedded; each script must come from the face named above.
    EXPECT_FALSE(bytes.contains("DejaVu"));
}

TEST_F(CliMission, AnOrderWithNothingToPrintFailsWithTheWindowsMessage) {
    const QString pdf = out.filePath("ordre.pdf");
    // 2026/4/20/001 names matricule 9999, which no employee has, and 2026/9/9/009 is no order at
    // all; both must give the same message with the number substituted.
    for (const char* number : {"2026/4/20/001", "2026/9/9/009"}) {
        const CliRun r = mission(QString::fromLatin1(number), pdf);
        EXPECT_EQ(r.code, 1) << number;
        EXPECT_EQ(r.err, QStringLiteral("tolve-cli mission : Aucune donnée trouvée pour la mission n°: %1\n").arg(number));
        EXPECT_TRUE(r.out.isEmpty()) << number;
    }
    // A failed command leaves no file, not even a hidden one, in the output directory.
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(CliMission, OptionsAreChecked) {
    // Each entry lacks one required piece (--pdf, --number, --db, an existing database file) or
    // carries one stray argument.
    const QStringList bad[] = {
        db.cliArgs({"mission", "--db", db.path(), "--number", "2026/4/12/001"}),
        db.cliArgs({"mission", "--db", db.path(), "--pdf", out.filePath("x.pdf")}),
        {"mission", "--number", "1", "--pdf", out.filePath("x.pdf")},
        {"mission", "--db", out.filePath("absente.mdb"), "--number", "2026/4/12/001", "--pdf", out.filePath("x.pdf")},
        db.cliArgs({"mission", "--db", db.path(), "--number", "2026/4/12/001", "--pdf", out.filePath("x.pdf"), "en-trop"}),
    };
    for (const QStringList& args : bad) {
        const CliRun r = cli(args);
        EXPECT_EQ(r.code, 1) << qPrintable(args.join(' '));
        // Every failure is reported on exactly one line.
        EXPECT_EQ(r.err.count('\n'), 1) << qPrintable(r.err);
        EXPECT_TRUE(r.err.startsWith("tolve-cli mission : ")) << qPrintable(r.err);
    }
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
