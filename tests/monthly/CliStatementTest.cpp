/*
 * Runs the command-line tool through cli(), which returns the exit code, standard output and
 * standard error, and checks what each command prints. The statement tests share a small January
 * 2026 company built in SetUp, and the fixture connection is closed before any command runs. The
 * tests compare JSON, CSV and the totals command value by value. Wrong arguments must fail with
 * exactly one error line, print nothing and create no file. generate must write the same bytes for
 * the same seed while the clock is pinned.
 */
#include "StatementFixture.h"
#include "support/CliRunner.h"
#include "data/Clock.h"
#include "data/Connection.h"
#include "data/SqlFunctions.h"
#include "data/SqlQuery.h"
#include "support/ScopedOverrides.h"
#include "support/TestEngines.h"
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Two employees in January 2026: one with a days and an hours absence, one with none.
class CliStatement : public ::testing::Test {
protected:
    void SetUp() override {
        // The label holds a comma and double quotes, so the CSV test can check quoting: the field
        // is wrapped in quotes and the inner quotes are doubled.
        f.centre("100", "Administration, \"siège\"");
        f.nature("CP", "Jours");
        // The three trailing arguments are real, reducesAllowance and the threshold, in the order
        // of StatementFixture::nature.
        f.nature("RET", "Heures", true, true, 1.0);
        f.employee("1", "Durand", "100");
        // No cost centre, so CENTRE_DE_FRAIS and LIBELLE_CF stay null, and this employee sorts
        // ahead of Durand.
        f.employee("2", "Martin");
        f.absence("1", "2026-01-05 00:00:00", "CP", 2);
        f.absence("1", "2026-01-06 00:00:00", "RET", 2.5);
        // This must stay the last step: every insert above goes through this connection.
        f.connection().close();   // the command opens the file itself
    }
    StatementFixture f;
    QString db() { return f.database().path(); }
};

TESTS_ON_BOTH_ENGINES(CliStatement);

TEST_F(CliStatement, JsonHasOneObjectPerRowWithTheColumnsInOrder) {
    // Asking for JSON output. No --allowance is given, so PANIER_TRANSPORT below shows the value
    // the tool uses on its own.
    const CliRun r = cli(f.database().cliArgs({"statement", "--db", db(), "--month", "1", "--year", "2026", "--format", "json"}));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty());
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonArray rows = doc.array();
    // One row per employee; neither employee is blocked.
    ASSERT_EQ(rows.size(), 2);
    // Null cost centre first.
    const QJsonObject martin = rows[0].toObject(), durand = rows[1].toObject();
    EXPECT_EQ(martin["MATRICULE"].toString(), "2");
    // Without absences the totals and day cells are null, not zero.
    EXPECT_TRUE(martin["Total_Jours"].isNull());
    EXPECT_TRUE(martin["J5"].isNull());
    EXPECT_TRUE(martin["CENTRE_DE_FRAIS"].isNull());
    EXPECT_EQ(martin["BLOCK"], QJsonValue(false));
    // A day-unit nature shows as its code followed by the amount in brackets.
    EXPECT_EQ(durand["J5"], QJsonValue("CP (2)"));
    // An hours nature shows the hours worked, as text with a decimal comma: 2.5 hours of absence
    // leaves 5.5.
    EXPECT_EQ(durand["J6"], QJsonValue("5,5"));
    EXPECT_EQ(durand["LIBELLE_CF"], QJsonValue("Administration, \"siège\""));
    // The expected figures agree with an 8-hour day: 2 + 2.5 / 8 = 2.3125 days, and 2 × 8 + 2.5 =
    // 18.5 hours.
    EXPECT_EQ(durand["Total_General_Jours"], QJsonValue(2.3125));
    EXPECT_EQ(durand["Total_General_Heures"], QJsonValue(18.5));
    // 1 January 2026 is a Thursday, so day 2 is a Friday. The CSV test also expects day 3, the
    // Saturday, to be flagged.
    EXPECT_EQ(durand["IsWeekend2"], QJsonValue(1));
    EXPECT_EQ(durand["PANIER_TRANSPORT"], QJsonValue("22"));
    // The text allowance is 22, and the remaining allowance is one less, a number rather than
    // text.
    EXPECT_EQ(durand["PANIER_RESTANT"], QJsonValue(21));
    EXPECT_EQ(durand["ParamYear"], QJsonValue("2026"));

    // Keys in column order, as printed (QJsonObject itself sorts them).
    const QString firstObject = r.out.section('\n', 1, 1);
    QStringList keys;
    // Reads each quoted key that ends in a colon, then jumps to the next comma followed by a
    // quote. Each key is collected in the order it was printed, starting from the object on the
    // line after the opening bracket.
    for (int at = firstObject.indexOf("\""); at >= 0;) {
        const int end = firstObject.indexOf("\":", at + 1);
        if (end < 0) break;
        keys << firstObject.mid(at + 1, end - at - 1);
        const int comma = firstObject.indexOf(",\"", end);
        at = comma < 0 ? -1 : comma + 1;
    }
    // 81 columns: 6 employee fields, month and year, IsWeekend1 to 31 at positions 8 to 38,
    // ParamPT at 39, J1 to J31 at 40 to 70, and 10 totals at 71 to 80.
    ASSERT_EQ(keys.size(), 81);
    EXPECT_EQ(keys.mid(0, 9), (QStringList{"MATRICULE", "NOM", "PRENOM", "REGIME", "CENTRE_DE_FRAIS", "LIBELLE_CF",
                                           "ParamMonth", "ParamYear", "IsWeekend1"}));
    EXPECT_EQ(keys[39], "ParamPT");
    EXPECT_EQ(keys[40], "J1");
    EXPECT_EQ(keys.mid(71), (QStringList{"Total_Jours", "Total_Heures", "Total_General_Jours", "Total_General_Heures",
                                         "Heures_Mensuelles_Config", "Heures_Reelles_Travaillees",
                                         "Taux_Presence_Pourcentage", "PANIER_TRANSPORT", "PANIER_RESTANT", "BLOCK"}));
}

TEST_F(CliStatement, CsvHasAHeaderEmptyNullsAndFullStopNumbers) {
    // No --format is given, so the output is CSV, here with a fractional allowance.
    const CliRun r = cli(f.database().cliArgs({"statement", "--db", db(), "--month", "1", "--year", "2026", "--allowance", "20.5"}));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("MATRICULE,NOM,PRENOM,REGIME,CENTRE_DE_FRAIS,LIBELLE_CF,ParamMonth,ParamYear,IsWeekend1,"));
    EXPECT_TRUE(lines[0].endsWith(",Taux_Presence_Pourcentage,PANIER_TRANSPORT,PANIER_RESTANT,BLOCK"));
    // Martin's empty fields stand for a null centre and label. The month is printed by its name,
    // and the weekend flags for days 1 to 4 are 0,1,1,0.
    EXPECT_TRUE(lines[1].startsWith("2,Martin,Prénom,Normal,,,Janvier,2026,0,1,1,0,"));
    // Four empty totals follow the empty J31. Then come 160 configured hours, 160 worked hours and
    // 100 percent presence. The allowance is text "20,5", quoted because of its comma, and the
    // remaining allowance is the number 20.5.
    EXPECT_TRUE(lines[1].endsWith(",,,,,160,160,100,\"20,5\",20.5,false")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("1,Durand,Prénom,Normal,100,\"Administration, \"\"siège\"\"\",Janvier,"));
    EXPECT_TRUE(lines[2].contains(",CP (2),\"5,5\","));
    // Worked hours are 160 − 18.5 = 141.5, and presence is 141.5 / 160 × 100 = 88.4375. The
    // remaining allowance is 20.5 − 1 = 19.5.
    EXPECT_TRUE(lines[2].endsWith(",2,2.5,2.3125,18.5,160,141.5,88.4375,\"20,5\",19.5,false")) << lines[2].toStdString();
}

TEST_F(CliStatement, TotalsInCsvAndJson) {
    CliRun r = cli(f.database().cliArgs({"totals", "--db", db(), "--month", "1", "--year", "2026"}));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Each nature's total stays in its own unit and is printed without trailing zeros, in code
    // order.
    EXPECT_EQ(r.out, "CODE_NA,LIBELLE_NA,Total_Absences,UNITE\nCP,Nature CP,2,Jours\nRET,Nature RET,2.5,Heures\n");
    r = cli(f.database().cliArgs({"totals", "--db", db(), "--month", "1", "--year", "2026", "--format", "json"}));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // In JSON, each object sits on its own line with its keys in column order.
    EXPECT_EQ(r.out, "[\n{\"CODE_NA\":\"CP\",\"LIBELLE_NA\":\"Nature CP\",\"Total_Absences\":2,\"UNITE\":\"Jours\"},\n"
                     "{\"CODE_NA\":\"RET\",\"LIBELLE_NA\":\"Nature RET\",\"Total_Absences\":2.5,\"UNITE\":\"Heures\"}\n]\n");
    r = cli(f.database().cliArgs({"totals", "--db", db(), "--month", "2", "--year", "2026", "--format", "json"}));
    // February holds no absence, which gives an empty array rather than an error.
    EXPECT_EQ(r.out, "[]\n");
}

TEST_F(CliStatement, BadArgumentsGiveOneLineAndAFailureCode) {
    const QString missing = f.database().folder() + "/absent.mdb";
    const QString present = f.database().folder() + "/present.mdb";
    {
        QFile file(present);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Gives the file some content so that generate finds it already there and refuses it.
        file.write("déjà là");
    }
    // Each case pairs a wrong command line with a text its one error line must contain: the faulty
    // option, the missing file name, the stray argument, or the word printed for an existing file.
    const struct { QStringList args; const char* mentions; } cases[] = {
        {f.database().cliArgs({"statement", "--db", db(), "--month", "13", "--year", "2026"}), "--month"},
        {f.database().cliArgs({"statement", "--db", db(), "--month", "0", "--year", "2026"}), "--month"},
        {f.database().cliArgs({"statement", "--db", db(), "--month", "1", "--year", "deux"}), "--year"},
        {{"statement", "--db", missing, "--month", "1", "--year", "2026"}, "absent.mdb"},
        {f.database().cliArgs({"statement", "--db", db(), "--year", "2026"}), "--month"},
        {{"statement", "--month", "1", "--year", "2026"}, "--db"},
        {f.database().cliArgs({"statement", "--db", db(), "--month", "1", "--year", "2026", "--allowance", "beaucoup"}), "--allowance"},
        {f.database().cliArgs({"statement", "--db", db(), "--month", "1", "--year", "2026", "--allowance", "0"}), "--allowance"},
        {f.database().cliArgs({"statement", "--db", db(), "--month", "1", "--year", "2026", "--format", "xml"}), "--format"},
        {f.database().cliArgs({"statement", "--db", db(), "--month", "1", "--year", "2026", "--colour"}), "--colour"},
        {f.database().cliArgs({"statement", "--db", db(), "--month", "1", "--year", "2026", "extra"}), "extra"},
        {f.database().cliArgs({"totals", "--db", db(), "--month", "13", "--year", "2026"}), "--month"},
        {{"totals", "--db", missing, "--month", "1", "--year", "2026"}, "absent.mdb"},
        {{"generate", f.database().folder() + "/x.mdb"}, "--employees"},
        {{"generate", f.database().folder() + "/x.mdb", "--employees", "dix"}, "--employees"},
        {{"generate", present, "--employees", "10"}, "existe"},
    };
    for (const auto& c : cases) {
        const CliRun r = cli(c.args);
        EXPECT_NE(r.code, 0) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << c.args.join(' ').toStdString();
        // Exactly one newline: a single-line message, with no stack of lines.
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.mentions)) << r.err.toStdString();
    }
    // A failed command must not create the database it was pointed at, nor the file generate was
    // asked to write.
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(QFile::exists(f.database().folder() + "/x.mdb"));
}

TEST_F(CliStatement, ADatabaseWithoutTheTablesFailsWithOneLine) {
    QTemporaryDir dir;
    const QString path = dir.filePath("empty.mdb");
    {
        Connection c;
        // The inner scope closes this connection before the command opens the file, which has no
        // tables.
        c.createNew(path);
    }
    const CliRun r = cli({"statement", "--db", path, "--month", "1", "--year", "2026"});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
}

// Returns an empty array when the file cannot be opened.
QByteArray fileHash(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

TEST(CliGenerate, SameSeedSameFileAndRealisticContent) {
    // Pins "now" to 18 March 2026, so the generated months and the file bytes depend only on the
    // seed.
    ScopedClock clock(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
    QTemporaryDir dir;
    const QString a = dir.filePath("a.mdb"), b = dir.filePath("b.mdb"), c = dir.filePath("c.mdb");
    // Seeds 7, 7 and 8: a and b must match byte for byte, and c must differ.
    for (const auto& [path, seed] : {std::pair{a, "7"}, std::pair{b, "7"}, std::pair{c, "8"}}) {
        const CliRun r = cli({"generate", path, "--employees", "300", "--months", "3", "--seed", seed});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }
    EXPECT_EQ(fileHash(a), fileHash(b));
    EXPECT_NE(fileHash(a), fileHash(c));
    // The temporary file used while generating must be gone once the command succeeds.
    EXPECT_FALSE(QFile::exists(a + ".tmp-generate"));

    Connection conn;
    conn.setDatabase(a);
    conn.open();
    auto one = [&](const char* sql) { return SqlQuery::scalar(conn, sql).toDouble(); };
    EXPECT_EQ(one("SELECT COUNT(*) FROM SALARIES"), 300);
    EXPECT_GE(one("SELECT COUNT(*) FROM CENTRE_DE_FRAIS"), 10);
    EXPECT_GE(one("SELECT COUNT(DISTINCT CENTRE_DE_FRAIS) FROM SALARIES"), 10);
    EXPECT_GT(one("SELECT COUNT(*) FROM SALARIES WHERE BLOCK = 1"), 0);
    EXPECT_GT(one("SELECT COUNT(*) FROM SALARIES WHERE DATE_SORTIE IS NOT NULL"), 0);
    EXPECT_GT(one("SELECT COUNT(*) FROM SALARIES WHERE CENTRE_DE_FRAIS IS NULL"), 0);
    EXPECT_GT(one("SELECT COUNT(*) FROM NATURE_ABS WHERE UNITE = 'Jours' AND RETIRE_PANIER = 1"), 0);
    EXPECT_GT(one("SELECT COUNT(*) FROM NATURE_ABS WHERE UNITE = 'Jours' AND RETIRE_PANIER = 0"), 0);
    EXPECT_GT(one("SELECT COUNT(*) FROM NATURE_ABS WHERE UNITE = 'Heures' AND RETIRE_PANIER = 1"), 0);
    EXPECT_GT(one("SELECT COUNT(*) FROM NATURE_ABS WHERE UNITE = 'Heures' AND RETIRE_PANIER = 0"), 0);
    // Exactly one generated nature is not a real absence.
    EXPECT_EQ(one("SELECT COUNT(*) FROM NATURE_ABS WHERE EST_VRAI_ABSENCE = 0"), 1);
    // Some generated absences use codes that no nature defines.
    EXPECT_GT(one("SELECT COUNT(*) FROM ABSSENCES WHERE CODE_NA NOT IN (SELECT CODE_NA FROM NATURE_ABS)"), 0);
    EXPECT_EQ(one("SELECT HeuresMensuelles FROM configuration WHERE ID = 1"), 173.33);
    // The three months ending with the current one, up to today, on working days only.
    EXPECT_EQ(SqlQuery::scalar(conn, "SELECT MIN([DATE]) FROM ABSSENCES").toString().left(7), "2026-01");
    EXPECT_LE(SqlQuery::scalar(conn, "SELECT MAX([DATE]) FROM ABSSENCES").toString(), "2026-03-18 00:00:00");
    // In DATEPART('w'), 6 and 7 are Friday and Saturday, the non-working days this data uses.
    EXPECT_EQ(one("SELECT COUNT(*) FROM ABSSENCES WHERE DATEPART('w', [DATE]) IN (6, 7)"), 0);
    double workingDays = 0;
    // Counts the working days from 1 January to 18 March, the generated range.
    for (QDate d(2026, 1, 1); d <= QDate(2026, 3, 18); d = d.addDays(1)) workingDays += SqlFunctions::weekday(d) < 6;
    // The share of employee working days with an absence must fall between 8 and 11 percent.
    const double share = one("SELECT COUNT(*) FROM ABSSENCES") / (300 * workingDays);
    EXPECT_GT(share, 0.08);
    EXPECT_LT(share, 0.11);
    // No employee has two absences on the same date.
    EXPECT_EQ(one("SELECT COUNT(*) FROM (SELECT 1 FROM ABSSENCES GROUP BY MATRICULE_SA, [DATE] HAVING COUNT(*) > 1)"), 0);
}

} // namespace
