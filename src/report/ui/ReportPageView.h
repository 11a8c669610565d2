#pragma once
#include "report/PreparedPage.h"
#include <QImage>
#include <QWidget>

// One prepared page on screen, white on the window's background, at a zoom where
// 1.0 is the page's real size on a 96 dpi screen. Read-only: it only shows.
class ReportPageView : public QWidget {
    Q_OBJECT
public:
    explicit ReportPageView(QWidget* parent = nullptr);

    void setPage(const PreparedPage* page);
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    // The page as drawn at the current zoom (the preview's picture, and the tests').
    QImage pageImage() const;

    // A box to point out (a search's find), in millimetres on the page; none when invalid.
    void setHighlight(const QRectF& boxMm);
    QRectF highlight() const { return m_highlight; }
    // Where the highlighted box lies in the view, for scrolling to it.
    QRect highlightPixels() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize pagePixels() const;
    QPoint pageOrigin() const;
    const PreparedPage* m_page = nullptr;
    double m_zoom = 1.0;
    QRectF m_highlight;
    mutable QImage m_cache;   // redrawn only when the page or the zoom changes
};
