// The entries of the look-up lists ("code - label") that the register fills from the code
// tables, and the rule the code editors apply so that a code comes back whole from its entry.
#include "reference/LookupEntries.h"
#include <gtest/gtest.h>

namespace {

TEST(LookupEntries, EntriesAndTheirCodes) {
    EXPECT_EQ(LookupEntries::entry("100", "Administration"), "100 - Administration");
    EXPECT_EQ(LookupEntries::codeOf("100 - Administration"), "100");
    EXPECT_EQ(LookupEntries::codeOf("A - B - Libellé"), "A");   // cut at the first separator
    EXPECT_EQ(LookupEntries::codeOf("SANS"), "SANS");
    EXPECT_EQ(LookupEntries::codeOf(" - vide"), "");
    EXPECT_EQ(LookupEntries::codeOf("A-B - x"), "A-B");
}

TEST(LookupEntries, ACodeSurvivesItsEntryUnlessTheSeparatorWouldCutIt) {
    struct Case {
        QString code;
        bool survives;
    };
    const Case cases[] = {{"4", true},      {"A-B", true},      {"A -B", true},  {"- 4", true}, {"4 ", true},
                          {"4 - X", false}, {"4 -", false},     {" - ", false},  {"A - B - C", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(LookupEntries::codeSurvivesEntry(c.code), c.survives) << qPrintable(c.code);
        // The rule is exactly the one the register's save applies.
        EXPECT_EQ(LookupEntries::codeOf(LookupEntries::entry(c.code, "Libellé")) == c.code, c.survives) << qPrintable(c.code);
    }
}

TEST(LookupEntries, SelectingByCodeIsExactAfterTrimming) {
    const QStringList entries{"SANS", "10 - Dix", "1 - Un", "cdi - minuscule", "CDI - Majuscule"};
    EXPECT_EQ(LookupEntries::indexOfCode(entries, "1"), 2);
    EXPECT_EQ(LookupEntries::indexOfCode(entries, " 1 "), 2);
    EXPECT_EQ(LookupEntries::indexOfCode(entries, "CDI"), 4);   // letter case counts
    EXPECT_EQ(LookupEntries::indexOfCode(entries, "cdi"), 3);
    EXPECT_EQ(LookupEntries::indexOfCode(entries, "SANS"), -1);  // entries without a separator are skipped
    EXPECT_EQ(LookupEntries::indexOfCode(entries, ""), -1);
    EXPECT_EQ(LookupEntries::indexOfCode(entries, "999"), -1);
}

TEST(LookupEntries, FixedEntriesIgnoreTheCaseOfAToZOnly) {
    const QStringList entries{"M", "F", "Célibataire", "2X8", "AB+"};
    EXPECT_EQ(LookupEntries::indexIgnoringAsciiCase(entries, "m"), 0);
    EXPECT_EQ(LookupEntries::indexIgnoringAsciiCase(entries, "2x8"), 3);
    EXPECT_EQ(LookupEntries::indexIgnoringAsciiCase(entries, "ab+"), 4);
    EXPECT_EQ(LookupEntries::indexIgnoringAsciiCase(entries, "CéLIBATAIRE"), 2);
    EXPECT_EQ(LookupEntries::indexIgnoringAsciiCase(entries, "CÉLIBATAIRE"), -1);
    EXPECT_EQ(LookupEntries::indexIgnoringAsciiCase(entries, "M "), -1);
    EXPECT_EQ(LookupEntries::indexIgnoringAsciiCase(entries, ""), -1);
}

} // namespace
