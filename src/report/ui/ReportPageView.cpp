/*
 * Draws one prepared page at the current zoom and paints it on the window's background with a
 * border, a shadow and an optional highlighted box. Millimetres become pixels at 96 × zoom / 25.4
 * pixels per millimetre, for the page size, for the highlight and for the resolution handed to
 * ReportPainter. setPage and setZoom drop the cached image and resize the widget; pageImage
 * redraws the page only when the cache is empty, and paintEvent reuses it otherwise.
 */
#include "report/ui/ReportPageView.h"
#include "report/ReportPainter.h"
#include <QPainter>
#include <cmath>

namespace {
constexpr double kScreenDpi = 96.0;
constexpr int kBorder = 12;   // window background around the sheet
}

ReportPageView::ReportPageView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pageView"));
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
}

void ReportPageView::setPage(const PreparedPage* page) {
    m_page = page;
    m_cache = QImage();
    m_highlight = QRectF();
    updateGeometry();
    adjustSize();
    update();
}

void ReportPageView::setZoom(double zoom) {
    // At zoom 1.0 a 210 mm wide page is 210 × 96 / 25.4 ≈ 793.7, rounded to 794 pixels; the clamp
    // keeps the factor between 0.1 and 8.
    zoom = std::clamp(zoom, 0.1, 8.0);
    if (zoom == m_zoom) return;
    m_zoom = zoom;
    m_cache = QImage();
    updateGeometry();
    adjustSize();
    update();
}

QSize ReportPageView::pagePixels() const {
    if (!m_page) return QSize(0, 0);
    const double dpmm = kScreenDpi * m_zoom / 25.4;
    return QSize(int(std::lround(m_page->size.width() * dpmm)), int(std::lround(m_page->size.height() * dpmm)));
}

void ReportPageView::setHighlight(const QRectF& boxMm) {
    m_highlight = boxMm;
    update();
}

// The page is centred across the view, but never closer than kBorder to the left edge when the
// view is narrower than the page.
QPoint ReportPageView::pageOrigin() const { return QPoint(std::max(kBorder, (width() - pagePixels().width()) / 2), kBorder); }

QRect ReportPageView::highlightPixels() const {
    if (!m_page || m_highlight.isNull()) return QRect();
    const double dpmm = kScreenDpi * m_zoom / 25.4;
    const QRectF r(m_highlight.x() * dpmm, m_highlight.y() * dpmm, m_highlight.width() * dpmm, m_highlight.height() * dpmm);
    return r.toAlignedRect().translated(pageOrigin());
}

QSize ReportPageView::sizeHint() const { return pagePixels() + QSize(2 * kBorder, 2 * kBorder); }

QImage ReportPageView::pageImage() const {
    if (!m_page) return QImage();
    if (m_cache.isNull()) {
        QImage image(pagePixels(), QImage::Format_RGB32);
        // The resolution tells paintPage how many pixels a millimetre and a point take.
        const int dpm = int(std::lround(kScreenDpi * m_zoom / 0.0254));
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::TextAntialiasing);
        ReportPainter::paintPage(*m_page, p);
        m_cache = image;
    }
    return m_cache;
}

void ReportPageView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Mid));
    if (!m_page) return;
    const QImage image = pageImage();
    const QPoint origin = pageOrigin();
    // The shadow is the page's rectangle moved 3 pixels right and down, drawn before the page so
    // only its edge shows.
    p.fillRect(QRect(origin + QPoint(3, 3), image.size()), palette().color(QPalette::Shadow));
    p.drawImage(origin, image);
    if (const QRect box = highlightPixels(); !box.isNull()) {
        p.fillRect(box, QColor(255, 230, 0, 90));
        p.setPen(QPen(QColor(230, 120, 0), 2));
        p.drawRect(box.adjusted(-1, -1, 0, 0));
    }
}
