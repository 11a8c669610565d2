/*
 * Checks two layout helpers. PageSpace tells whether a band of a given height still goes on the
 * current page after the bands already placed there. LineMerger turns the frames of rectangles, or
 * lines given one by one, into merged horizontal and vertical lines, which take hands over once.
 * Each PageSpace is built from a start and an end coordinate, and callers ask needsNewPage before
 * each place.
 */
#include "report/LineMerger.h"
#include "report/PageSpace.h"
#include <gtest/gtest.h>

namespace {

TEST(PageSpace, BandsGoOnThePageWhileTheyFit) {
    // A statement page: 200 mm between margins, header 42.25, footer 6: 21 lines of 7 mm.
    PageSpace space(5 + 42.25, 205 - 6);
    // The room is 199 - 47.25 = 151.75 mm. 151.75 / 7 = 21.68, so 21 bands go on and the 22nd asks
    // for a new page.
    int placed = 0;
    // place is called only after needsNewPage has answered no, the order a layout follows.
    while (!space.needsNewPage(7)) {
        space.place(7);
        ++placed;
    }
    EXPECT_EQ(placed, 21);
    // 151.75 - 147 = 4.75 mm is left, and a band of exactly that height still fits.
    EXPECT_TRUE(space.fits(151.75 - 21 * 7));
}

TEST(PageSpace, DecidesByHeightAndByWhatIsAlreadyThere) {
    const struct {
        double room;
        std::vector<double> before;
        double band;
        bool newPage;
    } cases[] = {
        {10, {}, 10, false},          // exactly fits
        {10, {3}, 7, false},
        {10, {3}, 7.0001, true},
        {10, {}, 25, false},          // taller than a page, alone: placed, not looped on
        {10, {1}, 25, true},          // taller than a page after another band: next page first
        {10, {0}, 10.5, true},        // a zero-height band counts as placed
        {10, {10}, 0, false},         // a zero-height band always fits
    };
    for (const auto& c : cases) {
        // Each case starts from 0, so the second argument is the whole room, and the bands before
        // are placed without asking first.
        PageSpace s(0, c.room);
        for (double h : c.before) s.place(h);
        // A band taller than the room on an empty page is not sent to a new page, because a fresh
        // page would refuse it again. Once anything is placed, even at zero height, the page
        // counts as used.
        EXPECT_EQ(s.needsNewPage(c.band), c.newPage) << "room " << c.room << " band " << c.band;
    }
}

TEST(LineMerger, ARowOfCellsIsTwoLongLinesAndOneLinePerEdge) {
    LineMerger m;
    // Five cells 6.8 mm wide stand side by side from x = 10, each framed with a 0.2 width.
    for (int i = 0; i < 5; ++i) m.addRect(QRectF(10 + i * 6.8, 20, 6.8, 7), 0.2f);
    const auto lines = m.take();
    int horizontal = 0, vertical = 0;
    for (const auto& l : lines) {
        // A line with equal y at both ends is horizontal. The top and bottom edges must each come
        // out as one line from 10 to 44.
        if (l.line.y1() == l.line.y2()) {
            ++horizontal;
            EXPECT_NEAR(l.line.x1(), 10, 1e-9);
            EXPECT_NEAR(l.line.x2(), 10 + 5 * 6.8, 1e-9);
        } else {
            ++vertical;
        }
    }
    EXPECT_EQ(horizontal, 2);
    // 4 shared inner edges plus 2 outer edges make 6 vertical lines.
    EXPECT_EQ(vertical, 6);
    // take empties the merger, so a second call returns nothing.
    EXPECT_TRUE(m.take().empty());
}

TEST(LineMerger, StackedRowsShareTheirEdgesAndGapsStayOpen) {
    const struct {
        const char* what;
        std::vector<QRectF> cells;
        size_t lines;
    } cases[] = {
        {"two rows of two cells", {{0, 0, 5, 7}, {5, 0, 5, 7}, {0, 7, 5, 7}, {5, 7, 5, 7}}, 3 + 3},
        {"a gap between two cells", {{0, 0, 5, 7}, {8, 0, 5, 7}}, 4 + 4},
        {"the same cell twice", {{0, 0, 5, 7}, {0, 0, 5, 7}}, 4},
        {"edges meeting within rounding", {{0, 0, 55.58, 7}, {55.58 + 1e-9, 0, 6.8, 7}}, 2 + 3},
    };
    for (const auto& c : cases) {
        LineMerger m;
        for (const QRectF& r : c.cells) m.addRect(r, 0.2f);
        // In the 2x2 grid, the middle row edge and column edge are shared, giving 3 + 3. Cells
        // with a gap keep all 8 edges. A repeated cell adds nothing. Edges 1e-9 apart merge into 2
        // horizontal lines and 3 vertical lines.
        EXPECT_EQ(m.take().size(), c.lines) << c.what;
    }
}

TEST(LineMerger, LinesOfDifferentWidthsStayApart) {
    LineMerger m;
    m.addHorizontal(0, 0, 5, 0.2f);
    m.addHorizontal(0, 5, 10, 0.5f);
    // Lines of 0.2 and 0.5 width are never merged, whatever their coordinates.
    EXPECT_EQ(m.take().size(), 2u);
}

} // namespace
