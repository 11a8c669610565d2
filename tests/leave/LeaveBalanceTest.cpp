/*
 * Checks LeaveBalance's period arithmetic. A table of cases runs each Input through periods() and
 * current(); two smaller tests check monthsWorked() and periodStart() directly. Cases are built
 * from base(), which sets the as-of date, and with(), which copies an Input and applies one lambda
 * to the copy. As the cases show, rights accrue at 2.5 days a month over periods starting in July,
 * unless a case sets daysPerMonth or firstMonth.
 */
#include "leave/LeaveBalance.h"
#include "support/QStringPrinter.h"
#include <gtest/gtest.h>

namespace {

using LeaveBalance::Input;
using LeaveBalance::Period;

struct Case {
    const char* name;
    Input input;
    // Each period as label, opening, rights, taken and closing.
    std::vector<std::tuple<const char*, double, double, double, double>> periods;
    // What LeaveBalance::current must return; it equals the last closing in every case here except
    // the one with no period, where it is the opening balance.
    double current;
};

QDate d(int y, int m, int day) { return QDate(y, m, day); }

Input base() {
    Input in;
    in.asOf = d(2026, 6, 30);   // the last day of the 2025-2026 period
    return in;
}

// Takes the Input by value so each case edits its own copy; the auto&& parameter makes this a
// function template.
Input with(Input in, auto&& change) {
    change(in);
    return in;
}

TEST(LeaveBalance, PeriodsOnATableOfCases) {
    // Rights at 2.5 a month: a whole period is 12 × 2.5 = 30; an entry on 16 September gives 15/30
    // + 9 months = 9.5 × 2.5 = 23.75; an exit on 31 October 2025 leaves July–October, 4 × 2.5 =
    // 10, on top of the earlier 30.
    const Case cases[] = {
        {"a whole period employed earns twelve months",
         with(base(), [](Input& in) { in.entry = d(2020, 1, 6); in.openingYear = 2025; }),
         {{"2025-2026", 0, 30, 0, 30}}, 30},
        {"entry mid-period: the months from the entry, the first one in proportion of its days",
         with(base(), [](Input& in) { in.entry = d(2025, 9, 16); }),   // 15 of September's 30 days, then 9 months
         {{"2025-2026", 0, 23.75, 0, 23.75}}, 23.75},
        {"exit mid-period: nothing earned after the exit, nothing counted after its period",
         with(base(), [](Input& in) { in.entry = d(2024, 7, 1); in.exit = d(2025, 10, 31); }),
         {{"2024-2025", 0, 30, 0, 30}, {"2025-2026", 30, 10, 0, 40}}, 40},
        {"a period spanning the entry date, leave taken in days and in hours",
         with(base(), [](Input& in) {
             // 2024-2025 covers January–June 2025: 6 × 2.5 = 15, less March's 5, closes at 10;
             // 2025-2026 opens at 10, earns 30 and takes 2 + 12/8 = 3.5, closing at 36.5.
             in.entry = d(2025, 1, 1);
             in.takenByMonth = {{202503, 5}, {202508, 2 + 12.0 / 8}};   // hours at 8 a day
         }),
         {{"2024-2025", 0, 15, 5, 10}, {"2025-2026", 10, 30, 3.5, 36.5}}, 36.5},
        {"an opening balance opens its period; what came before it is not counted",
         with(base(), [](Input& in) {
             // Opening at 12.5 in 2025-2026, plus 30 less December's 10, gives 32.5; the 30 taken
             // in January 2024 falls before the opening and is ignored.
             in.entry = d(2010, 3, 1);
             in.openingDays = 12.5;
             in.openingYear = 2025;
             in.takenByMonth = {{202401, 30}, {202512, 10}};
         }),
         {{"2025-2026", 12.5, 30, 10, 32.5}}, 32.5},
        {"a negative balance is shown as such",
         with(base(), [](Input& in) {
             // March–June 2026 earns 4 × 2.5 = 10; taking 12 leaves -2.
             in.entry = d(2026, 3, 1);
             in.takenByMonth = {{202604, 12}};
         }),
         {{"2025-2026", 0, 10, 12, -2}}, -2},
        {"the period under way counts the days up to today",
         with(base(), [](Input& in) { in.entry = d(2025, 7, 1); in.asOf = d(2025, 8, 16); }),   // July and 16 of 31 days
         {{"2025-2026", 0, 3.79, 0, 3.79}}, 3.79},
        {"calendar-year periods and a rate of the office's own",
         with(base(), [](Input& in) { in.entry = d(2026, 1, 1); in.firstMonth = 1; in.daysPerMonth = 2; }),
         {{"2026", 0, 12, 0, 12}}, 12},
        {"no entry date: from the first period holding leave",
         with(base(), [](Input& in) { in.takenByMonth = {{202411, 3}}; }),
         {{"2024-2025", 0, 30, 3, 27}, {"2025-2026", 27, 30, 0, 57}}, 57},
        {"an opening balance of a period to come is the balance until then",
         with(base(), [](Input& in) { in.entry = d(2020, 1, 1); in.openingDays = 4; in.openingYear = 2027; }),
         {}, 4},
    };
    // More worked numbers: under way, (1 + 16/31) × 2.5 ≈ 3.790 is expected as 3.79; calendar
    // years earn 6 × 2 = 12 by 30 June; with no entry date, 2024-2025 is the first period, 30 - 3
    // = 27, then 27 + 30 = 57.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Period> got = LeaveBalance::periods(c.input);
        // The size is asserted first, so the per-period loop never reads past the expected list.
        ASSERT_EQ(got.size(), c.periods.size());
        for (size_t i = 0; i < got.size(); ++i) {
            const auto& [label, opening, rights, taken, closing] = c.periods[i];
            EXPECT_EQ(LeaveBalance::label(got[i]), QString::fromLatin1(label));
            EXPECT_DOUBLE_EQ(got[i].opening, opening);
            EXPECT_DOUBLE_EQ(got[i].rights, rights);
            EXPECT_DOUBLE_EQ(got[i].taken, taken);
            EXPECT_DOUBLE_EQ(got[i].closing, closing);
        }
        EXPECT_DOUBLE_EQ(LeaveBalance::current(c.input), c.current);
    }
}

TEST(LeaveBalance, MonthsWorkedCountWholeMonthsAndTheDaysOfPartOnes) {
    EXPECT_DOUBLE_EQ(LeaveBalance::monthsWorked(d(2026, 1, 1), d(2026, 12, 31)), 12);
    EXPECT_DOUBLE_EQ(LeaveBalance::monthsWorked(d(2026, 2, 15), d(2026, 2, 28)), 0.5);   // 14 of 28 days
    EXPECT_DOUBLE_EQ(LeaveBalance::monthsWorked(d(2024, 2, 1), d(2024, 2, 29)), 1);       // a leap February is whole
    // 31 January is 1/31 of its month, February is whole, and 1 March is 1/31 of its month.
    EXPECT_DOUBLE_EQ(LeaveBalance::monthsWorked(d(2026, 1, 31), d(2026, 3, 1)), 1 + 1.0 / 31 + 1.0 / 31);
}

TEST(LeaveBalance, APeriodBeginsOnItsFirstMonth) {
    // 30 June falls in the period begun the July before.
    EXPECT_EQ(LeaveBalance::periodStart(d(2026, 6, 30), 7), d(2025, 7, 1));
    EXPECT_EQ(LeaveBalance::periodStart(d(2026, 7, 1), 7), d(2026, 7, 1));
    EXPECT_EQ(LeaveBalance::periodStart(d(2026, 7, 1), 1), d(2026, 1, 1));
}

} // namespace
