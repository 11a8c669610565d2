#include "StatementChecks.h"
#include "StatementFixture.h"
#include "monthly/NatureTotals.h"
#include "support/TestEngines.h"

namespace {

TESTS_ON_BOTH_ENGINES(NatureTotals);

TEST(NatureTotals, EveryAbsenceOfTheMonthWithANatureSummedPerNatureInCodeOrder) {
    StatementFixture f;
    f.nature("RET", "Heures");
    f.nature("cp", "Jours");
    f.nature("MIS", "Jours", /*real*/ false);
    f.nature("AI", "Jours");
    f.nature("ZZ", "Jours");   // no absence in the month: no row
    f.employee("1", "Actif");
    f.employee("2", "Bloqué", QVariant(), /*blocked*/ true);
    f.absence("1", "2026-01-05 00:00:00", "CP", 1);
    f.absence("2", "2026-01-06 00:00:00", "cp", 2);      // blocked employees count here
    f.absence("404", "2026-01-07 00:00:00", "CP", 0.5);  // so do numbers missing from SALARIES
    f.absence("1", "2026-01-08 00:00:00", "RET", 3);     // hours stay hours
    f.absence("2", "2026-01-09 00:00:00", "RET", 4);
    f.absence("1", "2026-01-12 00:00:00", "MIS", 1);     // not a real absence, still summed
    f.absence("1", "2026-01-13 00:00:00", "XX", 5);      // no nature: left out
    f.absence("1", "2026-01-14 00:00:00", "AI", QVariant());   // every amount null: null total
    f.absence("1", "2026-02-01 00:00:00", "ZZ", 1);      // another month
    f.absence("1", "2025-01-05 00:00:00", "CP", 9);      // another year

    const auto totals = NatureTotals::compute(f.connection(), 1, 2026);
    ASSERT_EQ(totals.size(), 4u);
    const struct { const char* code; QVariant total; const char* unit; } expected[] = {
        {"AI", QVariant(), "Jours"}, {"cp", 3.5, "Jours"}, {"MIS", 1.0, "Jours"}, {"RET", 7.0, "Heures"}};
    for (size_t i = 0; i < totals.size(); ++i) {
        EXPECT_EQ(totals[i].code.toString(), expected[i].code);
        EXPECT_EQ(totals[i].label.toString(), QStringLiteral("Nature ") + expected[i].code);
        EXPECT_TRUE(sameValue(totals[i].total, expected[i].total)) << expected[i].code;
        EXPECT_EQ(totals[i].unit.toString(), expected[i].unit);
    }
    // The blocked employee has no statement row.
    const MonthlyStatement s = MonthlyStatement::compute(f.connection(), 1, 2026, 22);
    EXPECT_TRUE(rowOf(s, "2").empty());
    EXPECT_FALSE(rowOf(s, "1").empty());
    EXPECT_EQ(s.rows().size(), 1u);
}

TEST(NatureTotals, NoAbsenceGivesNoRow) {
    StatementFixture f;
    f.nature("CP", "Jours");
    EXPECT_TRUE(NatureTotals::compute(f.connection(), 8, 2026).empty());
}

} // namespace
