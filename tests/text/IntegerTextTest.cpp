/*
 * Checks that IntegerText::read accepts a whole number that fits in an int, blanks around it
 * allowed, and gives no value for anything else.
 */
#include "text/IntegerText.h"
#include <gtest/gtest.h>

namespace {

TEST(IntegerText, ReadsATrimmedWholeNumberThatFits) {
    const struct {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"12", 12}, {" 2026 ", 2026}, {"-3", -3}, {"007", 7}, {"2147483647", 2147483647},
        {"", std::nullopt}, {"   ", std::nullopt}, {"1,5", std::nullopt}, {"12a", std::nullopt},
        {"1 2", std::nullopt}, {"2147483648", std::nullopt},   // a year typed with too many digits
    };
    // 2147483647 is the largest int, so 2147483648 must give no value.
    for (const auto& c : cases) EXPECT_EQ(IntegerText::read(QString::fromLatin1(c.text)), c.value) << c.text;
}

} // namespace
