#pragma once
#include "report/PreparedPage.h"
#include "report/ReportSources.h"
#include "report/ReportTemplate.h"
#include <functional>
#include <memory>

// The layout pass: a template and its data sources in, pages of positioned
// primitives out, in millimetres, without painting anything. Bands print in this
// order: page header on top of every page, the report title, then for each data band
// its header (only when it has rows), its rows with their group headers and footers,
// its footer; the report summary last; the page footer at the bottom of every page.
// A group header may start a new page; a band that does not fit goes to the next page
// under a fresh page header.
class ReportLayout {
public:
    // Binds every text to the sources; throws AppError for an unknown source or field,
    // a closed source or an unreadable expression, before any row is read.
    ReportLayout(const ReportTemplate& reportTemplate, const ReportSources& sources);
    ~ReportLayout();
    ReportLayout(const ReportLayout&) = delete;
    ReportLayout& operator=(const ReportLayout&) = delete;

    QSizeF pageSize() const;
    std::shared_ptr<const PreparedStyles> styles() const;

    // The next page, laid out now (a band, a row at a time, reading only the rows it
    // needs); false past the last page. Throws AppError when a source fails.
    bool nextPage(PreparedPage& page);
    // The share of the data rows laid out so far, 0 to 1; -1 when a source cannot say
    // how many rows it has.
    double progress() const;

    // Lays the document out, handing each page over as soon as it is complete, so a
    // writer can paint it and let it go. Returns the number of pages.
    int run(const std::function<void(PreparedPage&&)>& pageDone);

    // The whole document kept, for the preview.
    static PreparedReport prepare(const ReportTemplate& reportTemplate, const ReportSources& sources);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
