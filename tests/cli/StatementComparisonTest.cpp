/*
 * Tests StatementComparison::lastMonth, which takes two connections and compares the monthly
 * statement of each side. The month compared is expected to be that of the latest absence. The
 * result carries that month and year, the number of lines, the first differing line, whether a
 * comparison took place, and a one-line French report. Copies of the demo company must match; one
 * changed absence or one missing employee must not; empty databases give nothing to compare.
 */
#include "cli/StatementComparison.h"
#include "data/SqlQuery.h"
#include "support/TestDatabase.h"
#include <gtest/gtest.h>

namespace {

TEST(StatementComparison, TheLastMonthOfTwoCopiesOfTheSameCompanyIsIdentical) {
    TestDatabase a(TestDatabase::Demo), b(TestDatabase::Demo);
    const StatementComparison c = StatementComparison::lastMonth(a.connection(), b.connection());
    // The date of the latest absence in the source sets the month and year the comparison is
    // expected to cover.
    const QDate last = SqlQuery::scalar(a.connection(), "SELECT MAX([DATE]) FROM ABSSENCES").toDateTime().date();
    EXPECT_EQ(c.month, last.month());
    EXPECT_EQ(c.year, last.year());
    EXPECT_GT(c.lines, 0);
    EXPECT_TRUE(c.identical());
    // The month is padded to two digits, so March reads 03.
    EXPECT_EQ(c.report(), QStringLiteral("État mensuel de %1/%2 identique des deux côtés : %3 ligne(s).")
                              .arg(last.month(), 2, 10, QLatin1Char('0')).arg(last.year()).arg(c.lines));
}

TEST(StatementComparison, AnAbsenceReadDifferentlyOnOneSideIsFoundAtItsLine) {
    TestDatabase a(TestDatabase::Demo), b(TestDatabase::Demo);
    // The target counts one absence of the last month as another amount.
    b.exec("UPDATE ABSSENCES SET ABS = ABS + 1 WHERE ID = (SELECT ID FROM ABSSENCES ORDER BY [DATE] DESC, ID LIMIT 1)");
    const StatementComparison c = StatementComparison::lastMonth(a.connection(), b.connection());
    EXPECT_FALSE(c.identical());
    // firstDifference is counted from 1 and cannot exceed the number of lines.
    EXPECT_GE(c.firstDifference, 1);
    EXPECT_LE(c.firstDifference, c.lines);
    EXPECT_TRUE(c.report().startsWith(QStringLiteral("L'état mensuel de %1/%2 diffère entre la source et la cible à partir de la ligne %3 : ")
                                          .arg(c.month, 2, 10, QLatin1Char('0')).arg(c.year).arg(c.firstDifference)))
        << c.report().toStdString();

    // A target missing an employee's line differs too, where the lines part.
    TestDatabase shorter(TestDatabase::Demo);
    // Removes the employee with the highest matricule among those whose BLOCK is 0 or NULL, so
    // that employee's line is missing from the target.
    shorter.exec("DELETE FROM SALARIES WHERE MATRICULE = (SELECT MAX(MATRICULE) FROM SALARIES WHERE BLOCK = 0 OR BLOCK IS NULL)");
    EXPECT_FALSE(StatementComparison::lastMonth(a.connection(), shorter.connection()).identical());
}

TEST(StatementComparison, NoAbsenceMeansNothingToCompare) {
    TestDatabase a, b;
    const StatementComparison c = StatementComparison::lastMonth(a.connection(), b.connection());
    // With no absence nothing is compared, and the result still counts as identical.
    EXPECT_FALSE(c.compared());
    EXPECT_TRUE(c.identical());
    EXPECT_EQ(c.report(), "Aucune absence : pas d'état mensuel à comparer.");
}

} // namespace
