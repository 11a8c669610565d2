/*
 * Checks that SqlValue::dateTimeText writes a date and time as "YYYY-MM-DD HH:MM:SS". Years are
 * padded to four digits and wider years are kept whole, milliseconds are dropped, and an invalid
 * value gives an empty string. It also checks that parseDateTime reads the text back.
 */
#include "data/SqlValue.h"
#include <gtest/gtest.h>

namespace {

// Dates are bound to statements as the file stores them: "YYYY-MM-DD HH:MM:SS", read back alike.
TEST(DateTimeText, EveryDateIsWrittenAsTheFileStoresIt) {
    struct Case {
        QDateTime value;
        const char* text;
    };
    const QList<Case> cases = {
        {QDateTime(QDate(2026, 1, 5), QTime(0, 0)), "2026-01-05 00:00:00"},
        {QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999)), "1999-12-31 23:59:59"},
        {QDateTime(QDate(1, 1, 1), QTime(7, 8, 9)), "0001-01-01 07:08:09"},
        {QDateTime(QDate(812, 6, 15), QTime(12, 30)), "0812-06-15 12:30:00"},
        {QDateTime(QDate(9999, 12, 31), QTime(0, 0)), "9999-12-31 00:00:00"},
        {QDateTime(QDate(10000, 1, 1), QTime(0, 0)), "10000-01-01 00:00:00"},
        {QDateTime(), ""},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(SqlValue::dateTimeText(k.value), QString::fromLatin1(k.text)) << k.text;
        // The read-back is checked only for valid values with years of four digits or fewer.
        if (k.value.isValid() && k.value.date().year() <= 9999) {
            // The text drops milliseconds, so the expected value drops them too: 23:59:59.999
            // reads back as 23:59:59.
            EXPECT_EQ(SqlValue::parseDateTime(QString::fromLatin1(k.text)), k.value.addMSecs(-k.value.time().msec())) << k.text;
        }
    }
    // A date alone is written as midnight of that day.
    EXPECT_EQ(SqlValue::dateTimeText(QVariant(QDate(2024, 2, 29))), "2024-02-29 00:00:00");
}

} // namespace
