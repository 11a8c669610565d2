/*
 * Checks DecimalText's parser against a table of texts, where refused texts return the caller's
 * fallback, and checks its key filter against a table of current texts and typed characters.
 */
#include "text/DecimalText.h"
#include <gtest/gtest.h>

namespace {

TEST(DecimalText, ParsesWithTheFullStopWhateverTheRegionalSettings) {
    struct Case {
        const char* text;
        double expected;
    };
    // -1 appears as no valid result in the table (the nearest is "-2"), so a refused text cannot
    // pass by accident.
    const double fallback = -1;
    const Case cases[] = {
        {"", fallback},    {"   ", fallback},  {"0,5", 0.5},      {"0.5", 0.5},     {" 1,25 ", 1.25},
        {"1 000,5", 1000.5}, {",5", 0.5},      {"5,", 5},         {"0", 0},         {"0,00", 0},
        {",", fallback},   {"1,2,3", fallback}, {"1.2,3", fallback}, {"abc", fallback}, {"12a", fallback},
        {"inf", fallback}, {"nan", fallback},  {"0x10", fallback}, {"-2", -2},       {"1e2", 100},
    };
    // Streaming c.text names the case that failed.
    for (const Case& c : cases) EXPECT_EQ(DecimalText::parse(QString::fromUtf8(c.text), fallback), c.expected) << c.text;
    EXPECT_EQ(DecimalText::parse("", 0), 0) << "the caller's default";
    EXPECT_EQ(DecimalText::parse("x", 7.5), 7.5);
}

TEST(DecimalText, LetsDigitsAndOneSeparatorIn) {
    using V = DecimalText::KeyVerdict;
    struct Case {
        const char* current;
        QChar typed;
        V verdict;
    };
    // The comma and the full stop both give InsertComma, and either is refused once the text
    // already holds a separator.
    const Case cases[] = {
        {"", u'0', V::Insert},      {"12", u'9', V::Insert},     {"", u',', V::InsertComma},
        {"1", u'.', V::InsertComma}, {"1,", u',', V::Refuse},   {"1,5", u'.', V::Refuse},
        {"0.5", u',', V::Refuse},   {"1", u'-', V::Refuse},      {"1", u'a', V::Refuse},
        {"1", u' ', V::Refuse},     {"1", u'e', V::Refuse},      {"1", QChar(0x0663), V::Refuse},   // Arabic-Indic three
    };
    for (const Case& c : cases) EXPECT_EQ(DecimalText::verdict(c.current, c.typed), c.verdict) << c.current << " + " << int(c.typed.unicode());
}

} // namespace
