/*
 * Checks EmployeeHistory::load, its command-line output and its PDF statement against totals
 * recomputed with plain SQL on the same database. The fixture seeds three employees with years of
 * absences drawn from a seeded generator, mixing in a lowercase code and a code with no nature,
 * plus mission orders. plainSum and plainPairs give the expected total per year and code, and the
 * number of year/code pairs. Only the leave test saves settings, so in the others no leave is
 * counted. The command-line test runs the history command through cli and reads the PDF back with
 * pdftotext.
 */
#include "data/SqlQuery.h"
#include "leave/EmployeeHistory.h"
#include "leave/HistoryReport.h"
#include "leave/LeaveSettingsStore.h"
#include "support/CliRunner.h"
#include "support/QStringPrinter.h"
#include "support/ScopedOverrides.h"
#include "support/TestDatabase.h"
#include "support/TestEngines.h"
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The as-of date passed to load and the exclusive end of the generated absences; it lies in the
// 2025-2026 leave period.
const QDate kToday(2026, 6, 1);

// A small company with years of absences of every unit, a nature missing from the
// table and codes written in another letter case, the same on either engine.
class EmployeeHistoryTest : public ::testing::Test {
protected:
    EmployeeHistoryTest() {
        // Three natures: RET is counted in hours, the other two in days.
        db.exec("INSERT INTO NATURE_ABS (CODE_NA, LIBELLE_NA, UNITE, EST_VRAI_ABSENCE, DUPLICATE) VALUES "
                "('CA', 'Congé annuel', 'Jours', TRUE, TRUE), ('RET', 'Retard', 'Heures', TRUE, TRUE), "
                "('MAL', 'Maladie', 'Jours', TRUE, TRUE)");
        db.exec("INSERT INTO FONCTIONS (CODE_FO, LIBELLE_FO, LIBELLE_FO_A) VALUES ('3', 'Technicien', 'تقني')");
        // O''HARA is the SQL-escaped O'HARA; only 1001 has Arabic names, a function and an entry
        // date, which the statement test reads back.
        db.exec("INSERT INTO SALARIES (MATRICULE, NOM, PRENOM, NOM_A, PRENOM_A, FONCTION, DATE_ENTREE) VALUES "
                "('1001', 'BENALI', 'Karim', 'بن علي', 'كريم', '3', '2019-09-16 00:00:00'), "
                "('1002', 'O''HARA', 'Patrick', NULL, NULL, NULL, NULL), ('1003', 'SAIDI', 'Amina', NULL, NULL, NULL, NULL)");
        // A fixed seed gives the same absences on every run and on either engine.
        QRandomGenerator random(7);
        const char* codes[] = {"CA", "ca", "RET", "MAL", "XX"};
        inTransaction(db.connection(), [&] {
            SqlQuery insert(db.connection(), "INSERT INTO ABSSENCES (MATRICULE_SA, [DATE], CODE_NA, ABS) VALUES (:M, :D, :C, :A)");
            for (const char* m : {"1001", "1002", "1003"})
                for (QDate d(2019, 10, 1); d < kToday; d = d.addDays(1 + random.bounded(6))) {
                    insert.bind("M", QString::fromLatin1(m));
                    insert.bind("D", d.toString("yyyy-MM-dd") + " 00:00:00");
                    // bounded(5) picks any of the five codes, so "ca" and the undefined "XX"
                    // appear alongside the defined ones.
                    insert.bind("C", QString::fromLatin1(codes[random.bounded(5)]));
                    // bounded(16) / 2.0 gives 0 to 7.5 in half steps, zero included.
                    insert.bind("A", random.bounded(16) / 2.0);
                    insert.exec();
                    // reset lets the one prepared statement be bound again for the next row.
                    insert.reset();
                }
        });
        // 1001 has two missions, one without an end date; 1002 has one; 1003 has none.
        db.exec("INSERT INTO MISSION_ORDERS (N_MISSION, MATRICULE_SA, DATE_DB, DATE_FN, LIEU_MISSION, OBJET_MISSION) VALUES "
                "('2024/5/2/001', '1001', '2024-05-06 00:00:00', '2024-05-08 00:00:00', 'Oran', 'Formation'), "
                "('2021/1/4/001', '1001', '2021-01-10 00:00:00', NULL, 'Sétif', 'Audit'), "
                "('2024/5/2/002', '1002', '2024-05-06 00:00:00', NULL, 'Alger', 'Réunion')");
    }
    // Expected total: a direct SUM over the half-open year [year-01-01, (year+1)-01-01) for one
    // code as written; COALESCE turns an empty set into 0.
    double plainSum(const QString& matricule, int year, const QString& code) {
        return SqlQuery::scalar(db.connection(),
                                "SELECT COALESCE(SUM(ABS), 0) FROM ABSSENCES WHERE MATRICULE_SA = :M AND CODE_NA = :C "
                                "AND [DATE] >= :F AND [DATE] < :T",
                                {{"M", matricule}, {"C", code}, {"F", QString::number(year) + "-01-01 00:00:00"},
                                 {"T", QString::number(year + 1) + "-01-01 00:00:00"}})
            .toDouble();
    }
    // Counts the (year, code) groups from 1 January of from onward; from 0 takes every year.
    qint64 plainPairs(const QString& matricule, int from) {
        return SqlQuery::scalar(db.connection(), "SELECT COUNT(*) FROM (SELECT YEAR([DATE]) AS Y, CODE_NA FROM ABSSENCES "
                                                 "WHERE MATRICULE_SA = :M AND [DATE] >= :F GROUP BY YEAR([DATE]), CODE_NA) P",
                                {{"M", matricule}, {"F", QString::number(from) + "-01-01 00:00:00"}})
            .toLongLong();
    }
    TestDatabase db;
};

TESTS_ON_BOTH_ENGINES(EmployeeHistoryTest);

TEST_F(EmployeeHistoryTest, EachYearsTotalOfANatureIsThePlainSumOfItsAbsences) {
    for (const char* matricule : {"1001", "1002", "1003"}) {
        for (const int from : {0, 2023}) {
            SCOPED_TRACE(std::string(matricule) + " from " + std::to_string(from));
            // A from of 0 loads the whole history; 2023 loads only the years from 2023 on.
            const auto h = EmployeeHistory::load(db.connection(), matricule, from, kToday);
            ASSERT_TRUE(h.has_value());
            ASSERT_EQ(qint64(h->years.size()), plainPairs(matricule, from));
            for (const EmployeeHistory::Total& t : h->years) {
                EXPECT_GE(t.year, from);
                EXPECT_NEAR(t.total, plainSum(matricule, t.year, t.code), 1e-9) << t.year << " " << t.code.toStdString();
            }
            // Rebuilding yearly totals from the monthly ones gives as many entries as the yearly
            // list.
            EXPECT_EQ(EmployeeHistory::yearTotals(h->months).size(), h->years.size());
        }
    }
    const auto h = EmployeeHistory::load(db.connection(), "1001", 0, kToday);
    // "CA" and "ca" are one nature; a code without a nature keeps its code, in days.
    EXPECT_EQ(h->natures.size(), 4u);
    // The lookup ignores letter case.
    EXPECT_EQ(h->nature("ca").label, "Congé annuel");
    EXPECT_EQ(h->nature("RET").unit(), "Heures");
    EXPECT_EQ(h->nature("XX").label, "XX");
    EXPECT_EQ(h->employee.nomA, "بن علي");
    EXPECT_EQ(h->employee.fonctionA, "تقني");
    // Missions by start date; no leave counted while no nature counts as leave.
    ASSERT_EQ(h->missions.size(), 2u);
    // 2021-01-10 starts before 2024-05-06, so the Sétif audit comes first.
    EXPECT_EQ(h->missions[0].number, "2021/1/4/001");
    EXPECT_FALSE(h->leaveCounted);
    EXPECT_TRUE(h->leave.empty());
    // An unknown matricule gives no history at all rather than an empty one.
    EXPECT_FALSE(EmployeeHistory::load(db.connection(), "9999", 0, kToday).has_value());
}

TEST_F(EmployeeHistoryTest, LeavePeriodsFollowTheSettings) {
    LeaveSettings s;
    // CA is the only leave nature; the other settings keep their defaults.
    s.natures = {"CA"};
    LeaveSettingsStore(db.connection()).save(s);
    const auto h = EmployeeHistory::load(db.connection(), "1001", 2023, kToday);
    ASSERT_TRUE(h->leaveCounted);
    // 2022-2023 ends in 2023: from it to the period under way.
    ASSERT_EQ(h->leave.size(), 4u);
    EXPECT_EQ(LeaveBalance::label(h->leave.front()), "2022-2023");
    EXPECT_EQ(LeaveBalance::label(h->leave.back()), "2025-2026");
    double taken = 0;
    for (const EmployeeHistory::Total& t : h->years)
        if (t.code.compare("CA", Qt::CaseInsensitive) == 0 && t.year >= 2023) taken += t.total;
    // Keeps the test from passing on nothing: the seeded data hold CA absences from 2023 on.
    EXPECT_GT(taken, 0);
    // The period under way closes at its opening plus rights minus taken, rounded by
    // LeaveBalance::rounded.
    EXPECT_DOUBLE_EQ(h->leave.back().closing,
                     LeaveBalance::rounded(h->leave.back().opening + h->leave.back().rights - h->leave.back().taken));
}

TEST_F(EmployeeHistoryTest, TheCommandLineWritesEachYearsTotalsAndTheIndividualStatement) {
    // Fixes the program's clock at 9:00 on kToday for the command-line runs.
    ScopedClock clock(QDateTime(kToday, QTime(9, 0)));
    CliRun r = cli(db.cliArgs({"history", "--db", db.path(), "--matricule", "1003", "--from", "2025", "--format", "csv"}));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines[0], "type,annee,mois,nature,unite,total,absences,droits,pris,solde");
    // The year total is written as QString::number prints the plain SQL sum; only the line's
    // start, up to the comma after the total, is compared.
    const QString ret2025 = "annee,2025,,RET,Heures," + QString::number(plainSum("1003", 2025, "RET")) + ",";
    EXPECT_EQ(lines.filter(QRegularExpression("^annee,2025,,RET,")).value(0).left(ret2025.size()), ret2025) << r.out.toStdString();
    // One annee line per year/code pair since 2025, and none for 2024.
    EXPECT_EQ(lines.filter(QRegularExpression("^annee,")).size(), plainPairs("1003", 2025));
    EXPECT_TRUE(lines.filter(QRegularExpression("^annee,2024,")).isEmpty());

    QTemporaryDir dir;
    const QString pdf = dir.filePath("releve.pdf");
    r = cli(db.cliArgs({"history", "--db", db.path(), "--matricule", "1001", "--pdf", pdf}));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("Relevé individuel écrit : " + pdf)) << r.out.toStdString();
    QProcess text;
    // pdftotext writes the PDF's text as UTF-8 to standard output ("-"); the wait allows 30
    // seconds.
    text.start("pdftotext", {"-enc", "UTF-8", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    // "Total 2020" shows that without --from the statement covers every year.
    for (const char* expected : {"Relevé individuel", "BENALI Karim", "Technicien", "Ordres de mission", "Sétif", "Total 2020"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(expected))) << expected;
    // Either of 1001's Arabic names is accepted in the extracted text.
    EXPECT_TRUE(printed.contains(QString::fromUtf8("بن علي")) || printed.contains(QString::fromUtf8("كريم"))) << printed.left(400).toStdString();

    r = cli(db.cliArgs({"history", "--db", db.path(), "--matricule", "404"}));
    // An unknown matricule exits with code 1 and writes a French message naming it on standard
    // error.
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, QString::fromUtf8("tolve-cli history : Aucun salarié n'a le matricule « 404 »\n")) << r.err.toStdString();
}

} // namespace
