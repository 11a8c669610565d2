/*
 * Checks the statement template that StatementTemplate::build makes: page size and margins, band
 * order and heights, and each box's place, text, font, frame and fill, with one cell and one
 * heading per day at a fixed pitch. It then checks how StatementDayColumns adjusts a template for
 * a month: it hides the days beyond the month, shades the weekend line cells, and refuses a
 * template without the day boxes. The last tests cover the TemplateGuard that names exactly the
 * boxes those adjustments look up, and whose original is the template adjusted for the guard's
 * month.
 */
#include "data/AppError.h"
#include "monthly/StatementDayColumns.h"
#include "monthly/StatementTemplate.h"
#include "report/ReportTemplate.h"
#include <QRectF>
#include <QSizeF>
#include <gtest/gtest.h>
#include <set>

namespace {

using Kind = ReportBand::Kind;

// Throws an AppError naming the missing box instead of returning null, so the test fails with that
// name rather than crashing on a dereference.
const ReportText& object(const ReportTemplate& t, const QString& name) {
    const ReportText* o = t.findObject(name);
    if (!o) throw AppError("absent: " + name);
    return *o;
}

TEST(StatementTemplate, PageAndBandsAsThePrintedStatementHasThem) {
    const ReportTemplate t = StatementTemplate::build();
    ASSERT_EQ(t.pages.size(), 1u);
    const ReportPage& p = t.pages[0];
    // An A4 sheet in landscape, 297 by 210 mm.
    EXPECT_EQ(QSizeF(p.width, p.height), QSizeF(297, 210));
    EXPECT_TRUE(p.landscape);
    EXPECT_EQ(p.leftMargin, 5);
    EXPECT_EQ(p.topMargin, 5);
    EXPECT_EQ(p.rightMargin, 5);
    EXPECT_EQ(p.bottomMargin, 5);
    // 297 − 5 − 5 leaves 287 mm between the side margins.
    EXPECT_EQ(p.printableWidth(), 287);

    // Kinds, names and heights are listed in the order the page holds its bands, which is the
    // order they are compared in.
    const struct {
        Kind kind;
        const char* name;
        double height;
    } bands[] = {
        {Kind::PageHeader, "PageHeader1", 42.25}, {Kind::GroupHeader, "GroupHeader1", 0}, {Kind::MasterData, "MasterData1", 7},
        {Kind::GroupFooter, "GroupFooter1", 9},   {Kind::Header, "Header1", 5},          {Kind::MasterData, "MasterData2", 5},
        {Kind::ReportSummary, "ReportSummary1", 12}, {Kind::PageFooter, "PageFooter1", 6},
    };
    ASSERT_EQ(p.bands.size(), std::size(bands));
    for (size_t i = 0; i < std::size(bands); ++i) {
        EXPECT_EQ(p.bands[i].kind, bands[i].kind) << i;
        EXPECT_EQ(p.bands[i].name, bands[i].name) << i;
        EXPECT_EQ(p.bands[i].height, bands[i].height) << i;
    }
    const ReportBand& group = *t.findBand("GroupHeader1");
    // Grouping on the cost-centre field with a new page for each group gives every centre pages of
    // its own.
    EXPECT_EQ(group.condition, "frxDBDataset_ETAT_MONSIEUL.\"CENTRE_DE_FRAIS\"");
    EXPECT_TRUE(group.startNewPage);
    EXPECT_EQ(t.findBand("MasterData1")->dataSource, "frxDBDataset_ETAT_MONSIEUL");
    EXPECT_EQ(t.findBand("MasterData2")->dataSource, "frxDBDatasetQ_Global_Absences");

    // Every box has a name of its own.
    std::set<QString> names;
    size_t boxes = 0;
    for (const ReportBand& b : p.bands)
        for (const ReportText& o : b.objects) names.insert(o.name), ++boxes;
    // The set is as large as the count only if no two boxes share a name, which the lookups by
    // name need.
    EXPECT_EQ(names.size(), boxes);
}

TEST(StatementTemplate, TitlesHeadingsAndCellsInTheirPlaces) {
    const ReportTemplate t = StatementTemplate::build();
    // Left and top are measured inside each box's band. The headings sit at 37.25, just under the
    // 6 mm centre title at 31.25.
    const struct {
        const char* name;
        double left, top, width, height;
        const char* text;
        double points;
        bool bold;
    } boxes[] = {
        {"Memo1", 15, 3, 268, 10, "ETAT MENSUEL DE POINTAGE", 14, true},
        {"Memo2", 15, 11.65, 268, 5, "[frxDBDataset_ETAT_MONSIEUL.\"ParamMonth\"]   [frxDBDataset_ETAT_MONSIEUL.\"ParamYear\"]", 12, true},
        {"Memo40", 0, 31.25, 287, 6, "[frxDBDataset_ETAT_MONSIEUL.\"CENTRE_DE_FRAIS\"] - [frxDBDataset_ETAT_MONSIEUL.\"LIBELLE_CF\"]", 12, true},
        {"Memo73", 0, 37.25, 12, 5, "MATR", 9, false},
        {"Memo74", 12, 37.25, 36.78, 5, "NOM & PRENOM", 9, false},
        {"Memo75", 48.78, 37.25, 6.8, 5, "REG", 7, false},
        {"Memo76", 266.38, 37.25, 6.8, 5, "T/H", 9, false},
        {"Memo77", 273.18, 37.25, 6.8, 5, "T/J", 9, false},
        {"Memo78", 279.98, 37.25, 6.8, 5, "P/T", 9, false},
        {"Memo3", 0, 0, 12, 7, "[frxDBDataset_ETAT_MONSIEUL.\"MATRICULE\"]", 9, false},
        {"Memo4", 12, 0, 36.78, 7, "[frxDBDataset_ETAT_MONSIEUL.\"NOM\"] [frxDBDataset_ETAT_MONSIEUL.\"PRENOM\"]", 8, false},
        {"Memo5", 48.78, 0, 6.8, 7, "[frxDBDataset_ETAT_MONSIEUL.\"REGIME\"]", 7, false},
        {"Memo37", 266.38, 0, 6.8, 7, "[frxDBDataset_ETAT_MONSIEUL.\"Total_Heures\"]", 7, false},
        {"Memo38", 273.18, 0, 6.8, 7, "[frxDBDataset_ETAT_MONSIEUL.\"Total_Jours\"]", 7, false},
        {"Memo39", 279.98, 0, 6.8, 7, "[frxDBDataset_ETAT_MONSIEUL.\"PANIER_RESTANT\"]", 7, false},
        {"Memo79", 167, 0, 20, 5, "CODE", 10, true},
        {"Memo80", 187, 0, 60, 5, "LIBELLE", 10, true},
        {"Memo81", 247, 0, 20, 5, "TOTAL", 10, true},
        {"Memo82", 267, 0, 20, 5, "UNITE", 10, true},
        {"Memo83", 167, 0, 20, 5, "[frxDBDatasetQ_Global_Absences.\"CODE_NA\"]", 10, false},
        {"Memo84", 187, 0, 60, 5, "[frxDBDatasetQ_Global_Absences.\"LIBELLE_NA\"]", 10, false},
        {"Memo85", 247, 0, 20, 5, "[frxDBDatasetQ_Global_Absences.\"Total_Absences\"]", 10, true},
        {"Memo86", 267, 0, 20, 5, "[frxDBDatasetQ_Global_Absences.\"UNITE\"]", 10, true},
        {"Memo87", 237, 5, 50, 5, "S/Directeur M.G.X", 10, true},
        {"Memo88", 0, 0, 287, 6, "Page [Page]", 10, true},
    };
    // Every listed box is checked for geometry, text as written, family, size and weight; all of
    // them use Arial.
    for (const auto& b : boxes) {
        const ReportText& o = object(t, b.name);
        EXPECT_EQ(QRectF(o.left, o.top, o.width, o.height), QRectF(b.left, b.top, b.width, b.height)) << b.name;
        EXPECT_EQ(o.text, QString::fromUtf8(b.text)) << b.name;
        EXPECT_EQ(o.font.family, "Arial") << b.name;
        EXPECT_EQ(o.font.pointSize, b.points) << b.name;
        EXPECT_EQ(o.font.bold, b.bold) << b.name;
    }
    EXPECT_TRUE(object(t, "Memo1").font.underline);
    EXPECT_EQ(object(t, "Memo4").hAlign, ReportText::HAlign::Left);
    EXPECT_EQ(object(t, "Memo41").hAlign, ReportText::HAlign::Right);
    EXPECT_TRUE(object(t, "Memo87").font.italic && object(t, "Memo87").font.underline);
    for (const char* heading : {"Memo79", "Memo80", "Memo81", "Memo82"}) {
        EXPECT_EQ(object(t, heading).fill, QColor(255, 255, 204)) << heading;
        EXPECT_TRUE(object(t, heading).font.italic) << heading;
    }
    for (const char* framed : {"Memo3", "Memo73", "Memo83"}) EXPECT_TRUE(object(t, framed).frame) << framed;
    for (const char* open : {"Memo1", "Memo2", "Memo40", "Memo41", "Memo87", "Memo88"}) EXPECT_FALSE(object(t, open).frame) << open;
}

TEST(StatementTemplate, OneCellAndOneHeadingPerDayAtItsColumn) {
    const ReportTemplate t = StatementTemplate::build();
    for (int d = 1; d <= 31; ++d) {
        // Cells run from Memo6 to Memo36 (day plus 5) and headings from Memo42 to Memo72 (day plus
        // 41).
        const ReportText& c = object(t, QStringLiteral("Memo%1").arg(d + 5));
        const ReportText& h = object(t, QStringLiteral("Memo%1").arg(d + 41));
        // The first day starts at 55.58 = 48.78 + 6.8, the right edge of the REG column, and each
        // day adds 6.8 mm.
        const double x = 55.58 + (d - 1) * 6.8;
        EXPECT_NEAR(c.left, x, 1e-9) << d;
        EXPECT_NEAR(h.left, x, 1e-9) << d;
        EXPECT_EQ(c.width, 6.8);
        EXPECT_EQ(h.text, QString::number(d));
        EXPECT_EQ(h.top, 37.25);
        EXPECT_EQ(c.text, QStringLiteral("[frxDBDataset_ETAT_MONSIEUL.\"J%1\"]").arg(d));
        EXPECT_EQ(c.font.pointSize, 7);
        EXPECT_EQ(h.font.pointSize, 9);
        EXPECT_TRUE(c.frame && h.frame);
        EXPECT_EQ(c.hAlign, ReportText::HAlign::Center);
        EXPECT_EQ(c.vAlign, ReportText::VAlign::Center);
    }
    // Day 31 ends where the totals begin.
    EXPECT_NEAR(object(t, "Memo36").left + 6.8, object(t, "Memo37").left, 1e-9);
    EXPECT_EQ(StatementTemplate::dayHeadingName(29), "Memo70");
    EXPECT_EQ(StatementTemplate::dayCellName(31), "Memo36");
}

TEST(StatementDayColumns, DaysBeyondTheMonthAreHiddenAndTheTotalsStay) {
    const struct {
        int year, month, days;
    } cases[] = {{2023, 2, 28}, {2024, 2, 29}, {2026, 4, 30}, {2026, 1, 31}, {2100, 2, 28}, {2000, 2, 29}};
    ReportTemplate t = StatementTemplate::build();
    const ReportTemplate fresh = t;
    for (const auto& c : cases) {
        EXPECT_EQ(StatementDayColumns::daysInMonth(c.year, c.month), c.days);
        // Reusing one template means a 31-day month after a 30-day one must show day 31 again, and
        // a later February must hide its last days again.
        StatementDayColumns::configureDayColumns(t, c.year, c.month);   // one template, month after month
        for (int d = 1; d <= 31; ++d) {
            EXPECT_EQ(object(t, StatementTemplate::dayCellName(d)).visible, d <= c.days) << c.year << "-" << c.month << " day " << d;
            EXPECT_EQ(object(t, StatementTemplate::dayHeadingName(d)).visible, d <= c.days) << c.year << "-" << c.month << " day " << d;
        }
        for (const char* total : {"Memo37", "Memo38", "Memo39", "Memo76", "Memo77", "Memo78"}) {
            EXPECT_TRUE(object(t, total).visible);
            // Hiding days moves no totals column; each keeps the left of an untouched copy.
            EXPECT_EQ(object(t, total).left, object(fresh, total).left);
        }
    }
}

TEST(StatementDayColumns, FridaysAndSaturdaysShadedInTheLineNeverInTheHeadings) {
    const std::set<int> weekend = {1, 2, 8, 9, 15, 16, 22, 23, 29, 30};   // September 2023 begins on a Friday
    ReportTemplate t = StatementTemplate::build();
    // A month shaded before must leave nothing behind: August 2023 has other weekends and 31 days.
    StatementDayColumns::shadeWeekendColumns(t, 2023, 8);
    EXPECT_EQ(object(t, "Memo9").fill, StatementDayColumns::weekendFill());   // Friday 4 August; 4 September is a Monday
    // configureDayColumns runs between the two shadings, as a month change does in use.
    StatementDayColumns::configureDayColumns(t, 2023, 9);
    StatementDayColumns::shadeWeekendColumns(t, 2023, 9);
    for (int d = 1; d <= 31; ++d) {
        const QColor fill = object(t, StatementTemplate::dayCellName(d)).fill;
        // Weekend cells get the 216 grey; every other cell keeps an invalid colour, meaning no
        // fill, including the day shaded for the earlier month.
        if (weekend.count(d)) EXPECT_EQ(fill, QColor(216, 216, 216)) << d;
        else EXPECT_FALSE(fill.isValid()) << d;
        // Headings are never shaded, whatever the day.
        EXPECT_FALSE(object(t, StatementTemplate::dayHeadingName(d)).fill.isValid()) << d;
    }
}

TEST(StatementDayColumns, ATemplateWithoutTheDayBoxesIsRefused) {
    // An empty template has none of the named boxes, so both adjustments throw AppError.
    ReportTemplate t;
    EXPECT_THROW(StatementDayColumns::configureDayColumns(t, 2026, 1), AppError);
    EXPECT_THROW(StatementDayColumns::shadeWeekendColumns(t, 2026, 1), AppError);
}

// The guard names exactly the boxes the adjustments look up: without any one of them a
// statement fails, without any other it prints.
TEST(StatementDayColumns, TheGuardKeepsEveryBoxTheAdjustmentsLookUpAndNoOther) {
    const TemplateGuard guard = StatementDayColumns::guard(2024, 2);
    const ReportTemplate built = StatementTemplate::build();
    int guarded = 0;
    for (const ReportBand& band : built.pages.front().bands)
        for (const ReportText& box : band.objects) {
            // Each pass copies the template without this one box, taking it out of every band,
            // then runs all three adjustments. The box counts as looked up exactly when one of
            // them throws.
            ReportTemplate without = built;
            for (ReportBand& b : without.pages.front().bands)
                std::erase_if(b.objects, [&](const ReportText& o) { return o.name == box.name; });
            bool fails = false;
            try {
                StatementDayColumns::configureDayColumns(without, 2024, 2);
                StatementDayColumns::shadeWeekendColumns(without, 2024, 2);
                // The holiday shading runs with no holidays.
                StatementDayColumns::shadeHolidays(without, 2024, 2, {});
            } catch (const AppError&) {
                fails = true;
            }
            EXPECT_EQ(guard.find(box.name) != nullptr, fails) << qPrintable(box.name);
            if (fails) {
                ++guarded;
                EXPECT_FALSE(guard.deleteRefusal(box.name).isEmpty());
            }
        }
    // The guarded count equals the size of the guard's list, so the list holds no name whose
    // removal breaks nothing.
    EXPECT_EQ(guarded, int(guard.filled().size()));
    // Memo70 is day 29's heading, and the refusal says so.
    EXPECT_EQ(guard.deleteRefusal("Memo70"), QString::fromUtf8("La zone « Memo70 » (en-tête du jour 29) ne peut pas être supprimée : "
                                                              "le programme la retrouve par son nom pour la remplir à chaque impression."));
    // The lookup ignores case: asking about "memo6" gives the refusal for the box named Memo6.
    EXPECT_EQ(guard.renameRefusal("memo6"), QString::fromUtf8("La zone « Memo6 » (case du jour 1 de la ligne d'un salarié) ne peut pas être "
                                                              "renommée : le programme la retrouve par son nom pour la remplir à chaque impression."));
}

// The way back is the statement as the program makes it, adjusted for the month shown.
TEST(StatementDayColumns, TheGuardsOriginalIsTheStatementAdjustedForItsMonth) {
    // The expected template is built, then adjusted for the same month the guard is made for.
    ReportTemplate expected = StatementTemplate::build();
    StatementDayColumns::configureDayColumns(expected, 2023, 9);
    StatementDayColumns::shadeWeekendColumns(expected, 2023, 9);
    const TemplateGuard guard = StatementDayColumns::guard(2023, 9);
    ASSERT_TRUE(guard.hasOriginal());
    EXPECT_EQ(guard.original(), expected);
    // The adjustments change the template, so the original differs from a plain build.
    EXPECT_NE(guard.original(), StatementTemplate::build());
}

} // namespace
