/*
 * Checks MonthlyStatement::compute column by column against a table of cases. Each case runs on a
 * fresh StatementFixture, with the natures from base, its own setup rows, and its month, year and
 * allowance (January 2026 and 22 unless given). The test then compares E1's row through rowOf,
 * columnIndex and sameValue: J1 to J31 must be null unless the case lists them, along with every
 * named column. The separate tests cover the regional decimal separator, employee order with
 * blocked employees left out, matricule matching, and a month outside 1 to 12. The figures show 8
 * hours per day and 160 configured monthly hours by default.
 */
#include "StatementChecks.h"
#include "StatementFixture.h"
#include "data/Regional.h"
#include "support/ScopedOverrides.h"
#include "support/TestEngines.h"
#include <functional>
#include <map>

namespace {

using Setup = std::function<void(StatementFixture&)>;

// One statement scenario: name labels the trace, setup adds rows after base, days lists the only
// non-null J cells, and columns lists other expected values by column name.
struct Case {
    const char* name;
    Setup setup;
    std::map<int, QVariant> days;                  // J<d> that hold a text; every other day is checked null
    std::vector<std::pair<const char*, QVariant>> columns;
    int month = 1;
    int year = 2026;
    double allowance = 22;
};

// The expected value for any cell that must be null.
const QVariant Null;

// Natures shared by every case; employee E1 has no cost centre.
void base(StatementFixture& f) {
    // nature(code, unit, real, reducesAllowance, threshold). CP counts days and RET counts hours,
    // and neither touches the allowance.
    f.nature("CP", "Jours");
    f.nature("RET", "Heures");
    // Not a real absence, so although it reduces the allowance with threshold 0, the cases show it
    // changes no total, rate or allowance.
    f.nature("MIS", "Jours", /*real*/ false, /*reducesAllowance*/ true, 0.0);
    // AI and HA reduce the allowance once an absence reaches its threshold: 1 day for AI, 4 hours
    // for HA. Reaching it exactly counts, as AI 1 and HA 4 do in the allowance case.
    f.nature("AI", "Jours", true, true, 1.0);
    f.nature("HA", "Heures", true, true, 4.0);
    // The threshold 0.1 is stored as a single, which is slightly above the double 0.1. An amount
    // of 0.1 therefore falls short of it, while 0.2 passes.
    f.nature("T01", "Jours", true, true, 0.1);
    // A unit that is neither days nor hours: its absences show "8" and count nothing.
    f.nature("SEM", "Semaines");
    // A lower-case unit, so the cases can show that units compare ignoring letter case.
    f.nature("hrs", "heures");
    // Reduces the allowance but has no threshold, so its absences never count against it.
    f.nature("NUL", "Jours", true, true, QVariant());
    f.employee("E1", "Durand");
}

std::vector<Case> cases() {
    return {
        {"no absence in the month: null totals, full rate and allowance",
         [](StatementFixture& f) {
             f.absence("E1", "2025-12-31 00:00:00", "CP", 1);
             f.absence("E1", "2026-02-01 00:00:00", "CP", 1);
             f.absence("E1", "2025-01-15 00:00:00", "CP", 1);
         },
         {},
         {{"Total_Jours", Null}, {"Total_Heures", Null}, {"Total_General_Jours", Null}, {"Total_General_Heures", Null},
          {"Heures_Mensuelles_Config", 160.0}, {"Heures_Reelles_Travaillees", 160.0}, {"Taux_Presence_Pourcentage", 100.0},
          {"PANIER_TRANSPORT", "22"}, {"PANIER_RESTANT", 22.0}, {"ParamPT", "22"}, {"ParamMonth", "Janvier"},
          {"ParamYear", "2026"}, {"BLOCK", false}, {"MATRICULE", "E1"}, {"NOM", "Durand"}, {"PRENOM", "Prénom"},
          {"REGIME", "Normal"}, {"CENTRE_DE_FRAIS", Null}, {"LIBELLE_CF", Null}}},
        {"an hours absence shows the hours worked",
         [](StatementFixture& f) {
             // An hours absence shows 8 minus its amount: 3 gives "5", 8 gives "0", and 2.5 gives
             // "5,5". The 13.5 hours become 13.5/8 general days, and 160 - 13.5 = 146.5 hours are
             // worked.
             f.absence("E1", "2026-01-05 00:00:00", "RET", 3);
             f.absence("E1", "2026-01-06 00:00:00", "RET", 8);
             f.absence("E1", "2026-01-07 00:00:00", "RET", 2.5);
         },
         {{5, "5"}, {6, "0"}, {7, "5,5"}},
         {{"Total_Jours", 0.0}, {"Total_Heures", 13.5}, {"Total_General_Jours", 13.5 / 8}, {"Total_General_Heures", 13.5},
          {"Heures_Reelles_Travaillees", 146.5}}},
        {"a days absence shows its code and amount",
         [](StatementFixture& f) {
             f.absence("E1", "2026-01-12 00:00:00", "CP", 1);
             f.absence("E1", "2026-01-13 00:00:00", "CP", 0.5);
             // A null amount still shows the code, with empty brackets, and adds nothing to
             // Total_Jours (1 + 0.5 = 1.5). Total_General_Heures is 1.5 × 8 = 12.
             f.absence("E1", "2026-01-14 00:00:00", "CP", Null);
         },
         {{12, "CP (1)"}, {13, "CP (0,5)"}, {14, "CP ()"}},
         {{"Total_Jours", 1.5}, {"Total_Heures", 0.0}, {"Total_General_Heures", 12.0}}},
        {"a code without nature, or a nature of another unit, shows 8 and counts nothing",
         [](StatementFixture& f) {
             // "XX" has no nature row and the next absence has a null code. Both show "8", like
             // the weeks unit of SEM.
             f.absence("E1", "2026-01-08 00:00:00", "XX", 1);
             f.absence("E1", "2026-01-09 00:00:00", Null, 1);
             f.absence("E1", "2026-01-11 00:00:00", "SEM", 1);
         },
         {{8, "8"}, {9, "8"}, {11, "8"}},
         {{"Total_Jours", 0.0}, {"Total_Heures", 0.0}, {"Total_General_Jours", 0.0}, {"Total_General_Heures", 0.0},
          {"Taux_Presence_Pourcentage", 100.0}}},
        {"units compare ignoring letter case",
         [](StatementFixture& f) { f.absence("E1", "2026-01-05 00:00:00", "HRS", 2); },
         {{5, "6"}},
         {{"Total_Heures", 2.0}, {"Total_General_Heures", 2.0}}},
        {"an absence that is not real shows but changes no total, rate or allowance",
         [](StatementFixture& f) { f.absence("E1", "2026-01-20 00:00:00", "MIS", 1); },
         {{20, "MIS (1)"}},
         {{"Total_Jours", 0.0}, {"Total_Heures", 0.0}, {"Total_General_Jours", 0.0}, {"Total_General_Heures", 0.0},
          {"Heures_Reelles_Travaillees", 160.0}, {"Taux_Presence_Pourcentage", 100.0}, {"PANIER_RESTANT", 22.0}}},
        {"2 days and 4 hours give 2, 4, 2.5 and 20; 160 configured hours give 140 and 87.5",
         [](StatementFixture& f) {
             // Total_General_Jours = 2 + 4/8 = 2.5, and Total_General_Heures = 2×8 + 4 = 20.
             // Worked hours are 160 - 20 = 140, so the rate is 140/160 = 87.5%.
             f.absence("E1", "2026-01-05 00:00:00", "CP", 2);
             f.absence("E1", "2026-01-06 00:00:00", "RET", 4);
         },
         {{5, "CP (2)"}, {6, "4"}},
         {{"Total_Jours", 2.0}, {"Total_Heures", 4.0}, {"Total_General_Jours", 2.5}, {"Total_General_Heures", 20.0},
          {"Heures_Mensuelles_Config", 160.0}, {"Heures_Reelles_Travaillees", 140.0}, {"Taux_Presence_Pourcentage", 87.5}}},
        {"configured hours 0: rate 0 and negative worked hours",
         [](StatementFixture& f) {
             // With 0 configured hours, worked hours go to 0 - 20 = -20. The rate is 0 rather than
             // the result of dividing by zero.
             f.hours(0.0);
             f.absence("E1", "2026-01-05 00:00:00", "CP", 2);
             f.absence("E1", "2026-01-06 00:00:00", "RET", 4);
         },
         {{5, "CP (2)"}, {6, "4"}},
         {{"Heures_Mensuelles_Config", 0.0}, {"Heures_Reelles_Travaillees", -20.0}, {"Taux_Presence_Pourcentage", 0.0}}},
        {"no configuration row: null hours, rate 0",
         [](StatementFixture& f) {
             // Without the configuration row, both hour columns are null and the rate falls back
             // to 0.
             f.hours(std::nullopt);
             f.absence("E1", "2026-01-05 00:00:00", "CP", 2);
         },
         {{5, "CP (2)"}},
         {{"Heures_Mensuelles_Config", Null}, {"Heures_Reelles_Travaillees", Null}, {"Taux_Presence_Pourcentage", 0.0}}},
        {"more absence than configured hours: negative rate",
         [](StatementFixture& f) {
             // Two days make 16 hours, so worked hours are 8 - 16 = -8 and the rate is -8/8 =
             // -100%.
             f.hours(8.0);
             f.absence("E1", "2026-01-05 00:00:00", "CP", 2);
         },
         {{5, "CP (2)"}},
         {{"Heures_Reelles_Travaillees", -8.0}, {"Taux_Presence_Pourcentage", -100.0}}},
        {"allowance 22 with three qualifying absences leaves 19",
         [](StatementFixture& f) {
             // Only the first three rows reach their threshold, so the allowance is 22 - 3 = 19.
             // Each qualifying absence takes off 1, whatever its amount.
             f.absence("E1", "2026-01-04 00:00:00", "AI", 1);        // counts
             f.absence("E1", "2026-01-05 00:00:00", "AI", 1.5);      // counts
             f.absence("E1", "2026-01-06 00:00:00", "HA", 4);        // counts
             f.absence("E1", "2026-01-07 00:00:00", "AI", 0.5);      // below its threshold
             // HA counts hours, so this cell shows 8 - 3.5 = "4,5" even though the amount misses
             // the threshold.
             f.absence("E1", "2026-01-08 00:00:00", "HA", 3.5);      // below its threshold
             f.absence("E1", "2026-01-11 00:00:00", "CP", 1);        // nature keeps the allowance
             f.absence("E1", "2026-01-12 00:00:00", "MIS", 1);       // not a real absence
             f.absence("E1", "2026-01-13 00:00:00", "NUL", 1);       // no threshold
             f.absence("E1", "2026-01-14 00:00:00", "AI", Null);     // no amount
             f.absence("E1", "2026-01-15 00:00:00", "XX", 1);        // no nature
         },
         {{4, "AI (1)"}, {5, "AI (1,5)"}, {6, "4"}, {7, "AI (0,5)"}, {8, "4,5"}, {11, "CP (1)"}, {12, "MIS (1)"},
          {13, "NUL (1)"}, {14, "AI ()"}, {15, "8"}},
         {{"PANIER_RESTANT", 19.0}, {"PANIER_TRANSPORT", "22"}}},
        {"allowance 22 with 25 qualifying absences leaves -3",
         [](StatementFixture& f) {
             // Twenty-five qualifying absences on 1 to 25 January take the allowance of 22 below
             // zero, to -3. Nothing clamps it.
             for (int d = 1; d <= 25; ++d) f.absence("E1", QStringLiteral("2026-01-%1 00:00:00").arg(d, 2, 10, QLatin1Char('0')), "AI", 1);
         },
         [] {
             std::map<int, QVariant> m;
             for (int d = 1; d <= 25; ++d) m[d] = "AI (1)";
             return m;
         }(),
         {{"PANIER_RESTANT", -3.0}, {"Total_Jours", 25.0}}},
        {"a threshold of 0.1 in single precision is not reached by 0.1",
         [](StatementFixture& f) { f.absence("E1", "2026-01-05 00:00:00", "T01", 0.1); },
         {{5, "T01 (0,1)"}},
         {{"PANIER_RESTANT", 22.0}}},
        {"a threshold of 0.1 written in double precision is read as a single",
         [](StatementFixture& f) {
             // Rewriting the threshold in double precision gives the same result as the single:
             // 0.1 still does not count.
             f.run("UPDATE NATURE_ABS SET SEUIL_PANIER = 0.1 WHERE CODE_NA = 'T01'", {});
             f.absence("E1", "2026-01-05 00:00:00", "T01", 0.1);
         },
         {{5, "T01 (0,1)"}},
         {{"PANIER_RESTANT", 22.0}}},
        {"an amount above the 0.1 threshold counts",
         [](StatementFixture& f) { f.absence("E1", "2026-01-05 00:00:00", "T01", 0.2); },
         {{5, "T01 (0,2)"}},
         {{"PANIER_RESTANT", 21.0}}},
        {"a fractional allowance",
         [](StatementFixture& f) { f.absence("E1", "2026-01-05 00:00:00", "AI", 1); },
         {{5, "AI (1)"}},
         {{"ParamPT", "22,5"}, {"PANIER_TRANSPORT", "22,5"}, {"PANIER_RESTANT", 21.5}},
         1, 2026, 22.5},
        {"several absences on one day: the first one entered shows, all count",
         [](StatementFixture& f) {
             // The last argument is the row id. The lowest id, 40 (the RET at 10:00), is the one
             // shown: 8 - 3 = "5". All three still count: CP and AI make 2 days, RET makes 3
             // hours, and AI takes 1 off the allowance.
             f.absence("E1", "2026-01-09 00:00:00", "CP", 1, 50);
             f.absence("E1", "2026-01-09 10:00:00", "RET", 3, 40);
             f.absence("E1", "2026-01-09 00:00:00", "AI", 1, 60);
         },
         {{9, "5"}},
         {{"Total_Jours", 2.0}, {"Total_Heures", 3.0}, {"PANIER_RESTANT", 21.0}}},
        {"a 30-day month: J31 empty, IsWeekend31 is the 1st of the next month",
         [](StatementFixture& f) {
             // April 2026 has 30 days, so J31 is null. IsWeekend31 is 1 May 2026, a Friday. The 1
             // May AI absence neither shows nor reduces the allowance.
             f.absence("E1", "2026-04-30 00:00:00", "CP", 1);
             f.absence("E1", "2026-05-01 00:00:00", "AI", 1);
         },
         {{30, "CP (1)"}},
         {{"IsWeekend30", 0}, {"IsWeekend31", 1}, {"IsWeekend3", 1}, {"IsWeekend4", 1}, {"IsWeekend5", 0},
          {"Total_Jours", 1.0}, {"PANIER_RESTANT", 22.0}, {"ParamMonth", "Avril"}},
         4},
        {"February: the days past its end roll over into March",
         [](StatementFixture& f) { f.absence("E1", "2026-03-01 00:00:00", "CP", 1); },
         {},
         {{"IsWeekend27", 1}, {"IsWeekend28", 1}, {"IsWeekend29", 0}, {"IsWeekend30", 0}, {"IsWeekend31", 0},
          {"ParamMonth", "Février"}, {"Total_Jours", Null}},
         2},
        {"weekend flags are Friday and Saturday",
         [](StatementFixture&) {},
         {},
         {{"IsWeekend1", 0}, {"IsWeekend2", 1}, {"IsWeekend3", 1}, {"IsWeekend4", 0}, {"IsWeekend30", 1},
          {"IsWeekend31", 1}}},
        {"the time of day is ignored; the month's first and last days count",
         [](StatementFixture& f) {
             // The 14:30 time is dropped, and a date with no time is accepted. The RET on the 1st
             // shows 8 - 2 = "6". 31 January at 23:59:59 counts, and 1 February does not.
             f.absence("E1", "2026-01-10 14:30:00", "CP", 1);
             f.absence("E1", "2026-01-01", "RET", 2);
             f.absence("E1", "2026-01-31 23:59:59", "CP", 1);
             f.absence("E1", "2026-02-01", "CP", 1);
         },
         {{1, "6"}, {10, "CP (1)"}, {31, "CP (1)"}},
         {{"Total_Jours", 2.0}, {"Total_Heures", 2.0}}},
        {"absences and employees are matched ignoring letter case",
         [](StatementFixture& f) {
             // The absence's "e1" and "cp" match E1 and CP. The cell shows the nature's spelling
             // "CP", not the absence's.
             f.absence("e1", "2026-01-05 00:00:00", "cp", 1);
         },
         {{5, "CP (1)"}},
         {{"Total_Jours", 1.0}}},
        {"December rolls into the next year",
         [](StatementFixture& f) {
             // 31 December 2026 is a Thursday, so IsWeekend31 is 0. The absence on 1 January 2027
             // belongs to no cell or total.
             f.absence("E1", "2026-12-31 00:00:00", "CP", 1);
             f.absence("E1", "2027-01-01 00:00:00", "CP", 1);
         },
         {{31, "CP (1)"}},
         {{"Total_Jours", 1.0}, {"ParamMonth", "Décembre"}, {"IsWeekend31", 0}},
         12},
    };
}

TESTS_ON_BOTH_ENGINES(StatementRules);

TEST(StatementRules, EveryColumnFollowsItsRule) {
    // The C locale is set for the whole table, so any text that follows the regional settings is
    // the same on every machine.
    ScopedLocale locale(QLocale::c());
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        StatementFixture f;
        base(f);
        c.setup(f);
        // compute takes the month as 1 to 12, then the year and the allowance.
        const MonthlyStatement s = MonthlyStatement::compute(f.connection(), c.month, c.year, c.allowance);
        const std::vector<QVariant> row = rowOf(s, "E1");
        // The row must have one value per declared field, or the column indexes used below would
        // point at the wrong values.
        ASSERT_EQ(row.size(), size_t(MonthlyStatement::fields().size()));
        for (int d = 1; d <= 31; ++d) {
            const auto it = c.days.find(d);
            // Every J cell without an entry in days must be null, so an unexpected text on any day
            // fails here.
            EXPECT_TRUE(sameValue(row[size_t(columnIndex(QStringLiteral("J%1").arg(d)))], it == c.days.end() ? Null : it->second))
                << "J" << d;
        }
        for (const auto& [column, expected] : c.columns)
            EXPECT_TRUE(sameValue(row[size_t(columnIndex(QString::fromLatin1(column)))], expected)) << column;
    }
}

// Under US English, both the day cell (8 - 2.5) and the printed allowance use a point. The
// C-locale table above expects a comma for the same kind of values.
TEST(StatementRules, DayCellsFollowTheRegionalDecimalSeparator) {
    StatementFixture f;
    base(f);
    f.absence("E1", "2026-01-05 00:00:00", "RET", 2.5);
    ScopedLocale locale(QLocale(QLocale::English, QLocale::UnitedStates));
    const MonthlyStatement s = MonthlyStatement::compute(f.connection(), 1, 2026, 22.5);
    const auto row = rowOf(s, "E1");
    EXPECT_EQ(row[size_t(columnIndex("J5"))].toString(), "5.5");
    EXPECT_EQ(row[size_t(columnIndex("ParamPT"))].toString(), "22.5");
}

// Expected order: null centre first (Amrani, Yacine by surname), then the empty code, then "100"
// (alpha and ALPHA tie on surname ignoring case, so matricule 2 comes before 4). After that come
// "200" and "999", whose labels are null because they have no centre row, and then "stc"/"STC"
// together, with Cherif before Chérif. Matricule 7 is blocked and missing.
TEST(StatementRules, EmployeesInCostCentreThenSurnameOrderWithoutBlockedOnes) {
    StatementFixture f;
    f.centre("100", "Administration");
    f.centre("STC", "Sous-traitance");
    f.employee("1", "Zidane", "200");
    f.employee("2", "alpha", "100");
    f.employee("3", "Beta", "100");
    f.employee("4", "ALPHA", "100");   // equal surname to 2 ignoring case: matricule decides
    f.employee("5", "Yacine");          // no cost centre: first
    f.employee("6", "Amrani");          // no cost centre: first
    f.employee("7", "Bloqué", "100", /*blocked*/ true);
    f.employee("8", "Chérif", "stc");
    f.employee("9", "Cherif", "STC");
    f.employee("10", "Abdelli", "");    // empty code sorts after null, before "100"
    f.employee("11", "Ghali", "999");   // a code with no cost centre row
    f.employee("b1", "Same", "999");     // equal on both keys: matricule order, as the collation has it
    f.employee("B-2", "Same", "999");
    f.employee("A10", "Same", "999");
    const MonthlyStatement s = MonthlyStatement::compute(f.connection(), 1, 2026, 22);
    QStringList order, labels;
    for (const auto& r : s.rows()) {
        // Each statement row refers to an employee whose matricule and centre label are read back
        // from the statement's own employee data.
        order << s.employees().value(r.employee, StatementEmployees::Matricule).toString();
        const QVariant label = s.employees().centreLabel(r.employee);
        labels << (label.isNull() ? QStringLiteral("<null>") : label.toString());
    }
    EXPECT_EQ(order, (QStringList{"6", "5", "10", "2", "4", "3", "1", "11", "A10", "B-2", "b1", "9", "8"}));
    EXPECT_EQ(labels, (QStringList{"<null>", "<null>", "<null>", "Administration", "Administration", "Administration",
                                   "<null>", "<null>", "<null>", "<null>", "<null>", "Sous-traitance", "Sous-traitance"}));
}

TEST(StatementRules, MatriculesBeyondAsciiAndUnknownOnesAreMatchedAsTheDatabaseDoes) {
    StatementFixture f;
    base(f);
    f.employee("Ém-1", "Éric");
    // Matching ignores letter case beyond ASCII, so "ém-1" meets "Ém-1", but "Em-1" without the
    // accent does not.
    f.absence("ém-1", "2026-01-05 00:00:00", "CP", 1);   // the same employee, letter case aside
    f.absence("Em-1", "2026-01-06 00:00:00", "CP", 1);   // another text: the accent counts
    // Absences for an unknown matricule create no row, so only E1 and Ém-1 remain.
    f.absence("404", "2026-01-07 00:00:00", "CP", 1);    // nobody
    f.absence("404", "2026-01-08 00:00:00", "CP", 1);
    const MonthlyStatement s = MonthlyStatement::compute(f.connection(), 1, 2026, 22);
    const auto row = rowOf(s, "Ém-1");
    ASSERT_FALSE(row.empty());
    EXPECT_TRUE(sameValue(row[size_t(columnIndex("J5"))], "CP (1)"));
    EXPECT_TRUE(sameValue(row[size_t(columnIndex("J6"))], Null));
    EXPECT_TRUE(sameValue(row[size_t(columnIndex("Total_Jours"))], 1.0));
    EXPECT_TRUE(sameValue(rowOf(s, "E1")[size_t(columnIndex("Total_Jours"))], Null));
    EXPECT_EQ(s.rows().size(), 2u);
}

TEST(StatementRules, MonthOutsideTheYearGivesNullNameAndNoAbsence) {
    StatementFixture f;
    base(f);
    f.absence("E1", "2026-01-05 00:00:00", "CP", 1);
    // Month 13 of 2025 has no month name and matches no absence. The weekend flags still follow
    // January 2026, so IsWeekend2 is set.
    const MonthlyStatement s = MonthlyStatement::compute(f.connection(), 13, 2025, 22);
    const auto row = rowOf(s, "E1");
    ASSERT_FALSE(row.empty());
    EXPECT_TRUE(sameValue(row[size_t(columnIndex("ParamMonth"))], Null));
    EXPECT_TRUE(sameValue(row[size_t(columnIndex("J5"))], Null));
    EXPECT_TRUE(sameValue(row[size_t(columnIndex("Total_Jours"))], Null));
    EXPECT_TRUE(sameValue(row[size_t(columnIndex("IsWeekend2"))], 1));   // 2 January 2026, a Friday
}

} // namespace
