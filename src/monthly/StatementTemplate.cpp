/*
 * Builds the landscape statement template in code. The page header holds the titles and column
 * headings, and a group per cost centre starts a new page. One data line per employee follows,
 * then the centre's summary, the absence natures' table, a signature and the page footer. One
 * column table gives both the heading cell and the data cell, so their left edges and widths
 * match. Boxes are named MemoN, and day d's cell is Memo(d+5) and its heading Memo(d+41), the
 * names that dayCellName and dayHeadingName give the month's adjustments.
 */
#include "monthly/StatementTemplate.h"

namespace {

using HAlign = ReportText::HAlign;
using VAlign = ReportText::VAlign;
using Kind = ReportBand::Kind;

// Gives source."name". The bracketed forms below wrap it so the engine prints the field's value.
QString field(const char* source, const QString& name) {
    return QStringLiteral("%1.\"%2\"").arg(QLatin1String(source), name);
}
QString statementField(const QString& name) { return QLatin1Char('[') + field(StatementTemplate::kStatementSource, name) + QLatin1Char(']'); }
QString natureField(const QString& name) { return QLatin1Char('[') + field(StatementTemplate::kNatureSource, name) + QLatin1Char(']'); }

// Sets only position, text, size and alignment. There is no frame, so titles and labels print
// without borders.
ReportText box(int memo, double left, double top, double width, double height, const QString& text, double points,
               HAlign h = HAlign::Left, VAlign v = VAlign::Top) {
    ReportText t = ReportText::at(QStringLiteral("Memo%1").arg(memo), left, top, width, height, text);
    t.font.pointSize = points;
    t.hAlign = h;
    t.vAlign = v;
    return t;
}

// A table cell: framed, centred vertically, and wrapping like the engine's boxes
// do by default, so "CP (1)" takes two lines in a day column rather than spilling over.
ReportText cell(int memo, double left, double top, double width, double height, const QString& text, double points,
                HAlign h = HAlign::Center) {
    ReportText t = box(memo, left, top, width, height, text, points, h, VAlign::Center);
    t.frame = true;
    t.wordWrap = true;
    return t;
}

// Italic and underline are set, not added, so the defaults clear any earlier italic or underline.
ReportText bold(ReportText t, bool italic = false, bool underline = false) {
    t.font.bold = true;
    t.font.italic = italic;
    t.font.underline = underline;
    return t;
}

// A cell of a data line whose text may be longer than the cell (a long name, a day's
// code and amount): printed smaller rather than cut; an amount, at the end of its text,
// keeps its lines before anything else does.
ReportText shrinking(ReportText t, bool amount) {
    t.shrinkTo = StatementTemplate::kSmallestPoints;
    t.keepLastLines = amount;
    return t;
}

ReportBand band(Kind kind, const QString& name, double height) {
    ReportBand b;
    b.kind = kind;
    b.name = name;
    b.height = height;
    return b;
}

// The cost centre's summary: sums over its employee lines; the rates divide the
// absent hours by the hours its employees owed, and print nothing when no hours are
// configured rather than dividing by zero.
QString centreSummary() {
    // Example: 3 employees, Heures_Mensuelles_Config of 160 and 48 absent hours give 480 owed
    // hours, an absence rate of 10.00 % and a presence rate of 90.00 %.
    const QString hours = QStringLiteral("SUM(%1)").arg(field(StatementTemplate::kStatementSource, QStringLiteral("Total_General_Heures")));
    const QString days = QStringLiteral("SUM(%1)").arg(field(StatementTemplate::kStatementSource, QStringLiteral("Total_General_Jours")));
    const QString owed = QStringLiteral("(COUNT() * %1)").arg(field(StatementTemplate::kStatementSource, QStringLiteral("Heures_Mensuelles_Config")));
    return QStringLiteral("Total du centre : ") + statementField(QStringLiteral("LIBELLE_CF")) +
           QStringLiteral(" | Heures totales : [%1] h").arg(hours) +
           QStringLiteral(" | Jours totaux : [%1] j").arg(days) +
           QStringLiteral(" | Nb employés : [COUNT()]") +
           QStringLiteral(" | Taux présence : [FORMAT('0.00', (1 - %1 / %2) * 100)] %").arg(hours, owed) +
           QStringLiteral(" | Taux absence : [FORMAT('0.00', %1 / %2 * 100)] %").arg(hours, owed);
}

} // namespace

// Day 1 is Memo6 and day 31 is Memo36; the headings run from Memo42 to Memo72, the same numbers
// build gives the day columns.
QString StatementTemplate::dayCellName(int day) { return QStringLiteral("Memo%1").arg(day + 5); }
QString StatementTemplate::dayHeadingName(int day) { return QStringLiteral("Memo%1").arg(day + 41); }
double StatementTemplate::dayLeft(int day) { return kFirstDayLeft + (day - 1) * kDayWidth; }

ReportTemplate StatementTemplate::build() {
    ReportTemplate t;
    t.name = QStringLiteral("Etat mensuel de pointage");
    ReportPage page;
    page.width = 297;
    page.height = 210;
    page.landscape = true;
    page.leftMargin = page.topMargin = page.rightMargin = page.bottomMargin = 5;
    const double full = page.printableWidth();   // 287

    struct Column {
        double left, width;
        const char* heading;
        double headingPoints;
        int cellMemo, headingMemo;
        QString content;
        double cellPoints;
        HAlign align;
    };
    // The three identity columns: cells Memo3 to Memo5, headings Memo73 to Memo75.
    std::vector<Column> columns = {
        {0, 12, "MATR", 9, 3, 73, statementField(QStringLiteral("MATRICULE")), 9, HAlign::Center},
        {12, 36.78, "NOM & PRENOM", 9, 4, 74, statementField(QStringLiteral("NOM")) + QLatin1Char(' ') + statementField(QStringLiteral("PRENOM")), 8, HAlign::Left},
        {48.78, kDayWidth, "REG", 7, 5, 75, statementField(QStringLiteral("REGIME")), 7, HAlign::Center},
    };
    // Day columns have no heading text; the heading loop writes the day number from the column's
    // position.
    for (int d = 1; d <= 31; ++d)
        columns.push_back({dayLeft(d), kDayWidth, nullptr, 9, d + 5, d + 41, statementField(QStringLiteral("J%1").arg(d)), 7, HAlign::Center});
    columns.push_back({266.38, kDayWidth, "T/H", 9, 37, 76, statementField(QStringLiteral("Total_Heures")), 7, HAlign::Center});
    columns.push_back({273.18, kDayWidth, "T/J", 9, 38, 77, statementField(QStringLiteral("Total_Jours")), 7, HAlign::Center});
    columns.push_back({279.98, kDayWidth, "P/T", 9, 39, 78, statementField(QStringLiteral("PANIER_RESTANT")), 7, HAlign::Center});

    ReportBand header = band(Kind::PageHeader, QStringLiteral("PageHeader1"), 42.25);
    header.objects.push_back(bold(box(1, 15, 3, 268, 10, QStringLiteral("ETAT MENSUEL DE POINTAGE"), 14, HAlign::Center, VAlign::Center), false, true));
    header.objects.push_back(bold(box(2, 15, 11.65, 268, 5, statementField(QStringLiteral("ParamMonth")) + QStringLiteral("   ") + statementField(QStringLiteral("ParamYear")), 12,
                                      HAlign::Center, VAlign::Center)));
    header.objects.push_back(bold(box(40, 0, 31.25, full, 6, statementField(QStringLiteral("CENTRE_DE_FRAIS")) + QStringLiteral(" - ") + statementField(QStringLiteral("LIBELLE_CF")), 12,
                                      HAlign::Left, VAlign::Center)));
    for (int i = 0; i < int(columns.size()); ++i) {
        const Column& c = columns[size_t(i)];
        // The three fixed columns take positions 0 to 2, so day 1, at position 3, is headed 3 − 2
        // = 1.
        const QString heading = c.heading ? QString::fromUtf8(c.heading) : QString::number(i - 2);
        header.objects.push_back(cell(c.headingMemo, c.left, 37.25, c.width, 5, heading, c.headingPoints));
    }

    // Zero height. The band only starts a new page when CENTRE_DE_FRAIS changes; the centre's name
    // prints in the page header's Memo40.
    ReportBand group = band(Kind::GroupHeader, QStringLiteral("GroupHeader1"), 0);
    group.condition = field(kStatementSource, QStringLiteral("CENTRE_DE_FRAIS"));
    group.startNewPage = true;

    ReportBand line = band(Kind::MasterData, QStringLiteral("MasterData1"), 7);
    line.dataSource = QString::fromLatin1(kStatementSource);
    for (const Column& c : columns)
        line.objects.push_back(shrinking(cell(c.cellMemo, c.left, 0, c.width, 7, c.content, c.cellPoints, c.align), c.cellMemo > 5));

    ReportBand footer = band(Kind::GroupFooter, QStringLiteral("GroupFooter1"), 9);
    footer.objects.push_back(bold(box(41, 0, 0, full, 9, centreSummary(), 10, HAlign::Right)));

    // The natures' table sits at the right of the page, from 167 to 287, the printable width.
    const ReportText natureHeadings[] = {
        cell(79, 167, 0, 20, 5, QStringLiteral("CODE"), 10), cell(80, 187, 0, 60, 5, QStringLiteral("LIBELLE"), 10),
        cell(81, 247, 0, 20, 5, QStringLiteral("TOTAL"), 10), cell(82, 267, 0, 20, 5, QStringLiteral("UNITE"), 10)};
    ReportBand natureHeader = band(Kind::Header, QStringLiteral("Header1"), 5);
    for (ReportText h : natureHeadings) {
        h = bold(h, true);
        h.fill = QColor(255, 255, 204);
        natureHeader.objects.push_back(h);
    }

    ReportBand natures = band(Kind::MasterData, QStringLiteral("MasterData2"), 5);
    natures.dataSource = QString::fromLatin1(kNatureSource);
    natures.objects = {shrinking(cell(83, 167, 0, 20, 5, natureField(QStringLiteral("CODE_NA")), 10), false),
                       shrinking(cell(84, 187, 0, 60, 5, natureField(QStringLiteral("LIBELLE_NA")), 10, HAlign::Left), false),
                       shrinking(bold(cell(85, 247, 0, 20, 5, natureField(QStringLiteral("Total_Absences")), 10)), true),
                       shrinking(bold(cell(86, 267, 0, 20, 5, natureField(QStringLiteral("UNITE")), 10)), false)};

    ReportBand summary = band(Kind::ReportSummary, QStringLiteral("ReportSummary1"), 12);
    // Bold italic underlined signature line, printed once after the last nature.
    summary.objects.push_back(bold(box(87, 237, 5, 50, 5, QStringLiteral("S/Directeur M.G.X"), 10, HAlign::Center), true, true));

    ReportBand pageFooter = band(Kind::PageFooter, QStringLiteral("PageFooter1"), 6);
    pageFooter.objects.push_back(bold(box(88, 0, 0, full, 6, QStringLiteral("Page [Page]"), 10, HAlign::Center)));
    // The holidays' legend, left of the page number; shown for a month that has holidays.
    ReportText sample = box(89, 0, 1.5, 5, 3, QString(), 7);
    sample.frame = true;
    // Both hidden here, so the template prints no legend unless the month's adjustment shows them.
    sample.visible = false;
    ReportText legend = box(90, 6.5, 0, 122, 6, QString(), 7, HAlign::Left, VAlign::Center);
    legend.wordWrap = true;
    legend.visible = false;
    pageFooter.objects.push_back(sample);
    pageFooter.objects.push_back(legend);

    page.bands = {header, group, line, footer, natureHeader, natures, summary, pageFooter};
    t.pages.push_back(std::move(page));
    return t;
}
