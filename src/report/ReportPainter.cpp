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

// What the painter makes once per style and page.
struct Faces {
    QFont plain;
    std::optional<QFont> arabic;
    std::optional<QFontMetricsF> metrics;   // of the plain face, for wrapped text
    std::optional<QTextOption> option;
};

bool holdsArabic(const QString& text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x0600 && u <= 0x08FF) || (u >= 0xFB50 && u <= 0xFDFF) || (u >= 0xFE70 && u <= 0xFEFF)) return true;
    }
    return false;
}

// Wrapped text holding Arabic, line by line at the pitch of the box's own face: its Arabic
// letters come from a taller face, whose lines would otherwise take more room than the
// template planned for them. Only whole lines print (WrappedLines); their ink may stand a
// little past the box's top and bottom, never past its sides. Other text keeps Qt's own
// layout, which is as good for it and cheaper on long documents.
void drawWrapped(QPainter& painter, const QRectF& box, QString text, const TextStyle& style, const QTextOption& option,
                 const QFontMetricsF& metrics) {
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
        text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
        text.replace(QLatin1Char('\n'), QChar::LineSeparator);
        text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    }
    QTextLayout layout(text, painter.font(), painter.device());
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) line.setLineWidth(box.width());
    layout.endLayout();

    const double pitch = metrics.lineSpacing();
    const WrappedLines shown = WrappedLines::fit(layout.lineCount(), pitch, box.height(), style.vAlign);
    // Clipped only when a line is wider than the box (a word too long to wrap): a clip for
    // every box would weigh on each page of a long document.
    bool tooWide = false;
    for (int i = shown.first; i < shown.first + shown.count; ++i) tooWide |= layout.lineAt(i).naturalTextWidth() > box.width();
    if (tooWide) {
        painter.save();
        painter.setClipRect(box.adjusted(0, -pitch / 2, 0, pitch / 2), Qt::IntersectClip);
    }
    // Each line's baseline where the box's own face would put it, leading above, as Qt does.
    double baseline = box.top() + shown.top + (pitch - metrics.height()) + metrics.ascent();
    for (int i = shown.first; i < shown.first + shown.count; ++i, baseline += pitch) {
        QTextLine line = layout.lineAt(i);
        line.setPosition(QPointF(0, baseline - line.ascent()));
        line.draw(&painter, QPointF(box.left(), 0));
    }
    if (tooWide) painter.restore();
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
        std::vector<Faces> faces(styles.size());
        int currentStyle = -1;
        bool currentArabic = false;
        for (const PreparedPage::Text& t : page.texts) {
            const TextStyle& s = styles[t.style];
            Faces& f = faces[t.style];
            if (!f.option) {
                f.plain = faceOf(s.font, false);
                if (s.wordWrap) f.metrics.emplace(f.plain, device);
                f.option = optionOf(s);
            }
            // The Arabic face only for texts that need it: a fallback face costs on every text.
            const bool arabic = holdsArabic(t.text);
            if (arabic && !f.arabic) f.arabic = faceOf(s.font, true);
            if (currentStyle != t.style || currentArabic != arabic) {
                painter.setFont(arabic ? *f.arabic : f.plain);
                painter.setPen(QColor::fromRgba(s.color));
                currentStyle = t.style;
                currentArabic = arabic;
            }
            // Text that does not fit its box is cut at the box's edges; wrapped Arabic by whole lines.
            QRectF box = t.rect;
            if (box.width() > 4 * kTextGapMm) box.adjust(kTextGapMm, 0, -kTextGapMm, 0);
            if (s.wordWrap && arabic) drawWrapped(painter, rect(box), t.text, s, *f.option, *f.metrics);
            else painter.drawText(rect(box), t.text, *f.option);
        }
    }
    painter.restore();
}

} // namespace ReportPainter
