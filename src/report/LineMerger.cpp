/*
 * Edges are queued as segments, each keyed by its rounded position. take then sorts them so that
 * segments of one orientation, width and key sit together in start order. It sweeps each such
 * group, joining overlapping or touching pieces into single runs, and empties the queue.
 */
#include "report/LineMerger.h"
#include <algorithm>
#include <cmath>

namespace {
// Positions within about this distance count as one line: 10.00004 and 9.99996 both divide to
// values that round to key 100000.
constexpr double kSame = 1e-4;   // mm
long long keyOf(double at) { return std::llround(at / kSame); }
}

// Four separate segments; take joins them with the neighbours' shared edges.
void LineMerger::addRect(const QRectF& r, float width) {
    addHorizontal(r.top(), r.left(), r.right(), width);
    addHorizontal(r.bottom(), r.left(), r.right(), width);
    addVertical(r.left(), r.top(), r.bottom(), width);
    addVertical(r.right(), r.top(), r.bottom(), width);
}

void LineMerger::addHorizontal(double y, double x1, double x2, float width) {
    // Ends are stored with from <= to whichever way the caller passes them; the sweep only ever
    // extends a run forward.
    m_segments.push_back({false, width, y, std::min(x1, x2), std::max(x1, x2), keyOf(y)});
}

void LineMerger::addVertical(double x, double y1, double y2, float width) {
    m_segments.push_back({true, width, x, std::min(y1, y2), std::max(y1, y2), keyOf(x)});
}

std::vector<PreparedPage::Line> LineMerger::take() {
    // Ordering by orientation, width, key and then start puts each mergeable group together with
    // ascending starts, which the single forward sweep needs.
    std::sort(m_segments.begin(), m_segments.end(), [](const Segment& a, const Segment& b) {
        if (a.vertical != b.vertical) return a.vertical < b.vertical;
        if (a.width != b.width) return a.width < b.width;
        if (a.key != b.key) return a.key < b.key;
        return a.from < b.from;
    });
    std::vector<PreparedPage::Line> lines;
    auto emit = [&](const Segment& s) {
        lines.push_back({s.vertical ? QLineF(s.at, s.from, s.at, s.to) : QLineF(s.from, s.at, s.to, s.at), s.width});
    };
    for (size_t i = 0; i < m_segments.size();) {
        Segment run = m_segments[i];
        size_t j = i + 1;
        for (; j < m_segments.size(); ++j) {
            const Segment& s = m_segments[j];
            // A change of orientation, width or key ends the group; the outer loop resumes at j.
            if (s.vertical != run.vertical || s.width != run.width || s.key != run.key) break;
            // A gap wider than kSame starts a new run: after a run 0–10, a segment at 10.00005–20
            // joins it, one at 12–20 does not.
            if (s.from > run.to + kSame) {
                emit(run);
                run = s;
                continue;
            }
            // Overlapping, contained or duplicate pieces can only push the end further, never
            // shorten the run.
            run.to = std::max(run.to, s.to);
        }
        emit(run);
        i = j;
    }
    // Cleared so the next page starts from nothing.
    m_segments.clear();
    return lines;
}
