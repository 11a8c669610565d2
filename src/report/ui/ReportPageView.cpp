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
    updateGeometry();
    adjustSize();
    update();
}

void ReportPageView::setZoom(double zoom) {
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
    const int x = std::max(kBorder, (width() - image.width()) / 2);
    p.fillRect(QRect(x + 3, kBorder + 3, image.width(), image.height()), palette().color(QPalette::Shadow));
    p.drawImage(x, kBorder, image);
}
