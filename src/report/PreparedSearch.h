#pragma once
#include "report/PreparedPage.h"
#include <optional>

// Finding a text in prepared pages: box after box in reading order (top to bottom,
// then left to right), page after page, going round past the last page to the first.
// Letters match without regard to case.
class PreparedSearch {
public:
    // A box: the page's index from 0 and the text's index in that page's texts.
    struct Hit {
        int page = 0;
        int text = -1;   // -1: before the page's first box
        bool operator==(const Hit&) const = default;
    };

    // The first box after `from` holding `needle`; `from` itself comes last, so a lone
    // match is found again. Nothing for an empty needle or when no box holds it.
    static std::optional<Hit> next(const PreparedReport& report, const QString& needle, Hit from);

    // The indexes of a page's texts in reading order.
    static std::vector<int> readingOrder(const PreparedPage& page);
};
