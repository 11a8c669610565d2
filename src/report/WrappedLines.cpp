/*
 * Picks which whole lines of a wrapped text fit in a box and how far below the box's top the first
 * one starts; WrappedLines::fit does all of it.
 */
#include "report/WrappedLines.h"
#include <algorithm>
#include <cmath>

WrappedLines WrappedLines::fit(int lineCount, double pitch, double boxHeight, ReportText::VAlign align) {
    if (lineCount <= 0 || !(pitch > 0)) return {};
    // Heights are sums of decimal millimetres: two lines of 7.6 fill a box of 15.2 exactly.
    constexpr double kTolerance = 1e-6;
    // Whole lines only, and never fewer than one: a 5 mm box with a 7.6 mm pitch gets 1 line,
    // leaving spare at -2.6.
    const int room = std::max(1, int(std::floor((boxHeight + kTolerance) / pitch)));
    WrappedLines w;
    w.count = std::min(lineCount, room);
    const double spare = boxHeight - w.count * pitch;
    switch (align) {
    case ReportText::VAlign::Top: w.first = 0; w.top = 0; break;
    case ReportText::VAlign::Center: w.first = (lineCount - w.count) / 2; w.top = spare / 2; break;
    case ReportText::VAlign::Bottom: w.first = lineCount - w.count; w.top = spare; break;
    }
    return w;
}
