// Wrapped text: which whole lines a box prints, and how the painter draws them.
#include "report/ReportPainter.h"
#include "report/ReportPdf.h"
#include "report/WrappedLines.h"
#include <QFile>
#include <QFontMetricsF>
#include <QTemporaryDir>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

using VAlign = ReportText::VAlign;

TEST(WrappedLines, TheAlignmentKeepsTheWholeLinesThatFit) {
    const struct {
        int lines;
        double pitch, box;
        VAlign align;
        WrappedLines shown;
    } cases[] = {
        {1, 5, 7.5, VAlign::Top, {0, 1, 0}},
        {1, 5, 7.5, VAlign::Center, {0, 1, 1.25}},
        {1, 5, 7.5, VAlign::Bottom, {0, 1, 2.5}},
        {2, 7.6, 15.2, VAlign::Bottom, {0, 2, 0}},           // exactly two lines
        {3, 5.8, 15.2, VAlign::Bottom, {1, 2, 15.2 - 11.6}},  // the last two, the first is not printed
        {3, 5.8, 15.2, VAlign::Top, {0, 2, 0}},
        {5, 5, 11, VAlign::Center, {1, 2, 0.5}},
        {2, 5.8, 5, VAlign::Top, {0, 1, 0}},                  // a box lower than one line still prints one
        {2, 5.8, 5, VAlign::Center, {0, 1, -0.4}},
        {0, 5, 10, VAlign::Top, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        const WrappedLines w = WrappedLines::fit(c.lines, c.pitch, c.box, c.align);
        EXPECT_EQ(w.first, c.shown.first) << c.lines << " lines in " << c.box;
        EXPECT_EQ(w.count, c.shown.count) << c.lines << " lines in " << c.box;
        EXPECT_NEAR(w.top, c.shown.top, 1e-9) << c.lines << " lines in " << c.box;
    }
}

// Rows of the image that hold ink, grouped into bands of consecutive rows.
std::vector<std::pair<int, int>> inkBands(const QImage& image) {
    std::vector<std::pair<int, int>> bands;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x) ink = qGray(image.pixel(x, y)) < 128;
        if (!ink) continue;
        if (!bands.empty() && bands.back().second == y - 1) bands.back().second = y;
        else bands.push_back({y, y});
    }
    return bands;
}

class WrappedTextPainting : public ::testing::Test {
protected:
    // One wrapped box at (10, 10) mm, painted at 254 dpi (10 pixels a millimetre).
    QImage paint(const QString& text, double height, VAlign align, const ReportFont& font = {}) {
        const auto styles = std::make_shared<PreparedStyles>();
        TextStyle s;
        s.font = font;
        s.vAlign = align;
        s.wordWrap = true;
        styles->styles.push_back(s);
        styles->objectNames.push_back("Memo1");
        PreparedPage page;
        page.size = QSizeF(100, 60);
        page.styles = styles;
        page.texts.push_back({QRectF(10, 10, 60, height), text, 0, 0});
        QImage image(1000, 600, QImage::Format_RGB32);
        image.setDotsPerMeterX(10000);
        image.setDotsPerMeterY(10000);
        image.fill(Qt::white);
        QPainter p(&image);
        ReportPainter::paintPage(page, p);
        return image;
    }
    // The pitch of the box's face, in pixels of that image.
    double pitch(const ReportFont& f = {}) {
        QImage probe(1, 1, QImage::Format_RGB32);
        probe.setDotsPerMeterX(10000);
        probe.setDotsPerMeterY(10000);
        ReportPainter::registerFontSubstitutes();
        QFont font(f.family);
        font.setPointSizeF(f.pointSize);
        font.setBold(f.bold);
        return QFontMetricsF(font, &probe).lineSpacing();
    }
    // Arabic stretching strokes, which stand on the baseline: each line is one clean band of ink.
    const QString kThreeLines = QString(15, QChar(0x0640)).append(u' ').repeated(12);
};

TEST_F(WrappedTextPainting, ArabicTallerThanItsBoxPrintsWholeLinesOnly) {
    const double twoLines = 2 * pitch() / 10 + 1;   // mm: room for two lines and a half
    for (VAlign align : {VAlign::Top, VAlign::Center, VAlign::Bottom}) {
        const auto bands = inkBands(paint(kThreeLines, twoLines, align));
        ASSERT_EQ(bands.size(), 2u) << int(align);
        // Two equal lines, nothing cut.
        EXPECT_NEAR(bands[0].second - bands[0].first, bands[1].second - bands[1].first, 1) << int(align);
        EXPECT_GE(bands.front().first, 100) << int(align);
        EXPECT_LE(bands.back().second, 100 + twoLines * 10) << int(align);
    }
    // The lines kept follow the alignment: the last two sit lower in the box than the first two.
    const auto top = inkBands(paint(kThreeLines, 2 * pitch() / 10 + 1, VAlign::Top));
    const auto bottom = inkBands(paint(kThreeLines, 2 * pitch() / 10 + 1, VAlign::Bottom));
    EXPECT_GT(bottom.front().first, top.front().first);
}

TEST_F(WrappedTextPainting, ArabicLinesFollowEachOtherAtTheBoxFacesPitch) {
    ReportFont font;
    font.bold = true;
    font.pointSize = 14.25;
    // Two lines of Arabic fit a box two lines of the box's own face high, as the template planned.
    const QString arabic = QString::fromUtf16(u"الغايــــــة مــــــن المهمــــــة الغايــــــة مــــــن المهمــــــة "
                                              u"الغايــــــة مــــــن المهمــــــة الغايــــــة مــــــن المهمــــــة");
    const double box = 2 * pitch(font) / 10 + 0.2;
    const QImage image = paint(arabic, box, VAlign::Bottom, font);
    const auto bands = inkBands(image);
    ASSERT_FALSE(bands.empty());
    // Ink in both halves of the box: the two lines printed, the first not dropped.
    const int middle = int(100 + box * 5);
    EXPECT_LT(bands.front().first, middle);
    EXPECT_GT(bands.back().second, middle);
    // The first line whole: its ink starts inside the box, not cut off by its top edge.
    EXPECT_GT(bands.front().first, 101);
    // Never beyond the box's sides.
    for (int y = 0; y < image.height(); ++y)
        for (int x : {0, 99, 701, 999}) EXPECT_GE(qGray(image.pixel(x, y)), 128) << x << "," << y;
}

// The faces a one-box page written as PDF carries.
QByteArray pdfOf(const QString& text, bool wrap) {
    const auto styles = std::make_shared<PreparedStyles>();
    TextStyle s;
    s.font.bold = true;
    s.wordWrap = wrap;
    styles->styles.push_back(s);
    styles->objectNames.push_back("Memo1");
    PreparedReport report;
    report.reportTemplate.name = "faces";
    PreparedPage page;
    page.number = 1;
    page.size = QSizeF(100, 60);
    page.styles = styles;
    page.texts.push_back({QRectF(10, 10, 80, 10), text, 0, 0});
    report.pages.push_back(page);
    QTemporaryDir dir;
    const QString path = dir.filePath("faces.pdf");
    ReportPdf::write(path, report);
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ReportFaces, ArialTextKeepsTheFaceStandingForArialAndArabicPrintsInNotoNaskh) {
    for (bool wrap : {false, true}) {
        // Digits and Latin letters: the Arabic face, which has digits too, never takes them.
        const QByteArray latin = pdfOf(QStringLiteral("1029 BENALI Karim 2026.12.04 : 08:00"), wrap);
        EXPECT_TRUE(latin.contains("LiberationSans-Bold")) << wrap;
        EXPECT_FALSE(latin.contains("NotoNaskhArabic")) << wrap;
        const QByteArray arabic = pdfOf(QString::fromUtf16(u"تكليــــف بمهمــــــة"), wrap);
        EXPECT_TRUE(arabic.contains("NotoNaskhArabic-Bold")) << wrap;
        EXPECT_FALSE(arabic.contains("DejaVu")) << wrap;
    }
}

} // namespace
