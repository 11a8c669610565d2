/*
 * Checks that EditorFilter::contains trims the typed text and builds one LIKE test per given
 * column, joined by OR, with single quotes doubled. It also checks that FilterExpression can parse
 * every such filter and match a row that holds the text.
 */
#include "data/FilterExpression.h"
#include "text/EditorFilter.h"
#include <gtest/gtest.h>

namespace {

TEST(EditorFilter, SearchesEveryColumnForTheTrimmedText) {
    EXPECT_EQ(EditorFilter::contains({"CODE_FO", "LIBELLE_FO"}, "  Chef "),
              "(CODE_FO LIKE '%Chef%') OR (LIBELLE_FO LIKE '%Chef%')");
    // Text made only of blanks gives an empty filter.
    EXPECT_EQ(EditorFilter::contains({"CODE_FO"}, "   "), "");
}

TEST(EditorFilter, QuotesTheTypedText) {
    EXPECT_EQ(EditorFilter::contains({"A", "B"}, "l'atelier"), "(A LIKE '%l''atelier%') OR (B LIKE '%l''atelier%')");
}

TEST(EditorFilter, EveryTypedTextMakesAReadableFilter) {
    const auto lookup = [](const QString& name) { return name == "A" ? 0 : -1; };
    // Each text holds a quote, a LIKE wildcard, a bracket or a parenthesis. The row wraps it as
    // x...y, so the match must find the text inside the value.
    for (const QString text : {"'", "''", "%", "50%[", "]", "a'b'c", "\"", "_", "(", "é'É"}) {
        const QString row = "x" + text + "y";
        const QVariant value(row);
        const auto valueOf = [&](int) -> const QVariant& { return value; };
        EXPECT_NO_THROW({
            EXPECT_TRUE(FilterExpression::parse(EditorFilter::contains({"A"}, text), lookup).matches(valueOf)) << qPrintable(text);
        }) << qPrintable(text);
    }
}

} // namespace
