/*
 * Lays out a template's first page for the designer: bands are stacked from the top margin in list
 * order, their tops are cached once at construction, and sheet size, band and object rectangles,
 * hit tests and a one-page PreparedPage drawing are all derived from those tops. A template
 * without pages uses a default-constructed page.
 */
#include "report/DesignSheet.h"
#include "report/LineMerger.h"

namespace {
// The static lets m_page point at a page that lives for the whole program; otherwise m_page points
// into the template, which must outlive the sheet.
const ReportPage& defaultPage() {
    static const ReportPage page;
    return page;
}
} // namespace

// For example, a top margin of 20 with bands 30 and 50 high gives tops of 20 and 50.
DesignSheet::DesignSheet(const ReportTemplate& t) : m_page(t.pages.empty() ? &defaultPage() : &t.pages.front()) {
    double top = m_page->topMargin;
    for (const ReportBand& b : m_page->bands) {
        m_bandTops.push_back(top);
        top += b.height;
    }
}

QSizeF DesignSheet::size() const {
    double bottom = m_page->topMargin;
    if (!m_page->bands.empty()) bottom = m_bandTops.back() + m_page->bands.back().height;
    // The sheet grows past the page height when the bands plus the bottom margin need more; with
    // no bands, the content ends at the top margin.
    return QSizeF(m_page->width, std::max(m_page->height, bottom + m_page->bottomMargin));
}

QRectF DesignSheet::bandRect(int band) const {
    return QRectF(m_page->leftMargin, m_bandTops[size_t(band)], m_page->printableWidth(), m_page->bands[size_t(band)].height);
}

QRectF DesignSheet::objectRect(int band, int object) const {
    const ReportText& o = m_page->bands[size_t(band)].objects[size_t(object)];
    // Object positions are relative to the left margin and to their band's top.
    return QRectF(m_page->leftMargin + o.left, m_bandTops[size_t(band)] + o.top, o.width, o.height);
}

int DesignSheet::bandAt(QPointF at) const {
    for (int b = 0; b < bandCount(); ++b) {
        const QRectF r = bandRect(b);
        // The whole width of the sheet belongs to the band, margins included.
        if (at.y() >= r.top() && at.y() < r.bottom()) return b;
    }
    return -1;
}

std::pair<int, int> DesignSheet::objectAt(QPointF at) const {
    // The search runs from the last band and last object, so where boxes overlap, the one listed
    // later wins.
    for (int b = bandCount() - 1; b >= 0; --b) {
        const auto& objects = m_page->bands[size_t(b)].objects;
        for (int o = int(objects.size()) - 1; o >= 0; --o)
            if (objectRect(b, o).contains(at)) return {b, o};
    }
    return {-1, -1};
}

PreparedPage DesignSheet::drawing() const {
    auto styles = std::make_shared<PreparedStyles>();
    PreparedPage page;
    page.number = 1;
    page.size = size();
    LineMerger lines;
    for (int b = 0; b < bandCount(); ++b) {
        const auto& objects = m_page->bands[size_t(b)].objects;
        for (int o = 0; o < int(objects.size()); ++o) {
            const ReportText& t = objects[size_t(o)];
            const QRectF r = objectRect(b, o);
            // Templates hold at most 20000 boxes, well inside 16-bit indexes.
            const auto index = quint16(styles->objectNames.size());
            styles->objectNames.push_back(t.name);
            // Invalid or fully transparent fills are skipped.
            if (t.fill.isValid() && t.fill.alpha() > 0) page.fills.push_back({r, t.fill.rgba(), index});
            // Frames are collected by LineMerger and only reach page.lines after the loop.
            if (t.frame) lines.addRect(r, float(t.frameWidth));
            // An invalid text colour is printed as opaque black.
            styles->styles.push_back({t.font, t.hAlign, t.vAlign, t.color.isValid() ? t.color.rgba() : 0xff000000u,
                                      t.wordWrap, t.rightToLeft, t.shrinkTo, t.keepLastLines});
            const auto style = quint16(styles->styles.size() - 1);
            if (!t.text.isEmpty()) page.texts.push_back({r, t.text, style, index});
        }
    }
    page.lines = lines.take();
    page.styles = std::move(styles);
    return page;
}
