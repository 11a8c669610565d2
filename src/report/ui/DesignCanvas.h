#pragma once
#include "report/TemplateEditor.h"
#include <QImage>
#include <QWidget>

// The designer's sheet at scale: the boxes drawn by the engine's painter as they
// print (their texts as written), the bands' names in a gutter on the left, dotted
// band limits, and handles round the selected box. The mouse selects a box, drags it,
// or drags its right edge, bottom edge or corner to resize it; a click where there is
// no box chooses the band (and the place) for the next new box. Keys: arrows move the
// selected box by 1 mm (Ctrl: 0.1 mm), Shift with the arrows resizes it, Delete
// asks to remove it (deleteRequested); Tab leaves.
class DesignCanvas : public QWidget {
    Q_OBJECT
public:
    explicit DesignCanvas(TemplateEditor& editor, QWidget* parent = nullptr);

    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    // Redraws after the template changed elsewhere (the properties, undo).
    void refresh();

    // Where a new box goes: the band and the place last clicked, band-relative.
    int insertionBand() const { return m_insertBand; }
    QPointF insertionPoint() const { return m_insertAt; }
    void setInsertion(int band, QPointF at) {
        m_insertBand = band;
        m_insertAt = at;
    }

    // Sheet millimetres to widget pixels and back.
    QPointF toPixels(QPointF mm) const;
    QPointF toMillimetres(QPointF px) const;
    QRect pixelRect(const QRectF& mm) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void selectionChanged();
    void templateChanged();
    // Delete on a selected box: the designer removes it, or says why it may not.
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Drag { None, Move, ResizeRight, ResizeBottom, ResizeCorner };
    Drag dragAt(QPointF px) const;
    double pixelsPerMm() const;
    const QImage& sheetImage() const;

    TemplateEditor& m_editor;
    double m_zoom = 1.0;
    mutable QImage m_cache;   // the boxes, redrawn only when the template or the zoom changes
    Drag m_drag = Drag::None;
    QPointF m_dragStart;      // mm
    QRectF m_startRect;       // band-relative mm
    int m_insertBand = 0;
    QPointF m_insertAt;
};
