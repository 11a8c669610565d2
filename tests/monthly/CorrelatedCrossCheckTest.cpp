/*
 * Cross-checks the statement and nature totals computed in code against reference SQL from
 * StatementSql, row by row and cell by cell through sameValue. richCompany packs many awkward
 * inputs into one database: odd units and thresholds, case and accent variants, unknown codes and
 * employees, null amounts, codes and times, and several absences on one day. The check covers each
 * month from December 2025 to June 2026, a fractional allowance, zero monthly hours and no
 * configuration row, then repeats on the demo company with the clock pinned.
 */
#include "StatementChecks.h"
#include "StatementFixture.h"
#include "cli/DemoData.h"
#include "data/Clock.h"
#include "data/SqlQuery.h"
#include "monthly/NatureTotals.h"
#include "support/StatementSql.h"
#include "support/ScopedOverrides.h"
#include "support/TestEngines.h"

namespace {

// A company holding every situation the statement distinguishes at once.
void richCompany(StatementFixture& f) {
    f.centre("100", "Administration");
    f.centre("STC", "Sous-traitance");
    f.nature("CP", "Jours");
    f.nature("RET", "Heures");
    // Not a real absence, yet it still reduces the allowance, with a threshold of 0.
    f.nature("MIS", "Jours", false, true, 0.0);
    f.nature("AI", "Jours", true, true, 1.0);
    f.nature("HA", "Heures", true, true, 4.0);
    // The threshold is stored through float, so 0.1 is kept slightly off 0.1.
    f.nature("T01", "Jours", true, true, 0.1);
    // The unit is neither Jours nor Heures, and the following natures use a lower-case code and
    // unit, a null threshold and a null unit.
    f.nature("SEM", "Semaines");
    f.nature("hrs", "heures", true, true, 2.0);
    f.nature("NUL", "Jours", true, true, QVariant());
    f.nature("NOU", QVariant());
    // Names differ only by case or accent. Centre codes differ by case ("stc"), are empty, or
    // point to no centre ("200", "999"), and some matricules hold letters.
    const char* staff[][3] = {{"1", "Zidane", "200"}, {"2", "alpha", "100"}, {"3", "Beta", "100"}, {"4", "ALPHA", "100"},
                              {"5", "Yacine", nullptr}, {"6", "Amrani", nullptr}, {"8", "Chérif", "stc"},
                              {"9", "Cherif", "STC"}, {"10", "Abdelli", ""}, {"11", "Ghali", "999"}, {"AB1", "Kaci", "100"},
                              {"b1", "Same", "999"}, {"B-2", "Same", "999"}, {"A10", "Same", "999"}};
    for (const auto& s : staff) f.employee(s[0], s[1], s[2] ? QVariant(s[2]) : QVariant());
    f.employee("7", "Bloqué", "100", true);

    // "HRS" and "cp" differ only in case from defined natures, and "XX" matches none.
    const char* codes[] = {"CP", "RET", "MIS", "AI", "HA", "T01", "SEM", "HRS", "NUL", "NOU", "XX", "cp"};
    const double amounts[] = {1, 3, 0.5, 8, 2.5, 0.1, 4, 0.2, 1.5};
    // "ab1" differs in case from "AB1", and "999" is no employee.
    const char* who[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "ab1", "999", "B-2"};
    int n = 0;
    // Spread over December 2025 to May 2026, with several absences on some days.
    for (int month = 0; month < 6; ++month) {
        for (int i = 0; i < 40; ++i, ++n) {
            // The offset (i × 7 + month) % 31 can pass the month's end. For February 2026 with i =
            // 4: (28 + 2) % 31 = 30, and 1 February + 30 days is 3 March. Because i = 0 and i = 31
            // give the same offset, some days hold two absences.
            const QDate d = QDate(2025, 12, 1).addMonths(month).addDays((i * 7 + month) % 31);
            // Every fifth absence is at 09:30; of the rest, every seventh has a date with no time.
            const QString time = i % 5 == 0 ? QStringLiteral(" 09:30:00") : i % 7 == 0 ? QString() : QStringLiteral(" 00:00:00");
            // Every 17th amount is null and every 23rd code is null; the employee rotates through
            // who by steps of 3.
            const QVariant amount = n % 17 == 0 ? QVariant() : QVariant(amounts[n % 9]);
            const QVariant code = n % 23 == 0 ? QVariant() : QVariant(codes[(n * 5) % 12]);
            f.absence(who[(n * 3) % 14], d.toString("yyyy-MM-dd") + time, code, amount);
        }
    }
    // Three absences on one day with explicit IDs given out of insertion order, so the day cell
    // has to choose by ID; the 10:00 RET row holds the lowest.
    f.absence("3", "2026-01-09 00:00:00", "CP", 1, 500);
    f.absence("3", "2026-01-09 10:00:00", "RET", 3, 400);
    f.absence("3", "2026-01-09 00:00:00", "AI", 1, 450);
    // 25 consecutive AI days for one employee in March, a month also checked with a 22.5
    // allowance.
    for (int d = 1; d <= 25; ++d) f.absence("2", QStringLiteral("2026-03-%1 00:00:00").arg(d, 2, 10, QLatin1Char('0')), "AI", 1);
}

// Binds the named parameters and copies every column of every row, in the order the query returns
// them.
std::vector<std::vector<QVariant>> correlatedRows(Connection& c, int month, int year, double allowance) {
    SqlQuery q(c, StatementSql::correlatedStatement());
    q.bind("Month", month);
    q.bind("Year", year);
    q.bind("P_T", allowance);
    std::vector<std::vector<QVariant>> rows;
    while (q.next()) {
        std::vector<QVariant> r;
        for (int i = 0; i < q.columnCount(); ++i) r.push_back(q.value(i));
        rows.push_back(std::move(r));
    }
    return rows;
}

// Rows are matched by position, so the computed statement must use the reference query's row
// order. A failure names the row's first column and the field.
void expectSameRows(Connection& c, int month, int year, double allowance) {
    SCOPED_TRACE(QStringLiteral("%1/%2, allowance %3").arg(month).arg(year).arg(allowance).toStdString());
    const MonthlyStatement s = MonthlyStatement::compute(c, month, year, allowance);
    const auto expected = correlatedRows(c, month, year, allowance);
    ASSERT_EQ(s.rows().size(), expected.size());
    const auto& fields = MonthlyStatement::fields();
    for (size_t r = 0; r < expected.size(); ++r) {
        const std::vector<QVariant> computed = s.values(s.rows()[r]);
        ASSERT_EQ(expected[r].size(), computed.size());
        for (size_t col = 0; col < computed.size(); ++col)
            EXPECT_TRUE(sameValue(expected[r][col], computed[col]))
                << "row " << r << " (" << computed[0].toString().toStdString() << "), " << fields[int(col)].name.toStdString();
    }
}

// The bound checks on both sides catch computed totals that have fewer or more rows than the
// query.
void expectSameNatureTotals(Connection& c, int month, int year) {
    SqlQuery q(c, StatementSql::natureTotals());
    q.bind("Month", month);
    q.bind("Year", year);
    const auto totals = NatureTotals::compute(c, month, year);
    size_t i = 0;
    for (; q.next(); ++i) {
        ASSERT_LT(i, totals.size());
        const auto values = NatureTotals::values(totals[i]);
        for (int col = 0; col < 4; ++col) EXPECT_TRUE(sameValue(q.value(col), values[size_t(col)])) << i << "," << col;
    }
    EXPECT_EQ(i, totals.size());
}

TESTS_ON_BOTH_ENGINES(CorrelatedCrossCheck);

TEST(CorrelatedCrossCheck, ComputedRowsEqualTheCorrelatedQueryOnEveryCase) {
    StatementFixture f;
    richCompany(f);
    // The data spans December to May; June holds no absence.
    for (int month : {12, 1, 2, 3, 4, 5, 6}) {
        const int year = month == 12 ? 2025 : 2026;
        expectSameRows(f.connection(), month, year, 22);
        expectSameNatureTotals(f.connection(), month, year);
    }
    expectSameRows(f.connection(), 3, 2026, 22.5);
    // Zero monthly hours, then no configuration row at all: hours(std::nullopt) only deletes it.
    f.hours(0.0);
    expectSameRows(f.connection(), 1, 2026, 22);
    f.hours(std::nullopt);
    expectSameRows(f.connection(), 1, 2026, 22);
}

TEST(CorrelatedCrossCheck, ComputedRowsEqualTheCorrelatedQueryOnTheDemoCompany) {
    // The demo data depends on today's date, so the clock is pinned as in the generate test.
    ScopedClock clock(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
    TestDatabase db(TestDatabase::Demo);
    for (int month : {1, 2, 3}) {
        expectSameRows(db.connection(), month, 2026, 22);
        expectSameNatureTotals(db.connection(), month, 2026);
    }
}

} // namespace
