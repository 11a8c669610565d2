/*
 * Checks that the statement laid out page by page, as pages are requested, matches the statement
 * laid out all at once from rows held entirely in memory. It also checks that the streamed
 * statement dataset yields the same rows, filter result and located record as the rows computed in
 * memory. The fixture fills the test database with synthetic data and holds a French locale and a
 * fixed clock for each test.
 */
#include "cli/SyntheticData.h"
#include "data/Regional.h"
#include "monthly/MonthlyStatement.h"
#include "monthly/StatementDatasets.h"
#include "monthly/StatementDayColumns.h"
#include "monthly/StatementReport.h"
#include "monthly/StatementTemplate.h"
#include "report/PreparedDocument.h"
#include "report/ReportLayout.h"
#include "support/DocumentPages.h"
#include "support/ScopedOverrides.h"
#include "support/TestDatabase.h"
#include <gtest/gtest.h>

namespace {

// A company of a few hundred employees over a dozen cost centres: some twenty pages.
class StatementStream : public ::testing::Test {
protected:
    void SetUp() override {
        Regional::setLocaleOverride(QLocale(QLocale::French, QLocale::France));
        SyntheticData::fill(db.connection(), {300, 2, 7});
    }
    void TearDown() override { Regional::clearLocaleOverride(); }

    // Holds the clock at one fixed moment while the fixture lives, so both layouts see the same
    // time.
    ScopedClock clock{QDateTime(QDate(2026, 4, 15), QTime(9, 0))};
    TestDatabase db;
};

// The statement as it was printed before its rows were written out only as they are
// read: every row held as values, the whole document laid out at once.
PreparedReport pagesOfRowsHeldWhole(Connection& c, int month, int year, double allowance) {
    // Both datasets carry the data module's query names. Their parameters are declared before the
    // loaders are set and the datasets opened, and they are linked under the source names the
    // template's fields refer to.
    QueryDataset statement(&c, QStringLiteral("FDQuery_ETAT_MONSIEUL"));
    QueryDataset totals(&c, QStringLiteral("FDQueryQ_Global_Absences"));
    StatementDatasets::declareParams(statement, totals);
    statement.setLoader(StatementDatasets::statementLoader());
    totals.setLoader(StatementDatasets::natureTotalsLoader());
    StatementDatasets::open(statement, totals, month, year, allowance);
    DatasetReportSource statementLink(QString::fromLatin1(StatementTemplate::kStatementSource), &statement);
    DatasetReportSource totalsLink(QString::fromLatin1(StatementTemplate::kNatureSource), &totals);
    ReportTemplate t = StatementTemplate::build();
    StatementDayColumns::configureDayColumns(t, year, month);
    StatementDayColumns::shadeWeekendColumns(t, year, month);
    return ReportLayout::prepare(t, ReportSources{&statementLink, &totalsLink});
}

TEST_F(StatementStream, PagesLaidOutAsTheyAreAskedForAreTheStatementsPagesAsBefore) {
    for (const int month : {3, 4}) {
        const PreparedReport before = pagesOfRowsHeldWhole(db.connection(), month, 2026, 22);
        StatementReport report(db.connection(), month, 2026, 22);
        std::unique_ptr<PreparedDocument> document = report.document();
        // prepare(1) lays out the first page only. With twelve or more pages, one page is less
        // than a fifth of the work, so progress must lie strictly between 0 and 0.2.
        ASSERT_TRUE(document->prepare(1));
        EXPECT_FALSE(document->complete()) << "the first page comes before the others are laid out";
        EXPECT_GT(document->progress(), 0.0);
        EXPECT_LT(document->progress(), 0.2);
        // allPages lays out and collects the remaining pages of the same document.
        const std::vector<PreparedPage> pages = allPages(*document);
        ASSERT_GE(before.pages.size(), 12u) << month;
        // The page counts must match before pages are compared one by one for equality.
        ASSERT_EQ(pages.size(), before.pages.size()) << month;
        for (size_t i = 0; i < pages.size(); ++i) EXPECT_TRUE(pages[i] == before.pages[i]) << "month " << month << ", page " << i + 1;
    }
}

TEST_F(StatementStream, TheStatementsRowsAreTheRowsHeldWhole) {
    const MonthlyStatement statement = MonthlyStatement::compute(db.connection(), 3, 2026, 22.0);
    const ResultSet whole = StatementDatasets::statementRows(statement);
    QueryDataset streamed(&db.connection(), QStringLiteral("FDQuery_ETAT_MONSIEUL"));
    QueryDataset totals(&db.connection(), QStringLiteral("FDQueryQ_Global_Absences"));
    StatementDatasets::setDeferredLoaders(streamed, totals);
    StatementDatasets::reopenStatement(streamed, 3, 2026, 22.0);
    // The row count must match before values are compared field by field.
    ASSERT_EQ(streamed.recordCount(), int(whole.rows.size()));
    size_t r = 0;
    for (streamed.first(); !streamed.eof(); streamed.next(), ++r)
        for (int c = 0; c < int(whole.fields.size()); ++c)
            ASSERT_EQ(streamed.currentValue(c), whole.rows[r][size_t(c)]) << "row " << r << ", " << whole.fields[c].name.toStdString();
    EXPECT_EQ(r, whole.rows.size());

    // A filter and a key found as on the rows held whole.
    const QString matricule = whole.rows[40][0].toString();
    streamed.setFilter(QStringLiteral("MATRICULE = '%1'").arg(matricule));
    streamed.setFiltered(true);
    ASSERT_EQ(streamed.recordCount(), 1);
    EXPECT_EQ(streamed.currentValue(0), whole.rows[40][0]);
    streamed.setFiltered(false);
    ASSERT_TRUE(streamed.locate(QStringLiteral("MATRICULE"), matricule));
    EXPECT_EQ(streamed.recNo(), 41);
}

} // namespace
