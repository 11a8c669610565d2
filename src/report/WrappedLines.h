#pragma once
#include "report/ReportTemplate.h"

// Which whole lines of a wrapped text its box prints, and where. Lines follow each
// other at a fixed pitch; when the text is taller than the box, the vertical alignment
// decides what is kept: the first lines (top), the last (bottom) or the middle ones
// (centre). A line that would be cut is not printed at all, but a box always prints at
// least one line, however low it is.
struct WrappedLines {
    int first = 0;      // index of the first line printed
    int count = 0;      // lines printed
    double top = 0;     // where the first one starts, from the box's top (negative when one line is taller than the box)

    static WrappedLines fit(int lineCount, double pitch, double boxHeight, ReportText::VAlign align);
    bool operator==(const WrappedLines&) const = default;
};
