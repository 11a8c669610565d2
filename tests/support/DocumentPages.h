#pragma once
#include "report/PreparedDocument.h"
#include <vector>

// Every page of a document, laid out to its end.
inline std::vector<PreparedPage> allPages(PreparedDocument& document) {
    std::vector<PreparedPage> pages;
    for (int n = 1; document.prepare(n); ++n) pages.push_back(document.page(n));
    return pages;
}
