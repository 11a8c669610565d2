/*
 * Checks the regional formatting helpers: which locale is in force, date and number pattern
 * formatting, separators and half-even rounding. The fixture sets the process default locale to C
 * before each case, and the expectations show that C is treated as French. Cases that need another
 * language set it through Regional::setLocaleOverride, which takes precedence over that default.
 * Expected number strings are built from the locale's own thousands separator rather than from a
 * fixed character.
 */
#include "data/Regional.h"
#include "support/ScopedOverrides.h"
#include <gtest/gtest.h>

namespace {

// Each case starts as on a machine whose locale is not set (C), where French settings
// apply, whatever the machine running the tests has.
class RegionalTest : public ::testing::Test {
protected:
    // Built before each case body runs, so every TEST_F here starts from the C default whatever
    // the host's locale is.
    ScopedLocale m_unset{QLocale::c()};
};

// The single-digit hour and the seconds (09:05:07) exercise zero padding in hh, nn and ss.
const QDateTime kMonday(QDate(2026, 1, 12), QTime(9, 5, 7));
// 9 March is also a Monday, and its single-digit day and month show the difference between d/dd
// and m/mm: d/m/yy gives 9/3/26, while dd/mm/yyyy gives 09/03/2026.
const QDateTime kMarch(QDate(2026, 3, 9), QTime(14, 5, 7));

TEST_F(RegionalTest, PlainCLocaleMeansFrenchSettings) {
    EXPECT_EQ(Regional::locale().language(), QLocale::French);
    EXPECT_EQ(Regional::decimalSeparator(), QLatin1Char(','));
    // An override replaces the default locale, here switching the decimal separator from comma to
    // full stop.
    Regional::setLocaleOverride(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(Regional::decimalSeparator(), QLatin1Char('.'));
    // Setting C as the override goes back to French, so C never means the C locale's own
    // conventions.
    Regional::setLocaleOverride(QLocale::c());
    EXPECT_EQ(Regional::locale().language(), QLocale::French);
}

TEST_F(RegionalTest, DatePatternsUnderFrenchSettings) {
    struct Case {
        const char* pattern;
        QDateTime at;
        const char* expected;
    };
    const Case cases[] = {
        {"dddd dd mmmm yyyy", kMonday, "lundi 12 janvier 2026"},
        {"dddd dd mmmm yyyy", kMarch, "lundi 09 mars 2026"},
        {"dd/mm/yyyy hh:nn", kMarch, "09/03/2026 14:05"},
        {"yyyymmdd_hhnnss", kMarch, "20260309_140507"},
        {"yyyymmdd_hhnnss", kMonday, "20260112_090507"},
        {"hh:mm", kMarch, "14:05"},                 // m right after h is the minute
        {"d/m/yy", kMarch, "9/3/26"},
        {"'le' dd", kMarch, "le 09"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Regional::formatDateTime(QString::fromUtf8(c.pattern), c.at), QString::fromUtf8(c.expected)) << c.pattern;
    // An invalid QDateTime yields an empty string whatever the pattern.
    EXPECT_EQ(Regional::formatDateTime(QStringLiteral("dd/mm/yyyy"), QDateTime()), QString());
}

TEST_F(RegionalTest, DatesFollowTheUsersLanguageAndSeparators) {
    Regional::setLocaleOverride(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(Regional::formatDateTime(QStringLiteral("dddd dd mmmm yyyy"), kMonday), QStringLiteral("Monday 12 January 2026"));
    // shortDate uses the locale's own order, which puts the month first for the United States.
    EXPECT_EQ(Regional::shortDate(kMarch.date()), QStringLiteral("3/9/2026"));
    Regional::setLocaleOverride(QLocale(QLocale::German, QLocale::Germany));
    // The slash in a pattern is not literal: under German settings dd/mm/yyyy gives 09.03.2026,
    // using the locale's date separator.
    EXPECT_EQ(Regional::formatDateTime(QStringLiteral("dd/mm/yyyy"), kMarch), QStringLiteral("09.03.2026"));
    EXPECT_EQ(Regional::shortDate(kMarch.date()), QStringLiteral("09.03.2026"));
}

TEST_F(RegionalTest, ShortDateUnderFrenchSettings) {
    EXPECT_EQ(Regional::shortDate(kMarch.date()), QStringLiteral("09/03/2026"));
}

TEST_F(RegionalTest, NumberPatternsUnderFrenchSettings) {
    // Read from the current French locale, so the expected strings hold whichever blank the locale
    // supplies.
    const QString sep = Regional::thousandSeparator();
    struct Case {
        const char* pattern;
        double value;
        QString expected;
    };
    // Optional # digits are dropped when they are zero (3.0 under 0.## gives 3, and 0 under #,###
    // gives an empty string). Required 0 digits always show. Rounding works on the decimal value
    // as written, so 2.675 becomes 2,68.
    const Case cases[] = {
        {"0.##", 0.125, "0,13"},
        {"0.##", 1.005, "1,01"},       // rounded as written, not as its binary neighbour 1.00499...
        {"0.##", 2.5, "2,5"},
        {"0.##", 3.0, "3"},
        {"0.##", 9.999, "10"},
        {"0.##", 0.0, "0"},
        {"0.00", 173.333, "173,33"},
        {"0.00", 2.675, "2,68"},
        {"0.00", 0.0, "0,00"},
        {"0.00", -1.5, "-1,50"},
        {"0.00", -0.001, "0,00"},       // no sign on a value shown as zero
        {"0.00", 2080.0, "2080,00"},
        {"#,###", 524288.0, "524" + sep + "288"},
        {"#,###", 1048576.0, "1" + sep + "048" + sep + "576"},
        {"#,###", 999.0, "999"},
        {"#,###", 65536.0, "65" + sep + "536"},
        {"#,###", 0.0, ""},
        {"#,##0.00", 1234567.891, "1" + sep + "234" + sep + "567,89"},
        {"0", 1e18, "1000000000000000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Regional::formatFloat(QString::fromLatin1(c.pattern), c.value), c.expected) << c.pattern << " " << c.value;
}

TEST_F(RegionalTest, FrenchThousandsSeparatorIsABlank) {
    const QChar sep = Regional::thousandSeparator();
    // Three blanks are accepted instead of one fixed character, and the code point is printed on
    // failure.
    EXPECT_TRUE(sep == QChar(0x202F) || sep == QChar(0x00A0) || sep == QLatin1Char(' ')) << int(sep.unicode());
}

TEST_F(RegionalTest, NumbersFollowTheUsersSeparators) {
    Regional::setLocaleOverride(QLocale(QLocale::English, QLocale::UnitedStates));
    // The same patterns switch to a full stop and a comma under United States settings.
    EXPECT_EQ(Regional::formatFloat(QStringLiteral("0.00"), 173.333), QStringLiteral("173.33"));
    EXPECT_EQ(Regional::formatFloat(QStringLiteral("#,###"), 1048576.0), QStringLiteral("1,048,576"));
}

TEST_F(RegionalTest, RoundHalfEvenGoesToTheEvenNeighbour) {
    // Only exact halves go to the even neighbour: 2.5 gives 2, 37.5 gives 38 and -2.5 gives -2.
    // 2.4999, 2.5001 and -3.7 round to the nearest integer as usual.
    const std::pair<double, qint64> cases[] = {
        {12.5, 12}, {37.5, 38}, {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
        {6.25, 6}, {18.75, 19}, {2.4999, 2}, {2.5001, 3}, {100.0, 100}, {-3.7, -4},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(Regional::roundHalfEven(value), expected) << value;
    // NaN has no integer neighbour, and the expected result is 0.
    EXPECT_EQ(Regional::roundHalfEven(std::nan("")), 0);
}

} // namespace
