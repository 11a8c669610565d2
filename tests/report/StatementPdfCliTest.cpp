/*
 * Runs the statement command of tolve-cli on the demo database for month 11 of 2026, writing a PDF
 * into a temporary folder. Tests check the PDF header and trailer, the page count in the printed
 * message and the embedded fonts. They also check that an earlier PDF is replaced only by a
 * complete one and that bad options end with code 1 and no file. folder lists every file left
 * behind, so a stray leftover fails the comparison.
 */
#include "support/CliRunner.h"
#include "support/TestDatabase.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int pageCount(const QByteArray& pdf) {
    // Counts page objects. The following character must not be s, so "/Type /Pages" is skipped and
    // "/Type /Page>>" counts once.
    return int(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

// The demonstration company's statement written as PDF by tolve-cli.
class StatementPdfCli : public ::testing::Test {
protected:
    // The fixture's own connection is closed before each test, leaving the database file to the
    // CLI process.
    void SetUp() override { db.connection().close(); }
    TestDatabase db{TestDatabase::Demo};
    QTemporaryDir out;
    QString pdf() const { return out.filePath("etat.pdf"); }
    CliRun statement(const QString& database, const QString& file, const QStringList& more = {}) {
        return cli(QStringList{"statement", "--db", database, "--month", "11", "--year", "2026", "--pdf", file} + more);
    }
    QStringList folder() const { return QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }
};

TEST_F(StatementPdfCli, WritesOnePdfWithAPagePerCostCentreAndEmbeddedFonts) {
    const CliRun r = statement(db.path(), pdf(), {"--allowance", "20"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QByteArray bytes = readAll(pdf());
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
    const int pages = pageCount(bytes);
    EXPECT_GE(pages, 2);
    // The page total printed by the command must equal the number of page objects found in the
    // bytes.
    EXPECT_EQ(r.out, QStringLiteral("État mensuel écrit : %1 (%2 pages)\n").arg(pdf()).arg(pages));
    // Fonts travel with the file.
    EXPECT_TRUE(bytes.contains("/FontFile2"));
    EXPECT_TRUE(bytes.contains("LiberationSans"));
    EXPECT_EQ(folder(), QStringList{"etat.pdf"});
}

TEST_F(StatementPdfCli, AnEarlierFileIsReplacedOnlyByACompleteOne) {
    QFile old(pdf());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("ancien");
    old.close();

    // A failure before or while writing leaves the earlier file and nothing else.
    QFile broken(out.filePath("abime.mdb"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("pas une base");
    broken.close();
    const struct {
        const char* what;
        CliRun run;
    } failures[] = {
        {"no database", statement(out.filePath("absente.mdb"), pdf())},
        {"not a database", statement(out.filePath("abime.mdb"), pdf())},
        {"a folder in the way", statement(db.path(), out.path())},
    };
    for (const auto& f : failures) {
        EXPECT_EQ(f.run.code, 1) << f.what;
        EXPECT_FALSE(f.run.err.isEmpty()) << f.what;
        EXPECT_EQ(readAll(pdf()), "ancien") << f.what;
    }
    // Only the two files planted by this test remain after all three failures.
    EXPECT_EQ(folder(), (QStringList{"abime.mdb", "etat.pdf"}));

    const CliRun ok = statement(db.path(), pdf());
    ASSERT_EQ(ok.code, 0) << ok.err.toStdString();
    EXPECT_TRUE(readAll(pdf()).startsWith("%PDF-"));
    EXPECT_EQ(folder(), (QStringList{"abime.mdb", "etat.pdf"}));
}

TEST_F(StatementPdfCli, OptionsAreChecked) {
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"--format", "csv"}, "--pdf et --format s'excluent"},
        {{"--allowance", "0"}, "La valeur du panier transport doit être supérieure à 0"},
    };
    for (const auto& c : cases) {
        const CliRun r = statement(db.path(), pdf(), c.args);
        EXPECT_EQ(r.code, 1) << c.message;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        // Each refusal comes before any PDF is created.
        EXPECT_FALSE(QFile::exists(pdf()));
    }
}

} // namespace
