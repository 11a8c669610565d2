/*
 * The stored exact value is returned only while the text matches what was shown and neither touch
 * nor forget has been called since.
 */
#include "widgets/ShownNumber.h"
#include <gtest/gtest.h>

TEST(ShownNumber, TheStoredValueStandsUntilTheUserEditsTheBox) {
    ShownNumber n;
    EXPECT_FALSE(n.untouched("1,13")) << "nothing shown yet";
    n.show(1.125, "1,13");
    EXPECT_EQ(n.untouched("1,13"), 1.125);
    EXPECT_FALSE(n.untouched("1,2")) << "another text is the value";
    n.touch();
    EXPECT_FALSE(n.untouched("1,13")) << "retyped by the user, the text is the value";
    n.show(2.0, "2");
    n.forget();
    EXPECT_FALSE(n.untouched("2"));
}
