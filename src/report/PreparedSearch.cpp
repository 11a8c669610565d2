#include "report/PreparedSearch.h"
#include "report/PreparedDocument.h"
#include <algorithm>
#include <numeric>

namespace {

// The boxes of a page holding the needle, in reading order, from position `begin` of
// that order up to `end` (the whole page with -1).
std::optional<int> findIn(const PreparedPage& page, const std::vector<int>& order, const QString& needle, size_t begin, size_t end) {
    for (size_t i = begin; i < std::min(end, order.size()); ++i)
        if (page.texts[size_t(order[i])].text.contains(needle, Qt::CaseInsensitive)) return order[i];
    return std::nullopt;
}

// Where the search starts on its first page: just after the box it left off at.
size_t markOf(const std::vector<int>& order, int text) {
    const auto at = std::find(order.begin(), order.end(), text);
    return at == order.end() ? 0 : size_t(at - order.begin()) + 1;
}

} // namespace

std::vector<int> PreparedSearch::readingOrder(const PreparedPage& page) {
    std::vector<int> order(page.texts.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const QRectF& ra = page.texts[size_t(a)].rect;
        const QRectF& rb = page.texts[size_t(b)].rect;
        if (ra.top() != rb.top()) return ra.top() < rb.top();
        return ra.left() < rb.left();
    });
    return order;
}

std::optional<PreparedSearch::Hit> PreparedSearch::next(const PreparedReport& report, const QString& needle, Hit from) {
    const int pages = int(report.pages.size());
    if (needle.isEmpty() || pages == 0) return std::nullopt;
    const int start = std::clamp(from.page, 0, pages - 1);
    // The starting page twice: its boxes after `from` first, those up to `from` last.
    for (int step = 0; step <= pages; ++step) {
        const int p = (start + step) % pages;
        const PreparedPage& page = report.pages[size_t(p)];
        const std::vector<int> order = readingOrder(page);
        const size_t mark = step == 0 || step == pages ? markOf(order, from.text) : 0;
        if (const auto t = findIn(page, order, needle, step == 0 ? mark : 0, step == pages ? mark : order.size()))
            return Hit{p, *t};
    }
    return std::nullopt;
}

std::optional<PreparedSearch::Hit> PreparedSearch::next(PreparedDocument& document, const QString& needle, Hit from,
                                                        const std::function<bool()>& keepGoing, bool* cancelled) {
    if (cancelled) *cancelled = false;
    if (needle.isEmpty() || !document.prepare(1)) return std::nullopt;
    const int start = std::clamp(from.page, 0, document.preparedCount() - 1);
    // Onwards from the starting page, laying pages out as the search reaches them.
    for (int p = start;; ++p) {
        if (p >= document.preparedCount()) {
            if (document.complete()) break;
            if (keepGoing && !keepGoing()) {
                if (cancelled) *cancelled = true;
                return std::nullopt;
            }
            if (!document.prepare(p + 1)) break;
        }
        const PreparedPage page = document.page(p + 1);
        const std::vector<int> order = readingOrder(page);
        if (const auto t = findIn(page, order, needle, p == start ? markOf(order, from.text) : 0, order.size()))
            return Hit{p, *t};
    }
    // Then round from the first page to the starting box.
    for (int p = 0; p <= start; ++p) {
        const PreparedPage page = document.page(p + 1);
        const std::vector<int> order = readingOrder(page);
        if (const auto t = findIn(page, order, needle, 0, p == start ? markOf(order, from.text) : order.size()))
            return Hit{p, *t};
    }
    return std::nullopt;
}
