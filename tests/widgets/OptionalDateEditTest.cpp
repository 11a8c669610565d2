/*
 * Tests the optional date box under a French locale. It holds either a date or nothing and shows
 * dashes for nothing. Input on an empty box starts from its start date, and a step down from 1
 * January 1900 keeps the date.
 */
#include "support/QStringPrinter.h"
#include "support/ScopedOverrides.h"
#include "widgets/OptionalDateEdit.h"
#include <QTest>
#include <gtest/gtest.h>

namespace {

class OptionalDateEditTest : public ::testing::Test {
protected:
    // Key clicks reach the box only once it is shown, active and focused, so the test stops if the
    // window never activates.
    void SetUp() override {
        box.setStartDate(QDate(2006, 3, 14));
        box.show();
        box.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
        box.setFocus();
    }
    // Declared before the box, so the locale is set when the box is built and dates read
    // day/month/year.
    ScopedLocale french{QLocale(QLocale::French, QLocale::France)};
    OptionalDateEdit box;
};

TEST_F(OptionalDateEditTest, HoldsADateOrNoneAndShowsDashesForNone) {
    box.setValue(QDate(1980, 5, 1));
    EXPECT_EQ(box.value(), QDate(1980, 5, 1));
    EXPECT_EQ(box.text(), "01/05/1980");
    box.setValue(std::nullopt);
    EXPECT_EQ(box.value(), std::nullopt);
    EXPECT_EQ(box.text(), "--/--/----");
    box.setValue(QDate());
    EXPECT_TRUE(box.isEmpty());
}

TEST_F(OptionalDateEditTest, TheUserStartsADateFromTheStartDate) {
    struct Case {
        const char* how;
        std::function<void()> act;
        QDate expected;
    };
    // Each case first empties the box; an empty result compares as an invalid QDate.
    const Case cases[] = {
        {"arrow up", [&] { QTest::keyClick(&box, Qt::Key_Up); }, QDate(2006, 3, 14)},
        {"a day typed", [&] { QTest::keyClicks(&box, "25"); }, QDate(2006, 3, 25)},
        {"Backspace", [&] { QTest::keyClick(&box, Qt::Key_Backspace); }, QDate()},
    };
    for (const Case& c : cases) {
        box.setValue(std::nullopt);
        c.act();
        EXPECT_EQ(box.value().value_or(QDate()), c.expected) << c.how;
    }
}

TEST_F(OptionalDateEditTest, StepsNeverEmptyTheBox) {
    box.setValue(QDate(1900, 1, 1));
    box.setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(box.value(), QDate(1900, 1, 1));
}

} // namespace
