/*
 * Draws the designer's sheet and turns mouse and key input into edits on the shared
 * TemplateEditor. Positions are kept in sheet millimetres and converted to pixels through the
 * zoom, offset by a left gutter and a top border. The printed boxes are painted once into a cached
 * image. Margins, band limits, band names and selection handles are drawn over that image on every
 * paint. A mouse press decides what kind of drag it is. Each move then rebuilds the box from its
 * rectangle at press time and the distance moved, and a release ends the drag.
 */
#include "report/ui/DesignCanvas.h"
#include "report/ReportPainter.h"
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {
// Pixels per inch assumed for the screen; with the zoom it sets the pixel-per-millimetre scale.
constexpr double kScreenDpi = 96.0;
constexpr int kGutter = 120;   // room for the bands' names, left of the sheet
constexpr int kBorder = 12;
constexpr int kGrip = 5;       // pixels either side of an edge that catch it
}

DesignCanvas::DesignCanvas(TemplateEditor& editor, QWidget* parent) : QWidget(parent), m_editor(editor) {
    setObjectName(QStringLiteral("designCanvas"));
    setAccessibleName(QStringLiteral("Page du modèle"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

// At zoom 1, 96 / 25.4 ≈ 3.78 px per mm; at 50 % it is about 1.89.
double DesignCanvas::pixelsPerMm() const { return kScreenDpi * m_zoom / 25.4; }

// The sheet's origin sits kGutter pixels right and kBorder pixels down, so sheet point (0, 0) is
// pixel (120, 12); toMillimetres undoes exactly this.
QPointF DesignCanvas::toPixels(QPointF mm) const { return QPointF(kGutter, kBorder) + mm * pixelsPerMm(); }
QPointF DesignCanvas::toMillimetres(QPointF px) const { return (px - QPointF(kGutter, kBorder)) / pixelsPerMm(); }

QRect DesignCanvas::pixelRect(const QRectF& mm) const {
    // toAlignedRect rounds outward to whole pixels, so the rectangle never comes out smaller than
    // the millimetre box.
    return QRectF(toPixels(mm.topLeft()), toPixels(mm.bottomRight())).toAlignedRect();
}

void DesignCanvas::setZoom(double zoom) {
    // Values outside 25 %–400 % are pinned to the nearest limit before the image is rebuilt.
    m_zoom = std::clamp(zoom, 0.25, 4.0);
    refresh();
}

// Drops the cached image and recomputes the size hint, so a new zoom or sheet size also resizes
// the widget inside its scroll area.
void DesignCanvas::refresh() {
    m_cache = QImage();
    updateGeometry();
    adjustSize();
    update();
}

QSize DesignCanvas::sizeHint() const {
    const QSizeF sheet = m_editor.sheet().size() * pixelsPerMm();
    // Gutter and border on the left and right, border above and below, with the sheet rounded up
    // so its last pixel is never cut off.
    return QSize(kGutter + int(std::ceil(sheet.width())) + kBorder, 2 * kBorder + int(std::ceil(sheet.height())));
}

const QImage& DesignCanvas::sheetImage() const {
    // A null image means the template or zoom changed since the last paint; otherwise the same
    // image is reused.
    if (m_cache.isNull()) {
        const DesignSheet sheet = m_editor.sheet();
        const QSizeF size = sheet.size() * pixelsPerMm();
        QImage image(int(std::lround(size.width())), int(std::lround(size.height())), QImage::Format_RGB32);
        // Gives the image a resolution that agrees with pixelsPerMm: at zoom 1 that is 96 / 0.0254
        // ≈ 3780 dots per metre, or 3.78 per mm.
        const int dpm = int(std::lround(kScreenDpi * m_zoom / 0.0254));
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::TextAntialiasing);
        ReportPainter::paintPage(sheet.drawing(), p);
        m_cache = image;
    }
    return m_cache;
}

void DesignCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Mid));
    const DesignSheet sheet = m_editor.sheet();
    const QImage& image = sheetImage();
    const QPoint origin(kGutter, kBorder);
    // A shadow offset 3 px down and right, painted before the sheet so only its edge shows.
    p.fillRect(QRect(origin + QPoint(3, 3), image.size()), palette().color(QPalette::Shadow));
    p.drawImage(origin, image);

    // The margins, and each band's limits and name.
    const ReportPage& page = sheet.page();
    p.setPen(QPen(QColor(170, 170, 170), 1, Qt::DotLine));
    // The dotted rectangle is the printable area: the left margin plus printableWidth across, and
    // the sheet height less both margins down.
    p.drawRect(pixelRect(QRectF(page.leftMargin, page.topMargin, page.printableWidth(),
                                sheet.size().height() - page.topMargin - page.bottomMargin)));
    QFont small = font();
    small.setPointSizeF(8);
    p.setFont(small);
    // A thin band's name goes below the one before rather than over it.
    const int line = QFontMetrics(small).height();
    // Pixel row where the previous name ended; a name starts at its band's top or here, whichever
    // is lower. Two bands 5 px apart with 14 px text put the second name at 14 px below the first.
    int nextFree = 0;
    for (int b = 0; b < sheet.bandCount(); ++b) {
        const QRect band = pixelRect(sheet.bandRect(b));
        p.setPen(QPen(QColor(90, 120, 200), 1, Qt::DashLine));
        p.drawLine(QPoint(0, band.bottom()), QPoint(band.right(), band.bottom()));
        p.setPen(QColor(30, 30, 30));
        const int top = std::max(band.top() + 1, nextFree);
        p.drawText(QRect(4, top, kGutter - 8, line), Qt::AlignLeft | Qt::AlignTop, m_editor.bandName(b));
        nextFree = top + line;
    }

    const TemplateEditor::Ref sel = m_editor.selection();
    if (sel.valid()) {
        // The selection's outline and handles are drawn in pixels over the image; the handles sit
        // on the four corners and the middles of the right and bottom edges.
        const QRect box = pixelRect(sheet.objectRect(sel.band, sel.object));
        p.setPen(QPen(QColor(0, 90, 220), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(box.adjusted(-1, -1, 0, 0));
        p.setPen(QColor(0, 90, 220));
        p.setBrush(Qt::white);
        for (const QPoint& at : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight(),
                                 QPoint(box.right(), box.center().y()), QPoint(box.center().x(), box.bottom())})
            p.drawRect(QRect(at - QPoint(3, 3), QSize(6, 6)));
    }
    // Focus is shown as a frame round the whole widget, since the sheet itself has no focus cue.
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(1, 1, -1, -1));
    }
}

// Tests the edges before the inside: the right and bottom edges catch within kGrip pixels on
// either side, so a point just outside the box can still start a resize. Where both edges catch,
// the corner wins.
DesignCanvas::Drag DesignCanvas::dragAt(QPointF px) const {
    const TemplateEditor::Ref sel = m_editor.selection();
    if (!sel.valid()) return Drag::None;
    const QRectF box = pixelRect(m_editor.sheet().objectRect(sel.band, sel.object));
    const bool nearRight = std::abs(px.x() - box.right()) <= kGrip && px.y() >= box.top() - kGrip && px.y() <= box.bottom() + kGrip;
    const bool nearBottom = std::abs(px.y() - box.bottom()) <= kGrip && px.x() >= box.left() - kGrip && px.x() <= box.right() + kGrip;
    if (nearRight && nearBottom) return Drag::ResizeCorner;
    if (nearRight) return Drag::ResizeRight;
    if (nearBottom) return Drag::ResizeBottom;
    return box.contains(px) ? Drag::Move : Drag::None;
}

void DesignCanvas::mousePressEvent(QMouseEvent* event) {
    // Only the left button drags; other buttons go to QWidget.
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    // endRun is called here and again on release, so one press-to-release gesture lies between two
    // calls.
    m_editor.endRun();
    // The selected box's edges first: they may lie just outside it.
    m_drag = dragAt(event->position());
    // A click inside the selected box, or off it, hit-tests again, so it may select another box;
    // only an edge grip keeps the current selection.
    if (m_drag == Drag::None || m_drag == Drag::Move) {
        const QPointF mm = toMillimetres(event->position());
        const TemplateEditor::Ref hit = m_editor.objectAt(mm);
        m_editor.select(hit);
        m_drag = hit.valid() ? Drag::Move : Drag::None;
        // A click on no box records the band under it and the point relative to that band's
        // top-left for the next added box. A click outside every band leaves the earlier insertion
        // point as it was.
        if (!hit.valid()) {
            const DesignSheet sheet = m_editor.sheet();
            const int band = sheet.bandAt(mm);
            if (band >= 0) {
                m_insertBand = band;
                m_insertAt = mm - sheet.bandRect(band).topLeft();
            }
        }
        Q_EMIT selectionChanged();
    }
    // The start point and the box's own band-relative rectangle are recorded only when something
    // is selected; a move works from them.
    if (const ReportText* t = m_editor.selected()) {
        m_dragStart = toMillimetres(event->position());
        m_startRect = QRectF(t->left, t->top, t->width, t->height);
    }
    update();
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* event) {
    // With no drag under way, or the left button no longer held, a move only updates the cursor to
    // show what a press would do there.
    if (m_drag == Drag::None || !(event->buttons() & Qt::LeftButton)) {
        const Drag over = dragAt(event->position());
        setCursor(over == Drag::ResizeCorner ? Qt::SizeFDiagCursor
                  : over == Drag::ResizeRight ? Qt::SizeHorCursor
                  : over == Drag::ResizeBottom ? Qt::SizeVerCursor
                  : over == Drag::Move ? Qt::SizeAllCursor : Qt::ArrowCursor);
        return;
    }
    // Whole tenths of a millimetre, so a drag leaves tidy positions.
    auto tenth = [](double v) { return std::round(v * 10) / 10; };
    // The distance is always measured from the press point and applied to the starting rectangle,
    // so rounding to tenths never builds up across many moves. For example, 12.34 mm becomes 12.3
    // mm.
    const QPointF d = toMillimetres(event->position()) - m_dragStart;
    QRectF r = m_startRect;
    if (m_drag == Drag::Move) r.moveTopLeft(QPointF(tenth(r.left() + d.x()), tenth(r.top() + d.y())));
    if (m_drag == Drag::ResizeRight || m_drag == Drag::ResizeCorner) r.setWidth(tenth(r.width() + d.x()));
    if (m_drag == Drag::ResizeBottom || m_drag == Drag::ResizeCorner) r.setHeight(tenth(r.height() + d.y()));
    m_editor.setGeometry(r);
    // Only the image is cleared, not refresh(): the sheet's size is not recomputed during a drag.
    m_cache = QImage();
    update();
    Q_EMIT templateChanged();
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_drag = Drag::None;
        m_editor.endRun();
    }
    QWidget::mouseReleaseEvent(event);
}

void DesignCanvas::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Ctrl makes each step 0.1 mm; Shift is read later to turn the step into a resize.
    const double step = mods & Qt::ControlModifier ? 0.1 : 1.0;
    double dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left: dx = -step; break;
    case Qt::Key_Right: dx = step; break;
    case Qt::Key_Up: dy = -step; break;
    case Qt::Key_Down: dy = step; break;
    case Qt::Key_Delete:
        // With no selection, Delete goes on to QWidget, so any parent can still handle it.
        if (!m_editor.selected()) return QWidget::keyPressEvent(event);
        Q_EMIT deleteRequested();
        return;
    default:
        return QWidget::keyPressEvent(event);
    }
    // Arrow keys with nothing selected are passed on rather than swallowed.
    if (!m_editor.selected()) return QWidget::keyPressEvent(event);
    if (mods & Qt::ShiftModifier) m_editor.resizeBy(dx, dy);
    else m_editor.moveBy(dx, dy);
    refresh();
    Q_EMIT templateChanged();
}
