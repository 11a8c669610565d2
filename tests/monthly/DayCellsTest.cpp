#include "monthly/DayCells.h"
#include <gtest/gtest.h>
#include <map>
#include <random>

namespace {

CellAbsence absence(int day, qint64 id) {
    CellAbsence a;
    a.id = id;
    a.day = quint8(day);
    a.nature = int(id % 7);
    a.hasAmount = true;
    a.amount = double(id);
    return a;
}

// Days added in any order, several absences on some days: each day keeps the
// absence with the lowest ID, inline or in the shared overflow list.
TEST(DayCells, EveryDayKeepsTheFirstAbsenceEnteredWhateverTheOrder) {
    std::mt19937 rng(42);
    std::vector<OverflowCell> overflow;   // shared by all rows, as in a statement
    for (int trial = 0; trial < 300; ++trial) {
        DayCells cells;
        std::map<int, qint64> expected;
        const int additions = int(rng() % 45);
        for (int i = 0; i < additions; ++i) {
            const int day = 1 + int(rng() % 31);
            const qint64 id = 1 + qint64(rng() % 1000);
            cells.add(absence(day, id), overflow);
            auto [it, added] = expected.emplace(day, id);
            if (!added && id < it->second) it->second = id;
        }
        for (int day = 1; day <= 31; ++day) {
            const auto it = expected.find(day);
            ASSERT_EQ(cells.has(day), it != expected.end()) << "trial " << trial << ", day " << day;
            if (it == expected.end()) continue;
            const CellAbsence& a = cells.at(day, overflow);
            EXPECT_EQ(a.day, day);
            EXPECT_EQ(a.id, it->second) << "trial " << trial << ", day " << day;
            EXPECT_EQ(a.amount, double(it->second));
        }
    }
}

TEST(DayCells, DescendingDaysMoveInlineCellsToTheOverflow) {
    std::vector<OverflowCell> overflow;
    DayCells cells;
    for (int day = 31; day >= 1; --day) cells.add(absence(day, 100 + day), overflow);
    for (int day = 1; day <= 31; ++day) EXPECT_EQ(cells.at(day, overflow).id, 100 + day);
    EXPECT_EQ(overflow.size(), size_t(31 - DayCells::Inline));
}

} // namespace
