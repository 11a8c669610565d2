#include "report/ReportPainter.h"
#include "report/WrappedLines.h"
#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <optional>

namespace ReportPainter {

void registerFontSubstitutes() {
    static const bool once = [] {
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        return true;
    }();
    (void)once;
}

namespace {

// Text keeps this distance from the sides of its box, clear of the frame.
constexpr double kTextGapMm = 0.5;

// Arabic prints in a face drawn for it whatever family the box names: the Latin faces
// the templates name have no Arabic letters, and the system's own fallback joins them poorly.
const QString& arabicFamily() {
    static const QString family = QStringLiteral("Noto Naskh Arabic");
    return family;
}

// The box's own face alone gives the metrics of its lines; with the Arabic face added,
// the glyphs each line needs. A family the system lacks (Arial) is looked for among the
// families listed after it before its substitutes, so the face standing for it comes
// first, and only then the Arabic one.
QFont faceOf(const ReportFont& f, bool withArabic) {
    QStringList families{f.family};
    if (withArabic) {
        const QStringList substitutes = QFont::substitutes(f.family);
        if (!substitutes.isEmpty()) families << substitutes.first();
        families << arabicFamily();
    }
    QFont font;
    font.setFamilies(families);
    font.setPointSizeF(f.pointSize);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    // Same glyph advances on screen, paper and PDF: the page must not reflow with the device.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QTextOption optionOf(const TextStyle& s) {
    Qt::Alignment a;
    switch (s.hAlign) {
    case ReportText::HAlign::Left: a = Qt::AlignLeft; break;
    case ReportText::HAlign::Center: a = Qt::AlignHCenter; break;
    case ReportText::HAlign::Right: a = Qt::AlignRight; break;
    }
    switch (s.vAlign) {
    case ReportText::VAlign::Top: a |= Qt::AlignTop; break;
    case ReportText::VAlign::Center: a |= Qt::AlignVCenter; break;
    case ReportText::VAlign::Bottom: a |= Qt::AlignBottom; break;
    }
    // Alignment is absolute: "right" means the right edge whatever the direction.
    QTextOption o(a | Qt::AlignAbsolute);
    o.setWrapMode(s.wordWrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    o.setTextDirection(s.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    return o;
}

// Wrapped text, line by line at the pitch of the box's own face: a line that borrows a
// taller face for its Arabic letters takes no more room than the template planned for
// it. Only whole lines print (WrappedLines); their ink may stand a little past the box's
// top and bottom, never past its sides.
void drawWrapped(QPainter& painter, const QRectF& box, QString text, const TextStyle& style, const QTextOption& option,
                 const QFontMetricsF& metrics) {
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    QTextLayout layout(text, painter.font(), painter.device());
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) line.setLineWidth(box.width());
    layout.endLayout();

    const double pitch = metrics.lineSpacing();
    const WrappedLines shown = WrappedLines::fit(layout.lineCount(), pitch, box.height(), style.vAlign);
    painter.save();
    painter.setClipRect(box.adjusted(0, -pitch / 2, 0, pitch / 2), Qt::IntersectClip);
    // Each line's baseline where the box's own face would put it, leading above, as Qt does.
    double baseline = box.top() + shown.top + (pitch - metrics.height()) + metrics.ascent();
    for (int i = shown.first; i < shown.first + shown.count; ++i, baseline += pitch) {
        QTextLine line = layout.lineAt(i);
        line.setPosition(QPointF(0, baseline - line.ascent()));
        line.draw(&painter, QPointF(box.left(), 0));
    }
    painter.restore();
}

} // namespace

void paintPage(const PreparedPage& page, QPainter& painter) {
    registerFontSubstitutes();
    QPaintDevice* device = painter.device();
    const double sx = device->logicalDpiX() / 25.4, sy = device->logicalDpiY() / 25.4;
    auto rect = [&](const QRectF& r) { return QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy); };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const PreparedPage::Fill& f : page.fills) painter.fillRect(rect(f.rect), QColor::fromRgba(f.color));

    // Lines of one width in one call: a page of grid is a few dozen lines.
    std::vector<QLineF> batch;
    batch.reserve(page.lines.size());
    for (size_t i = 0; i < page.lines.size();) {
        const float width = page.lines[i].width;
        batch.clear();
        for (; i < page.lines.size() && page.lines[i].width == width; ++i) {
            const QLineF& l = page.lines[i].line;
            batch.emplace_back(l.x1() * sx, l.y1() * sy, l.x2() * sx, l.y2() * sy);
        }
        painter.setPen(QPen(Qt::black, width * sx, Qt::SolidLine, Qt::SquareCap));
        painter.drawLines(batch.data(), int(batch.size()));
    }

    if (page.styles) {
        const std::vector<TextStyle>& styles = page.styles->styles;
        std::vector<QFont> fonts(styles.size());
        std::vector<std::optional<QFontMetricsF>> metrics(styles.size());
        std::vector<QTextOption> options(styles.size());
        std::vector<bool> ready(styles.size(), false);
        int currentStyle = -1;
        for (const PreparedPage::Text& t : page.texts) {
            const TextStyle& s = styles[t.style];
            if (!ready[t.style]) {
                fonts[t.style] = faceOf(s.font, true);
                if (s.wordWrap) metrics[t.style].emplace(faceOf(s.font, false), device);
                options[t.style] = optionOf(s);
                ready[t.style] = true;
            }
            if (currentStyle != t.style) {
                painter.setFont(fonts[t.style]);
                painter.setPen(QColor::fromRgba(s.color));
                currentStyle = t.style;
            }
            // Text that does not fit its box is cut at the box's edges; wrapped text by whole lines.
            QRectF box = t.rect;
            if (box.width() > 4 * kTextGapMm) box.adjust(kTextGapMm, 0, -kTextGapMm, 0);
            if (s.wordWrap) drawWrapped(painter, rect(box), t.text, s, options[t.style], *metrics[t.style]);
            else painter.drawText(rect(box), t.text, options[t.style]);
        }
    }
    painter.restore();
}

} // namespace ReportPainter
