#pragma once

// The room left for bands on one page, between the page header and the page footer.
// A band goes on the page when it fits; a band taller than a whole page is placed
// anyway on a page of its own (and cut at the edge), so a run never loops on empty pages.
class PageSpace {
public:
    PageSpace() = default;
    PageSpace(double top, double bottom) : m_cursor(top), m_bottom(bottom) {}

    double cursor() const { return m_cursor; }
    double bottom() const { return m_bottom; }
    // Nothing placed yet below the page header.
    bool atTop() const { return m_placed == 0; }
    bool fits(double height) const { return m_cursor + height <= m_bottom + kTolerance; }
    bool needsNewPage(double height) const { return !fits(height) && !atTop(); }
    // Places a band of that height and returns its top.
    double place(double height);

    // Heights are sums of decimal millimetres: 42.25 + 21 × 7 must still fit exactly.
    static constexpr double kTolerance = 1e-6;

private:
    double m_cursor = 0, m_bottom = 0;
    int m_placed = 0;
};
