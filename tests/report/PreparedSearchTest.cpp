#include "report/PreparedSearch.h"
#include <gtest/gtest.h>

namespace {

using Hit = PreparedSearch::Hit;

// Boxes given in the order the layout emitted them, which is not the reading order.
PreparedReport pages(const std::vector<std::vector<std::pair<QRectF, QString>>>& content) {
    PreparedReport r;
    int n = 0;
    for (const auto& boxes : content) {
        PreparedPage p;
        p.number = ++n;
        for (const auto& [rect, text] : boxes) p.texts.push_back({rect, text, 0, 0});
        r.pages.push_back(std::move(p));
    }
    return r;
}

TEST(PreparedSearch, BoxesAreReadTopToBottomThenLeftToRight) {
    const PreparedReport r = pages({{{QRectF(100, 50, 10, 5), "c"}, {QRectF(0, 10, 10, 5), "a"}, {QRectF(50, 10, 10, 5), "b"}}});
    EXPECT_EQ(PreparedSearch::readingOrder(r.pages[0]), (std::vector<int>{1, 2, 0}));
}

TEST(PreparedSearch, FindsTheNextBoxPageAfterPageAndGoesRound) {
    const PreparedReport r = pages({
        {{QRectF(0, 50, 10, 5), "Total MARTIN"}, {QRectF(0, 10, 10, 5), "Martin Paul"}},
        {{QRectF(0, 10, 10, 5), "Durand"}},
        {{QRectF(0, 10, 10, 5), "Dupont"}, {QRectF(0, 20, 10, 5), "martinez"}},
    });
    const struct {
        const char* needle;
        Hit from;
        std::optional<Hit> found;
    } cases[] = {
        {"martin", {0, -1}, Hit{0, 1}},   // the upper box first, whatever the order of emission
        {"martin", {0, 1}, Hit{0, 0}},
        {"martin", {0, 0}, Hit{2, 1}},    // over a page without it
        {"martin", {2, 1}, Hit{0, 1}},    // past the last page, round to the first
        {"durand", {1, 0}, Hit{1, 0}},    // a lone match is found again
        {"DUP", {1, -1}, Hit{2, 0}},
        {"dupont", {2, -1}, Hit{2, 0}},
        {"absent", {0, -1}, std::nullopt},
        {"", {0, -1}, std::nullopt},
        {"martin", {9, -1}, Hit{2, 1}},   // a page past the end starts from the last
    };
    for (const auto& c : cases) {
        const auto hit = PreparedSearch::next(r, QString::fromUtf8(c.needle), c.from);
        EXPECT_EQ(hit, c.found) << c.needle << " from " << c.from.page << "/" << c.from.text;
    }
    EXPECT_EQ(PreparedSearch::next(PreparedReport(), "x", {0, -1}), std::nullopt);
}

} // namespace
