/*
 * Checks the NatureAbsRules functions behind the absence-nature threshold box. The tests cover
 * when a threshold error is reported, which value is stored, how typed text is rewritten when the
 * box is left, how a stored value is shown and how a unit text is normalised.
 */
#include "reference/NatureAbsRules.h"
#include <gtest/gtest.h>

namespace {

// The expected messages are compared as exact strings.
const QString kMissing = "Veuillez saisir la valeur seuil pour le PANIER TRANSPORT";
const QString kNotPositive = "La valeur seuil doit être supérieure à 0 (exemple: 0,5)";

// When the allowance is not taken away, any text passes and 0 is stored. When it is, empty or
// blank text gives kMissing, and zero, non-numbers and a lone comma give kNotPositive. A comma and
// a point are both accepted as the decimal mark: "0,5"→0.5 and "2.75"→2.75.
TEST(NatureAbsRules, ThresholdIsNeededOnlyWhenTheAllowanceIsTakenAway) {
    struct Case {
        bool retire;
        const char* text;
        QString error;
        double stored;
    };
    const Case cases[] = {
        {false, "", "", 0},            {false, "abc", "", 0},     {false, "3", "", 0},
        {true, "", kMissing, 0},       {true, "  ", kMissing, 0}, {true, "0", kNotPositive, 0},
        {true, "0,00", kNotPositive, 0}, {true, "x", kNotPositive, 0}, {true, ",", kNotPositive, 0},
        {true, "0,5", "", 0.5},        {true, "1", "", 1},        {true, "2.75", "", 2.75},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NatureAbsRules::thresholdError(c.retire, c.text), c.error) << c.text;
        // A stored value is only defined for text that passed the check.
        if (c.error.isEmpty()) {
            EXPECT_EQ(NatureAbsRules::thresholdToStore(c.retire, c.text), c.stored) << c.text;
        }
    }
}

// The pairs show the rules. A trailing comma is dropped ("1,"→"1"), a leading one gets a zero
// (",5"→"0,5"), trailing zeros go ("1,50"→"1,5") and a third decimal rounds ("3,456"→"3,46").
// Blanks are trimmed, and text that is not a number stays as typed.
TEST(NatureAbsRules, LeavingTheBoxWritesTwoDecimalsAtMost) {
    const std::pair<const char*, const char*> cases[] = {
        {"1,", "1"}, {"0,5", "0,5"}, {",5", "0,5"}, {"1,50", "1,5"}, {"3,456", "3,46"},
        {"0", "0"},  {"0,", "0,0"},  {"", ""},      {" 2 ", "2"},    {"abc", "abc"}};
    for (const auto& [typed, shown] : cases) EXPECT_EQ(NatureAbsRules::thresholdOnExit(typed), QString::fromUtf8(shown)) << typed;
}

TEST(NatureAbsRules, StoredValuesShowAsTheBoxWritesThem) {
    EXPECT_EQ(NatureAbsRules::thresholdForDisplay(0), "0");
    // The float 0.3 widened to double is not exactly 0.3, yet it still shows as "0,3".
    EXPECT_EQ(NatureAbsRules::thresholdForDisplay(double(0.3f)), "0,3");
    EXPECT_EQ(NatureAbsRules::thresholdForDisplay(4), "4");
    EXPECT_EQ(NatureAbsRules::unitOf("Heures"), "Heures");
    // The unit is matched in any letter case and written back as "Heures". Any other text, empty
    // included, gives "Jours".
    EXPECT_EQ(NatureAbsRules::unitOf("HEURES"), "Heures");
    EXPECT_EQ(NatureAbsRules::unitOf(""), "Jours");
    EXPECT_EQ(NatureAbsRules::unitOf("Mois"), "Jours");
}

} // namespace
