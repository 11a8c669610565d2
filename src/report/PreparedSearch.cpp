#include "report/PreparedSearch.h"
#include <algorithm>
#include <numeric>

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
        const auto at = std::find(order.begin(), order.end(), from.text);
        const size_t mark = step == 0 || step == pages ? (at == order.end() ? 0 : size_t(at - order.begin()) + 1) : 0;
        const size_t begin = step == 0 ? mark : 0;
        const size_t end = step == pages ? mark : order.size();
        for (size_t i = begin; i < end; ++i)
            if (page.texts[size_t(order[i])].text.contains(needle, Qt::CaseInsensitive)) return Hit{p, order[i]};
    }
    return std::nullopt;
}
