#include "report/BoxText.h"
#include "report/PdfText.h"
#include "report/WrappedLines.h"
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <optional>

namespace BoxText {

namespace {

// Sums of decimal millimetres: a text exactly as wide as its box fits it.
constexpr double kTolerance = 0.01;
// Sizes are looked for to a tenth of a point.
constexpr double kSizeStep = 0.1;

QFont sized(QFont f, double points) {
    f.setPointSizeF(points);
    return f;
}

QString withLineSeparators(QString text) {
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
        text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
        text.replace(QLatin1Char('\n'), QChar::LineSeparator);
        text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    }
    return text;
}

// The text broken into lines of the box's width, in one face.
struct Lines {
    Lines(const QString& text, const QFont& font, QPaintDevice* device, const QTextOption& option, double width)
        : layout(withLineSeparators(text), font, device) {
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) line.setLineWidth(width);
        layout.endLayout();
    }
    bool narrowerThan(double width) const {
        for (int i = 0; i < layout.lineCount(); ++i)
            if (layout.lineAt(i).naturalTextWidth() > width + kTolerance) return false;
        return true;
    }
    QTextLayout layout;
};

// The distance from one line to the next: wrapped Arabic keeps the pitch of the box's own
// face (its letters come from a taller face the template did not plan for); any other
// text, that of the face it is drawn in, as Qt's own layout would.
double pitchOf(const Faces& faces, const QFont& face, QPaintDevice* device) {
    return faces.arabic ? QFontMetricsF(sized(faces.pitchFace, face.pointSizeF()), device).lineSpacing()
                        : QFontMetricsF(face, device).height();
}

bool wrapsByLines(const TextStyle& style, const Faces& faces) { return style.wordWrap && faces.arabic; }

// Whether the whole text fits the box in this face, broken as Qt would break it. Qt's own
// measure of a text it draws whole (its line spacing included); for wrapped Arabic, lines
// at the pitch it is drawn at.
bool fits(const QRectF& box, const QString& text, const TextStyle& style, const Faces& faces, const QFont& face,
          const QTextOption& option, QPaintDevice* device) {
    const QFontMetricsF metrics = faces.metrics && face == faces.face ? *faces.metrics : QFontMetricsF(face, device);
    const bool oneLine = !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
    if (!faces.arabic && oneLine && metrics.horizontalAdvance(text) <= box.width() + kTolerance)
        return metrics.height() + metrics.leading() <= box.height() + kTolerance;
    if (!wrapsByLines(style, faces)) {
        const int flags = int(option.alignment()) | (option.wrapMode() == QTextOption::NoWrap ? 0 : int(Qt::TextWordWrap));
        const QRectF need = metrics.boundingRect(QRectF(0, 0, box.width(), 1e6), flags, text);
        return need.width() <= box.width() + kTolerance && need.height() <= box.height() + kTolerance;
    }
    const Lines lines(text, face, device, option, box.width());
    return lines.narrowerThan(box.width()) && lines.layout.lineCount() * pitchOf(faces, face, device) <= box.height() + kTolerance;
}

// A laid-out line drawn where it stands. For a PDF whose text is recorded, glyph run by
// glyph run, so that the glyphs reach the file in the order the record lists them.
void drawLine(QPainter& painter, const QTextLine& line, const QPointF& offset, const QString& layoutText, PdfTextRecord* record) {
    if (!record) {
        line.draw(&painter, offset);
        return;
    }
    for (const QGlyphRun& run : line.glyphRuns()) painter.drawGlyphRun(offset, run);
    record->addLine(line, layoutText);
}

// The lines a box prints: all of them when they fit; otherwise those the vertical
// alignment keeps, or for a cell made as small as it may be its first lines, or its last
// (an amount at the end of its text).
WrappedLines chosenLines(int lineCount, double pitch, const QRectF& box, const TextStyle& style) {
    WrappedLines shown = WrappedLines::fit(lineCount, pitch, box.height(), style.vAlign);
    if (style.shrinkTo > 0 && shown.count < lineCount) shown.first = style.keepLastLines ? lineCount - shown.count : 0;
    return shown;
}

QTextOption breaking(QTextOption option, bool breakWords) {
    if (breakWords) option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// Whole lines only, placed as chosenLines says; nothing is clipped, so no glyph is cut.
void drawLines(QPainter& painter, const QRectF& box, const QString& text, const TextStyle& style, const Faces& faces,
               const QFont& face, const QTextOption& option, bool breakWords, PdfTextRecord* record) {
    QPaintDevice* device = painter.device();
    const Lines lines(text, face, device, breaking(option, breakWords), box.width());
    const QTextLayout& layout = lines.layout;
    const double pitch = pitchOf(faces, face, device);
    const WrappedLines shown = chosenLines(layout.lineCount(), pitch, box, style);
    const QFontMetricsF metrics(faces.arabic ? sized(faces.pitchFace, face.pointSizeF()) : face, device);
    // Each line's baseline where the box's own face would put it, leading above, as Qt does.
    double baseline = box.top() + shown.top + (pitch - metrics.height()) + metrics.ascent();
    painter.setFont(face);
    for (int i = shown.first; i < shown.first + shown.count; ++i, baseline += pitch) {
        QTextLine line = layout.lineAt(i);
        if (line.naturalTextWidth() > box.width() + kTolerance) continue;   // one glyph wider than the box
        line.setPosition(QPointF(0, baseline - line.ascent()));
        drawLine(painter, line, QPointF(box.left(), 0), layout.text(), record);
    }
}

// The largest size, from the style's own down to its floor, at which the whole text fits;
// none when it does not fit even at the floor.
std::optional<double> fittingSize(const QRectF& box, const QString& text, const TextStyle& style, const Faces& faces,
                                  const QTextOption& option, QPaintDevice* device) {
    const double own = style.font.pointSize;
    if (fits(box, text, style, faces, faces.face, option, device)) return own;
    if (!(style.shrinkTo > 0 && style.shrinkTo < own)) return std::nullopt;
    double low = style.shrinkTo, high = own;
    if (!fits(box, text, style, faces, sized(faces.face, low), option, device)) return std::nullopt;
    while (high - low > kSizeStep) {
        const double mid = std::floor((low + high) / 2 / kSizeStep) * kSizeStep;
        if (mid <= low) break;
        (fits(box, text, style, faces, sized(faces.face, mid), option, device) ? low : high) = mid;
    }
    return low;
}

} // namespace

double pointSizeFor(const QRectF& box, const QString& text, const TextStyle& style, const Faces& faces,
                    const QTextOption& option, QPaintDevice* device) {
    const auto size = fittingSize(box, text, style, faces, option, device);
    return size ? *size : (style.shrinkTo > 0 ? std::min(style.shrinkTo, style.font.pointSize) : style.font.pointSize);
}

QStringList linesShown(const QRectF& box, const QString& text, const TextStyle& style, const Faces& faces,
                       const QTextOption& option, QPaintDevice* device) {
    const std::optional<double> size = fittingSize(box, text, style, faces, option, device);
    const QFont face = sized(faces.face, size ? *size : pointSizeFor(box, text, style, faces, option, device));
    const Lines lines(text, face, device, breaking(option, !size), box.width());
    const WrappedLines shown = chosenLines(lines.layout.lineCount(), pitchOf(faces, face, device), box, style);
    const QString laid = lines.layout.text();
    QStringList texts;
    for (int i = shown.first; i < shown.first + shown.count; ++i) {
        const QTextLine line = lines.layout.lineAt(i);
        if (line.naturalTextWidth() <= box.width() + kTolerance) texts << laid.mid(line.textStart(), line.textLength()).trimmed();
    }
    return texts;
}

// A text drawn whole, as QPainter::drawText places it (each line after the face's leading,
// the block aligned in the box), glyph run by glyph run when its glyphs are recorded.
void drawWhole(QPainter& painter, const QRectF& box, const QString& text, const QFont& face, const QTextOption& option,
               PdfTextRecord* record) {
    if (!record) {
        painter.drawText(box, text, option);
        return;
    }
    QPaintDevice* device = painter.device();
    Lines lines(text, face, device, option, box.width());
    QTextLayout& layout = lines.layout;
    const double leading = QFontMetricsF(face, device).leading();
    double height = 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        height += leading;
        layout.lineAt(i).setPosition(QPointF(0, height));
        height += layout.lineAt(i).height();
    }
    double top = 0;
    if (option.alignment() & Qt::AlignVCenter) top = (box.height() - height) / 2;
    else if (option.alignment() & Qt::AlignBottom) top = box.height() - height;
    const QFont before = painter.font();
    painter.setFont(face);
    for (int i = 0; i < layout.lineCount(); ++i) drawLine(painter, layout.lineAt(i), box.topLeft() + QPointF(0, top), layout.text(), record);
    painter.setFont(before);
}

void draw(QPainter& painter, const QRectF& box, const QString& text, const TextStyle& style, const Faces& faces,
          const QTextOption& option, PdfTextRecord* record) {
    QPaintDevice* device = painter.device();
    // Only Arabic needs its glyphs told: Qt names every other glyph by its own letter.
    if (!faces.arabic) record = nullptr;
    const std::optional<double> size = fittingSize(box, text, style, faces, option, device);
    if (size && *size == style.font.pointSize) {
        // Where the template put it: as it always printed.
        if (wrapsByLines(style, faces)) drawLines(painter, box, text, style, faces, faces.face, option, false, record);
        else drawWhole(painter, box, text, faces.face, option, record);
        return;
    }
    const QFont face = sized(faces.face, size ? *size : pointSizeFor(box, text, style, faces, option, device));
    if (size && !wrapsByLines(style, faces)) {
        const QFont before = painter.font();
        painter.setFont(face);
        drawWhole(painter, box, text, face, option, record);
        painter.setFont(before);
        return;
    }
    const QFont before = painter.font();
    drawLines(painter, box, text, style, faces, face, option, !size, record);
    painter.setFont(before);
}

} // namespace BoxText
