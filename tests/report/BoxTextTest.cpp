/*
 * Checks how report text is fitted into small cells at 300 dpi by painting it with the report
 * painter on a white image and measuring where dark pixels fall. Helpers build a one-text page,
 * find the ink's bounding box, turn millimetre boxes into pixels or painter units, and rebuild the
 * style, faces and text options that BoxText takes, so its size and line choices can be asked for
 * directly. The tests check that no glyph crosses a cell's edge, that text which already fits
 * paints exactly as plain Qt drawing would, that long text shrinks but not below
 * StatementTemplate::kSmallestPoints, and which lines are kept when some must go.
 */
#include "monthly/StatementTemplate.h"
#include "report/BoxText.h"
#include "report/ReportPainter.h"
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

constexpr double kDpi = 300;
// About 11.81 pixels per millimetre.
constexpr double kDpmm = kDpi / 25.4;

// One text on a page of its own, no frame, painted by the report's own painter at 300 dpi.
QImage paint(const QString& text, const QRectF& boxMm, const TextStyle& style) {
    PreparedPage page;
    // The page reaches 10 mm past the box's right and bottom, so ink that escapes the box still
    // lands on the image and is caught.
    page.size = QSizeF(boxMm.right() + 10, boxMm.bottom() + 10);
    auto styles = std::make_shared<PreparedStyles>();
    styles->styles = {style};
    styles->objectNames = {QStringLiteral("Memo")};
    page.styles = styles;
    page.texts.push_back({boxMm, text, 0, 0});
    QImage image(int(page.size.width() * kDpmm), int(page.size.height() * kDpmm), QImage::Format_RGB32);
    // The image's density is set to match kDpmm, 11811 dots per metre, so the painter lays out at
    // 300 dpi.
    image.setDotsPerMeterX(int(kDpmm * 1000));
    image.setDotsPerMeterY(int(kDpmm * 1000));
    image.fill(Qt::white);
    QPainter painter(&image);
    ReportPainter::paintPage(page, painter);
    return image;
}

// Where ink fell, in pixels.
QRect inkOf(const QImage& image) {
    // Any pixel darker than gray 160 counts as ink; the result is their union, empty when nothing
    // was painted.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160) ink |= QRect(x, y, 1, 1);
    return ink;
}

QRect pixels(const QRectF& mm) {
    // toAlignedRect rounds outward to whole pixels, so the cell holds every pixel it touches.
    return QRectF(mm.x() * kDpmm, mm.y() * kDpmm, mm.width() * kDpmm, mm.height() * kDpmm).toAlignedRect();
}

// A box in the units the painter draws it in on that image.
QRectF deviceRect(const QRectF& mm, const QImage& image) {
    // The scale comes from the image's logical DPI, read back from its dots per metre, not from
    // kDpmm.
    const double sx = image.logicalDpiX() / 25.4, sy = image.logicalDpiY() / 25.4;
    return QRectF(mm.x() * sx, mm.y() * sy, mm.width() * sx, mm.height() * sy);
}

TextStyle cellStyle(double points, bool shrink, bool amount, ReportText::HAlign h = ReportText::HAlign::Center) {
    TextStyle s;
    s.font.pointSize = points;
    s.hAlign = h;
    s.vAlign = ReportText::VAlign::Center;
    s.wordWrap = true;
    // A shrink floor of 0 keeps the size fixed; keepLastLines is set only for amounts.
    s.shrinkTo = shrink ? StatementTemplate::kSmallestPoints : 0;
    s.keepLastLines = amount;
    return s;
}

BoxText::Faces facesOf(const TextStyle& s) {
    // Substitutes are registered first so the family resolves as it does when the report paints.
    ReportPainter::registerFontSubstitutes();
    QFont f(s.font.family);
    f.setPointSizeF(s.font.pointSize);
    f.setHintingPreference(QFont::PreferNoHinting);
    return {f, f, false, std::nullopt};
}

QTextOption optionOf(const TextStyle& s) {
    // Centred unless the style says Left; AlignAbsolute keeps the sides from swapping in
    // right-to-left text.
    QTextOption o(Qt::AlignHCenter | Qt::AlignVCenter | Qt::AlignAbsolute);
    if (s.hAlign == ReportText::HAlign::Left) o.setAlignment(Qt::AlignLeft | Qt::AlignVCenter | Qt::AlignAbsolute);
    o.setWrapMode(s.wordWrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    return o;
}

const double kDay = StatementTemplate::kDayWidth;
const QRectF kDayCell(10, 10, kDay, 7);
const QRectF kNameCell(10, 10, 36.78, 7);

// Texts too long for the statement's cells were cut through their glyphs: only the middle
// line of a name wrapped to four lines could be read, a day cell "MAT (12,125)" printed
// ".2,12", a regime "Journée continue" "ourné/ontinu". Now every glyph printed is whole:
// the ink stays clear of the cell's sides (where the cut fell), inside the cell.
TEST(BoxText, AGlyphIsNeverCutAtTheCellsEdge) {
    const struct {
        const char* what;
        QString text;
        QRectF box;
        TextStyle style;
    } cases[] = {
        {"a long name", QStringLiteral("BENABDERRAHMANE-OULDKADDOUR Mohamed Abdelkader Seddik"), kNameCell, cellStyle(8, true, false, ReportText::HAlign::Left)},
        {"a day's code and amount", QStringLiteral("MAT (12,125)"), kDayCell, cellStyle(7, true, true)},
        {"a regime", QString::fromUtf8("Journée continue"), kDayCell, cellStyle(7, true, false)},
        {"a total", QStringLiteral("1234,75"), kDayCell, cellStyle(7, true, true)},
        {"too long even at the smallest size", QStringLiteral("MATERNITE (12,125) MATERNITE (12,125) MATERNITE"), kDayCell, cellStyle(7, true, true)},
        {"a box that may not shrink", QStringLiteral("Une phrase bien trop longue pour la petite case"), QRectF(10, 10, 20, 6), cellStyle(9, false, false)},
        {"one line that may not wrap", QStringLiteral("Total du centre : Administration | Heures totales : 1200 h"), QRectF(10, 10, 40, 6),
         [] { TextStyle s = cellStyle(10, false, false); s.wordWrap = false; return s; }()},
    };
    for (const auto& c : cases) {
        QTextOption o = optionOf(c.style);
        const QRect ink = inkOf(paint(c.text, c.box, c.style));
        const QRect cell = pixels(c.box);
        ASSERT_FALSE(ink.isEmpty()) << c.what;
        // The ink must clear the cell's edge by one pixel on each side.
        EXPECT_TRUE(cell.adjusted(1, 1, -1, -1).contains(ink)) << c.what << ": ink " << ink.x() << "," << ink.y() << " "
                                                                 << ink.width() << "x" << ink.height() << " in cell " << cell.x()
                                                                 << "," << cell.y() << " " << cell.width() << "x" << cell.height();
    }
}

TEST(BoxText, ATextThatFitsPrintsAsItAlwaysDid) {
    const struct {
        QString text;
        QRectF box;
        TextStyle style;
    } cases[] = {
        {QStringLiteral("CP (1)"), kDayCell, cellStyle(7, true, true)},   // two lines in a day cell
        {QStringLiteral("8"), kDayCell, cellStyle(7, true, true)},
        {QStringLiteral("BENALI Karim"), kNameCell, cellStyle(8, true, false, ReportText::HAlign::Left)},
        {QStringLiteral("ETAT MENSUEL DE POINTAGE"), QRectF(10, 10, 268, 10), cellStyle(14, false, false)},
    };
    for (const auto& c : cases) {
        const QImage ours = paint(c.text, c.box, c.style);
        // The same text drawn straight by Qt in the same box, the painter's margins kept.
        QImage plain(ours.size(), QImage::Format_RGB32);
        plain.setDotsPerMeterX(ours.dotsPerMeterX());
        plain.setDotsPerMeterY(ours.dotsPerMeterY());
        plain.fill(Qt::white);
        QPainter p(&plain);
        const BoxText::Faces faces = facesOf(c.style);
        p.setFont(faces.face);
        // The 0.5 mm kept on each side is about 5.9 pixels at 300 dpi.
        const QRectF box = deviceRect(c.box.adjusted(0.5, 0, -0.5, 0), plain);
        p.drawText(box, c.text, optionOf(c.style));
        p.end();
        // The same ink box and an unchanged point size show that a text which fits is neither
        // moved nor shrunk.
        EXPECT_EQ(inkOf(ours), inkOf(plain)) << c.text.toStdString();
        EXPECT_EQ(BoxText::pointSizeFor(box, c.text, c.style, faces, optionOf(c.style), &plain),
                  c.style.font.pointSize)
            << c.text.toStdString();
    }
}

TEST(BoxText, ATooLongCellTextIsPrintedSmallerNotBelowTheFloor) {
    // The small image only lends its density to the measuring; nothing is painted on it.
    QImage device(10, 10, QImage::Format_RGB32);
    device.setDotsPerMeterX(int(kDpmm * 1000));
    device.setDotsPerMeterY(int(kDpmm * 1000));
    const QRectF day = QRectF(pixels(kDayCell.adjusted(0.5, 0, -0.5, 0)));
    const TextStyle amount = cellStyle(7, true, true);
    const double size = BoxText::pointSizeFor(day, QStringLiteral("MAT (12,125)"), amount, facesOf(amount), optionOf(amount), &device);
    EXPECT_LT(size, 7);
    EXPECT_GE(size, StatementTemplate::kSmallestPoints);
    // A box that may not shrink keeps its size.
    const TextStyle fixed = cellStyle(7, false, false);
    EXPECT_EQ(BoxText::pointSizeFor(day, QStringLiteral("MAT (12,125)"), fixed, facesOf(fixed), optionOf(fixed), &device), 7);
    // Never below the floor, however long.
    EXPECT_EQ(BoxText::pointSizeFor(day, QString(60, QLatin1Char('W')), amount, facesOf(amount), optionOf(amount), &device),
              StatementTemplate::kSmallestPoints);
}

TEST(BoxText, LinesLeftOutKeepTheAmountOfADayCellAndTheStartOfAName) {
    QImage device(10, 10, QImage::Format_RGB32);
    device.setDotsPerMeterX(int(kDpmm * 1000));
    device.setDotsPerMeterY(int(kDpmm * 1000));
    const QRectF day = QRectF(pixels(kDayCell.adjusted(0.5, 0, -0.5, 0)));
    const TextStyle amount = cellStyle(7, true, true);
    // With keepLastLines the lines kept end on the amount "(12,125)"; for the name style, which
    // does not set it, the first line kept starts the name.
    const QStringList kept = BoxText::linesShown(day, QStringLiteral("MATERNITE PROLONGEE EXCEPTIONNELLE (12,125)"), amount,
                                                 facesOf(amount), optionOf(amount), &device);
    ASSERT_FALSE(kept.isEmpty());
    EXPECT_TRUE(kept.join(QString()).endsWith(QStringLiteral("(12,125)"))) << kept.join('|').toStdString();
    const QRectF name = QRectF(pixels(kNameCell.adjusted(0.5, 0, -0.5, 0)));
    const TextStyle nameStyle = cellStyle(8, true, false, ReportText::HAlign::Left);
    const QString longName = QStringLiteral("BENABDERRAHMANE ") + QString(20, QLatin1Char('A')) + QStringLiteral(" ") +
                             QString(20, QLatin1Char('B')) + QStringLiteral(" ") + QString(20, QLatin1Char('C'));
    const QStringList first = BoxText::linesShown(name, longName, nameStyle, facesOf(nameStyle), optionOf(nameStyle), &device);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(first.first().startsWith(QStringLiteral("BENABDERRAHMANE"))) << first.join('|').toStdString();
}

} // namespace
