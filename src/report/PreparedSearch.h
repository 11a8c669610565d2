#pragma once
#include "report/PreparedPage.h"
#include <functional>
#include <optional>

class PreparedDocument;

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

    // The same through a document still being laid out: pages past the ones prepared
    // are laid out as the search reaches them, each after `keepGoing` agreed (it shows
    // progress); when it declines, the search ends with nothing and `cancelled` set.
    // Throws AppError when the document cannot be read or laid out.
    static std::optional<Hit> next(PreparedDocument& document, const QString& needle, Hit from,
                                   const std::function<bool()>& keepGoing, bool* cancelled = nullptr);

    // The indexes of a page's texts in reading order.
    static std::vector<int> readingOrder(const PreparedPage& page);
};
