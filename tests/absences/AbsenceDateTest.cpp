/*
 * Checks AbsenceDate's pure functions through parameterised gtest cases. compose turns three typed
 * texts into either a date or a French message together with the box to focus. leftYear, leftDay
 * and leftMonth rewrite the text left in a box, and the leap-year and month-length helpers follow
 * the Gregorian rules.
 */
#include "absences/AbsenceDate.h"
#include <gtest/gtest.h>

namespace {

using Box = AbsenceDate::Box;

// One typed date and what compose must return. When the date is accepted, the message is empty and
// the focus is Box::None.
struct ComposeCase {
    const char* day;
    const char* month;
    const char* year;
    QDate date;          // invalid when refused
    const char* message;
    Box focus;
};

// Lets gtest print a failing case as the typed date, such as 31/4/2025, instead of raw bytes.
void PrintTo(const ComposeCase& c, std::ostream* os) { *os << c.day << '/' << c.month << '/' << c.year; }

// Test names made of the typed texts: Day31_Month4_Year2025.
std::string composeName(const ::testing::TestParamInfo<ComposeCase>& info) {
    const ComposeCase& c = info.param;
    // gtest needs names made only of letters, digits and underscores. The typed texts here are
    // digits or empty, so an empty day gives Day_Month3_Year2025.
    return std::string("Day") + c.day + "_Month" + c.month + "_Year" + c.year;
}

class ComposeTest : public ::testing::TestWithParam<ComposeCase> {};

TEST_P(ComposeTest, AcceptsRealDatesAndNamesTheFirstWrongBox) {
    const ComposeCase& c = GetParam();
    const AbsenceDate::Composition r = AbsenceDate::compose(QString::fromUtf8(c.day), QString::fromUtf8(c.month),
                                                             QString::fromUtf8(c.year));
    EXPECT_EQ(r.date, c.date);
    // A result counts as accepted exactly when it carries a valid date, so every refused case has
    // an invalid QDate.
    EXPECT_EQ(r.accepted(), c.date.isValid());
    EXPECT_EQ(r.message, QString::fromUtf8(c.message));
    EXPECT_EQ(r.focus, c.focus);
}

// The cases fix the order of the checks: a missing text first, then the month, then the year, then
// the day against the month's length. So 40/13/150 names the month, and 40/12/150 names the year
// rather than the day.
INSTANTIATE_TEST_SUITE_P(Cases, ComposeTest, ::testing::Values(
    ComposeCase{"31", "4", "2025", {}, "Le jour doit être compris entre 1 et 30 pour le mois 4", Box::Day},
    ComposeCase{"30", "04", "2025", QDate(2025, 4, 30), "", Box::None},
    ComposeCase{"29", "2", "2024", QDate(2024, 2, 29), "", Box::None},
    ComposeCase{"29", "02", "2000", QDate(2000, 2, 29), "", Box::None},
    ComposeCase{"29", "2", "1900", {}, "Le jour doit être compris entre 1 et 28 pour le mois 2", Box::Day},
    ComposeCase{"29", "2", "2023", {}, "Le jour doit être compris entre 1 et 28 pour le mois 2", Box::Day},
    ComposeCase{"40", "13", "2025", {}, "Le mois doit être compris entre 1 et 12", Box::Month},
    ComposeCase{"40", "13", "150", {}, "Le mois doit être compris entre 1 et 12", Box::Month},
    ComposeCase{"40", "12", "150", {}, "L'année doit être comprise entre 1900 et 2099 (4 chiffres)", Box::Year},
    ComposeCase{"1", "00", "2025", {}, "Le mois doit être compris entre 1 et 12", Box::Month},
    ComposeCase{"1", "1", "1899", {}, "L'année doit être comprise entre 1900 et 2099 (4 chiffres)", Box::Year},
    ComposeCase{"1", "1", "2100", {}, "L'année doit être comprise entre 1900 et 2099 (4 chiffres)", Box::Year},
    ComposeCase{"01", "01", "1900", QDate(1900, 1, 1), "", Box::None},
    ComposeCase{"31", "12", "2099", QDate(2099, 12, 31), "", Box::None},
    ComposeCase{"0", "5", "2025", {}, "Le jour doit être compris entre 1 et 31 pour le mois 5", Box::Day},
    ComposeCase{"45", "01", "2025", {}, "Le jour doit être compris entre 1 et 31 pour le mois 1", Box::Day},
    ComposeCase{"31", "9", "2025", {}, "Le jour doit être compris entre 1 et 30 pour le mois 9", Box::Day},
    ComposeCase{"", "3", "2025", {}, "Veuillez saisir le jour, le mois et l'année", Box::None},
    ComposeCase{"5", "", "2025", {}, "Veuillez saisir le jour, le mois et l'année", Box::None},
    ComposeCase{"5", "3", "", {}, "Veuillez saisir le jour, le mois et l'année", Box::None}),
    composeName);

struct LeftCase {
    const char* typed;
    const char* left;
};

void PrintTo(const LeftCase& c, std::ostream* os) { *os << "left as " << (*c.left ? c.left : "nothing"); }

std::string leftName(const ::testing::TestParamInfo<LeftCase>& info) {
    // An empty typed text is spelled Nothing, giving TypedNothing.
    return std::string("Typed") + (*info.param.typed ? info.param.typed : "Nothing");
}

class LeftYearTest : public ::testing::TestWithParam<LeftCase> {};
TEST_P(LeftYearTest, TwoDigitYearsGoToThe2000sBelow30AndThe1900sFrom30) {
    EXPECT_EQ(AbsenceDate::leftYear(GetParam().typed), QString::fromUtf8(GetParam().left));
}
// A one- or two-digit year below 30 goes to 20xx and from 30 goes to 19xx: 29 gives 2029 and 30
// gives 1930. Three or four digits, or nothing, stay as typed.
INSTANTIATE_TEST_SUITE_P(Cases, LeftYearTest, ::testing::Values(
    LeftCase{"25", "2025"}, LeftCase{"95", "1995"}, LeftCase{"29", "2029"}, LeftCase{"30", "1930"},
    LeftCase{"0", "2000"}, LeftCase{"00", "2000"}, LeftCase{"7", "2007"}, LeftCase{"150", "150"},
    LeftCase{"2025", "2025"}, LeftCase{"", ""}), leftName);

class LeftDayTest : public ::testing::TestWithParam<LeftCase> {};
TEST_P(LeftDayTest, DaysOneTo31GetTwoDigits) {
    EXPECT_EQ(AbsenceDate::leftDay(GetParam().typed), QString::fromUtf8(GetParam().left));
}
// Days 1 to 31 are padded to two digits, even with extra zeros (007 gives 07). 0 and 45 are out of
// range and stay as typed.
INSTANTIATE_TEST_SUITE_P(Cases, LeftDayTest, ::testing::Values(
    LeftCase{"7", "07"}, LeftCase{"007", "07"}, LeftCase{"31", "31"}, LeftCase{"45", "45"}, LeftCase{"0", "0"},
    LeftCase{"", ""}), leftName);

class LeftMonthTest : public ::testing::TestWithParam<LeftCase> {};
TEST_P(LeftMonthTest, MonthsOneTo12GetTwoDigits) {
    EXPECT_EQ(AbsenceDate::leftMonth(GetParam().typed), QString::fromUtf8(GetParam().left));
}
// Months follow the same rule: 3 gives 03, while 0 and 13 stay as typed.
INSTANTIATE_TEST_SUITE_P(Cases, LeftMonthTest, ::testing::Values(
    LeftCase{"3", "03"}, LeftCase{"12", "12"}, LeftCase{"13", "13"}, LeftCase{"0", "0"}), leftName);

// A year divisible by 4 is a leap year, except centuries not divisible by 400: 2000 is a leap
// year, while 1900 and 2100 are not.
TEST(AbsenceDate, LeapYearsOfTheGregorianCalendar) {
    EXPECT_TRUE(AbsenceDate::isLeapYear(2024));
    EXPECT_TRUE(AbsenceDate::isLeapYear(2000));
    EXPECT_FALSE(AbsenceDate::isLeapYear(1900));
    EXPECT_FALSE(AbsenceDate::isLeapYear(2023));
    EXPECT_EQ(AbsenceDate::daysInMonth(2, 2024), 29);
    EXPECT_EQ(AbsenceDate::daysInMonth(2, 2100), 28);
    EXPECT_EQ(AbsenceDate::daysInMonth(11, 2025), 30);
    EXPECT_EQ(AbsenceDate::daysInMonth(8, 2025), 31);
}

} // namespace
