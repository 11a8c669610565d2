// The C library's numbers as the programs leave them once Qt has set its locale from a
// French desk's environment.
#include "data/CNumbers.h"
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(CNumbers, RestoreGivesBackTheFullStopAFrenchLocaleTakesAway) {
    ASSERT_TRUE(std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) << "the locale fr_FR.UTF-8 is missing (make locales generates it)";
    EXPECT_EQ(std::strtod("12.5", nullptr), 12.0);   // what a French desk had
    CNumbers::restore();
    EXPECT_EQ(std::strtod("12.5", nullptr), 12.5);
    char written[16];
    std::snprintf(written, sizeof written, "%.16G", 0.25);
    EXPECT_EQ(std::string(written), "0.25");
    EXPECT_EQ(std::string(std::setlocale(LC_NUMERIC, nullptr)), "C");
}

} // namespace
