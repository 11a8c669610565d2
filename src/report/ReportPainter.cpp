#include "report/ReportPainter.h"
#include "report/BoxText.h"
#include "report/PdfText.h"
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

// What the painter makes once per style and page: the faces for texts without and with
// Arabic, and the text option.
struct StyleFaces {
    std::optional<BoxText::Faces> plain, arabic;
    std::optional<QTextOption> option;
};

bool holdsArabic(const QString& text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x0600 && u <= 0x08FF) || (u >= 0xFB50 && u <= 0xFDFF) || (u >= 0xFE70 && u <= 0xFEFF)) return true;
    }
    return false;
}

BoxText::Faces facesOf(const TextStyle& s, bool arabic, QPaintDevice* device) {
    BoxText::Faces f{faceOf(s.font, arabic), faceOf(s.font, false), arabic, std::nullopt};
    f.metrics.emplace(f.face, device);
    return f;
}

} // namespace

void paintPage(const PreparedPage& page, QPainter& painter, PdfTextRecord* record) {
    registerFontSubstitutes();
    if (record) record->newPage();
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
        std::vector<StyleFaces> faces(styles.size());
        int currentStyle = -1;
        bool currentArabic = false;
        for (const PreparedPage::Text& t : page.texts) {
            const TextStyle& s = styles[t.style];
            StyleFaces& f = faces[t.style];
            // The Arabic face only for texts that need it: a fallback face costs on every text.
            const bool arabic = holdsArabic(t.text);
            std::optional<BoxText::Faces>& chosen = arabic ? f.arabic : f.plain;
            if (!chosen) chosen = facesOf(s, arabic, device);
            if (!f.option) f.option = optionOf(s);
            if (currentStyle != t.style || currentArabic != arabic) {
                painter.setFont(chosen->face);
                painter.setPen(QColor::fromRgba(s.color));
                currentStyle = t.style;
                currentArabic = arabic;
            }
            QRectF box = t.rect;
            if (box.width() > 4 * kTextGapMm) box.adjust(kTextGapMm, 0, -kTextGapMm, 0);
            BoxText::draw(painter, rect(box), t.text, s, *chosen, *f.option, record);
        }
    }
    painter.restore();
}

} // namespace ReportPainter
