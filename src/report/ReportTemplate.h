#pragma once
#include <QColor>
#include <QString>
#include <utility>
#include <vector>

// A report template: pages of bands holding named text boxes, all measured in
// millimetres. Plain values, so a template can be copied, compared, saved and
// adjusted by name before each run.

struct ReportFont {
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const ReportFont&) const = default;
};

// A text box ("Memo"). Its text mixes literals with [expressions]; left is measured
// from the left margin, top from the top of its band.
struct ReportText {
    enum class HAlign { Left, Center, Right };
    enum class VAlign { Top, Center, Bottom };

    QString name;
    double left = 0, top = 0, width = 0, height = 0;
    QString text;
    ReportFont font;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool frame = false;          // a thin line on all four sides
    double frameWidth = 0.2;     // mm
    QColor fill;                 // invalid: no fill
    QColor color = Qt::black;
    bool visible = true;
    QString displayFormat;       // "0.00", "yyyy.dd.mm"...: applied to each expression's value
    bool wordWrap = false;
    bool rightToLeft = false;
    // A text too large for its box is printed smaller, down to this size in points, rather
    // than losing lines (0: never smaller). Lines that still do not fit are left out whole;
    // the last ones are kept rather than the first with keepLastLines (an amount at the end).
    double shrinkTo = 0;
    bool keepLastLines = false;
    bool operator==(const ReportText&) const = default;

    // A box of the given place and size (mm) holding text, every other property as above.
    static ReportText at(QString name, double left, double top, double width, double height, QString text) {
        ReportText t;
        t.name = std::move(name);
        t.left = left;
        t.top = top;
        t.width = width;
        t.height = height;
        t.text = std::move(text);
        return t;
    }
};

struct ReportBand {
    // In the order they usually appear. A data band's rows are framed by the header
    // and group header before it and the group footer and footer after it.
    enum class Kind { ReportTitle, PageHeader, Header, GroupHeader, MasterData, GroupFooter, Footer, ReportSummary, PageFooter };

    Kind kind = Kind::MasterData;
    QString name;
    double height = 0;
    QString dataSource;          // MasterData: the source whose rows it prints
    QString condition;           // GroupHeader: a new group starts when this value changes
    bool startNewPage = false;   // GroupHeader: each group after the first starts a page
    std::vector<ReportText> objects;
    bool operator==(const ReportBand&) const = default;
};

struct ReportPage {
    double width = 210, height = 297;   // mm, as oriented
    bool landscape = false;
    double leftMargin = 10, topMargin = 10, rightMargin = 10, bottomMargin = 10;
    std::vector<ReportBand> bands;
    bool operator==(const ReportPage&) const = default;

    double printableWidth() const { return width - leftMargin - rightMargin; }
    double printableHeight() const { return height - topMargin - bottomMargin; }
};

class ReportTemplate {
public:
    QString name;
    std::vector<ReportPage> pages;   // the first page carries the bands that print

    bool operator==(const ReportTemplate&) const = default;

    // Objects and bands by name, as the windows adjust them before a run; null when absent.
    ReportText* findObject(const QString& name);
    const ReportText* findObject(const QString& name) const;
    ReportBand* findBand(const QString& name);
    const ReportBand* findBand(const QString& name) const;
};
