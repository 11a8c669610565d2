#pragma once
#include "report/PreparedPage.h"
#include <vector>

// Frames of neighbouring cells share edges: the right edge of a cell is the left edge
// of the next, a row's bottom is the next row's top. Collects the edges of a page and
// gives back each straight run once, as one long line, so a grid costs a line per
// row and per column instead of four per cell.
class LineMerger {
public:
    void addRect(const QRectF& rect, float width);
    void addHorizontal(double y, double x1, double x2, float width);
    void addVertical(double x, double y1, double y2, float width);

    // The merged lines; empties the merger.
    std::vector<PreparedPage::Line> take();

private:
    struct Segment {
        bool vertical;
        float width;
        double at, from, to;   // at: y of a horizontal line, x of a vertical one
        long long key;         // at in tenths of a micrometre: edges computed from decimal positions meet there
    };
    std::vector<Segment> m_segments;
};
