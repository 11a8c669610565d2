/*
 * Runs the holidays command of tolve-cli on a test database and checks its CSV and JSON listings
 * and its refusals. Each call first closes the test's own connection, then passes the database
 * path plus the given arguments. Listing a year prints the rows stored for it, and --propose
 * stores the year's proposal before listing. Refused arguments must exit with 1, print one French
 * line on the error output and store nothing.
 */
#include "holidays/HolidayProposal.h"
#include "support/CliRunner.h"
#include "support/QStringPrinter.h"
#include "support/TestDatabase.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

class CliHolidays : public ::testing::Test {
protected:
    CliRun run(const QStringList& args) {
        db.connection().close();   // the command opens the database itself
        return cli(db.cliArgs(QStringList{"holidays", "--db", db.path()} + args));
    }
    TestDatabase db;
};

TEST_F(CliHolidays, ProposesOnceAndListsTheYearInCsvAndJson) {
    const QString header = "DATE,LIBELLE,LIBELLE_A,TYPE,CONFIRME\n";
    CliRun r = run({"--year", "2026"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // Nothing is stored yet, so the year's list is the header alone.
    EXPECT_EQ(r.out, header);

    r = run({"--year", "2026", "--propose"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    const std::vector<Holiday> proposal = HolidayProposal::forYear(2026);
    // One line per proposed holiday after the header, so the stored list holds exactly
    // HolidayProposal's rows for the year.
    ASSERT_EQ(lines.size(), qsizetype(proposal.size()) + 1);
    // lines[0] is the header; rows follow in the proposal's order, with the civil row confirmed
    // and the religious one not.
    EXPECT_EQ(lines[1], QString::fromUtf8("2026-01-01,Jour de l'An,رأس السنة الميلادية,fixe,true"));
    EXPECT_EQ(lines[3], QString::fromUtf8("2026-03-20,Aïd el-Fitr (1er jour),عيد الفطر (اليوم الأول),religieux,false"));
    // Proposing again changes nothing.
    EXPECT_EQ(run({"--year", "2026", "--propose"}).out, r.out);
    // Listing without --propose prints the same text, so what --propose prints is the whole stored
    // list, not only the rows it added.
    EXPECT_EQ(run({"--year", "2026"}).out, r.out);

    r = run({"--year", "2026", "--format", "json"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QJsonParseError error;
    const QJsonArray rows = QJsonDocument::fromJson(r.out.toUtf8(), &error).array();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << r.out.toStdString();
    // JSON holds one object per holiday, with no header row, keyed by the CSV column names.
    ASSERT_EQ(rows.size(), qsizetype(proposal.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject o = rows[i].toObject();
        EXPECT_EQ(o["DATE"].toString(), proposal[size_t(i)].date.toString(Qt::ISODate));
        EXPECT_EQ(o["LIBELLE"].toString(), proposal[size_t(i)].label);
        EXPECT_EQ(o["LIBELLE_A"].toString(), proposal[size_t(i)].labelArabic);
        EXPECT_EQ(o["TYPE"].toString(), proposal[size_t(i)].religious ? "religieux" : "fixe");
        EXPECT_EQ(o["CONFIRME"].toBool(), proposal[size_t(i)].confirmed);
        // CONFIRME must be a JSON boolean, not the text true or false that CSV prints.
        EXPECT_TRUE(o["CONFIRME"].isBool());
    }
    // Another year is a list of its own.
    EXPECT_EQ(run({"--year", "2027"}).out, header);
}

TEST_F(CliHolidays, BadArgumentsAreRefusedInOneLineAndWriteNothing) {
    const struct {
        QStringList args;
        QString error;
    } cases[] = {
        {{"--year", "1899"}, QString::fromUtf8("tolve-cli holidays : --year doit être un entier de 1900 à 2100 (reçu « 1899 »)\n")},
        {{"--year", "2026", "--format", "xml", "--propose"}, QString::fromUtf8("tolve-cli holidays : --format doit valoir csv ou json (reçu « xml »)\n")},
        {{"--propose"}, QString::fromUtf8("tolve-cli holidays : --year manquant ; attendu : holidays (--db PATH | --server CONN) --year Y "
                                          "[--propose] [--format csv|json]\n")},
    };
    for (const auto& c : cases) {
        const CliRun r = run(c.args);
        EXPECT_EQ(r.code, 1) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.err, c.error);
        EXPECT_TRUE(r.out.isEmpty());
    }
    // Only the header line is printed, so none of the refused calls, the one with --propose
    // included, stored a row.
    EXPECT_EQ(run({"--year", "2026"}).out.count('\n'), 1) << "nothing was proposed";
}

} // namespace
