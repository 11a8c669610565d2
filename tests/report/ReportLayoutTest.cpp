/*
 * Tests ReportLayout, which combines a ReportTemplate of bands holding text objects with named row
 * sources to produce PreparedReport pages. The grouped template stacks the following bands: a page
 * header, a group header keyed on R.G, a data band over R, a group footer with SUM and COUNT, a
 * header and data band over L, a summary, and a page footer. Each test fills the fixture's
 * RowsSource tables, prepares the report, and reads back the strings and rectangles placed on each
 * page through the PageReading helpers. Constructing a ReportLayout checks every binding before
 * any row is read, and run hands each finished page to a callback and returns the page count.
 */
#include "PageReading.h"
#include "RowsSource.h"
#include "data/AppError.h"
#include "data/Regional.h"
#include "report/ReportLayout.h"
#include <gtest/gtest.h>

using namespace PageReading;

namespace {

// Places a named text box at left/top in millimetres relative to its band. The size defaults to 40
// by 5.
ReportText text(const QString& name, double left, double top, const QString& content, double width = 40, double height = 5) {
    return ReportText::at(name, left, top, width, height, content);
}

// Builds a band of the given kind and height. The objects are moved in.
ReportBand band(ReportBand::Kind kind, const QString& name, double height, std::vector<ReportText> objects = {}) {
    ReportBand b;
    b.kind = kind;
    b.name = name;
    b.height = height;
    b.objects = std::move(objects);
    return b;
}

// A page 100 mm high, margins 10: 80 mm for bands, of which header 10 and footer 10.
// Rows are 10 mm high, so five rows fill a page.
ReportTemplate grouped(bool newPagePerGroup) {
    ReportTemplate t;
    t.name = QStringLiteral("Essai");
    ReportPage p;
    p.width = 100;
    p.height = 100;
    // The header text reads the current R row, so it names the group shown on that page.
    auto header = band(ReportBand::Kind::PageHeader, "PageHeader1", 10, {text("Head", 0, 0, "Groupe [R.\"G\"]")});
    // A zero-height group header takes no room, so the first row starts straight under the page
    // header.
    auto group = band(ReportBand::Kind::GroupHeader, "GroupHeader1", 0);
    // The group breaks whenever the value of this expression changes from one row to the next.
    group.condition = "[R.\"G\"]";
    group.startNewPage = newPagePerGroup;
    auto data = band(ReportBand::Kind::MasterData, "MasterData1", 10, {text("Name", 0, 0, "[R.\"NAME\"]", 40, 10)});
    // A framed box is drawn as separate lines in PreparedPage::lines.
    data.objects[0].frame = true;
    data.dataSource = "R";
    auto footer = band(ReportBand::Kind::GroupFooter, "GroupFooter1", 10,
                       {text("Sum", 0, 0, "Total [R.\"G\"] : [SUM(R.\"V\")] / [COUNT()]")});
    auto listHeader = band(ReportBand::Kind::Header, "Header1", 10, {text("ListHead", 0, 0, "Liste")});
    auto list = band(ReportBand::Kind::MasterData, "MasterData2", 10, {text("Item", 0, 0, "[L.\"ITEM\"]")});
    list.dataSource = "L";
    auto summary = band(ReportBand::Kind::ReportSummary, "ReportSummary1", 10, {text("End", 0, 0, "Fin")});
    auto pageFooter = band(ReportBand::Kind::PageFooter, "PageFooter1", 10, {text("Foot", 0, 0, "Page [Page]")});
    // Band order is significant: a group footer must follow its data band, and a data header must
    // be followed by a data band, as the validation cases check.
    p.bands = {header, group, data, footer, listHeader, list, summary, pageFooter};
    t.pages.push_back(p);
    return t;
}

class ReportLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { Regional::setLocaleOverride(QLocale(QLocale::French, QLocale::France)); }
    void TearDown() override { Regional::clearLocaleOverride(); }

    // The sources hold pointers to these tables, so rows pushed by a test are seen by the next
    // prepare.
    RowsSource rows{"R", {"G", "NAME", "V"}};
    RowsSource list{"L", {"ITEM"}};
    ReportSources sources{&rows, &list};

    // Appends count rows with G = g, NAME "g-1", "g-2" and so on, and V = value.
    void group(const QString& g, int count, double value = 1) {
        for (int i = 0; i < count; ++i) rows.rows().push_back({g, QStringLiteral("%1-%2").arg(g).arg(i + 1), value});
    }
    PreparedReport run(bool newPagePerGroup = true) { return ReportLayout::prepare(grouped(newPagePerGroup), sources); }
};

TEST_F(ReportLayoutTest, EachGroupStartsAPageNamedInItsHeaderAndClosesWithItsOwnTotals) {
    group("A", 2, 1.5);
    group("B", 2, 2);
    list.rows() = {{"x"}};
    // Group A sums 1.5 + 1.5 = 3 over 2 rows, and group B sums 2 + 2 = 4.
    const PreparedReport r = run();
    ASSERT_EQ(r.pages.size(), 2u);
    EXPECT_EQ(stringsOf(r.pages[0], "Head"), QStringList{"Groupe A"});
    EXPECT_EQ(stringsOf(r.pages[0], "Name"), (QStringList{"A-1", "A-2"}));
    EXPECT_EQ(stringsOf(r.pages[0], "Sum"), QStringList{"Total A : 3 / 2"});
    EXPECT_EQ(stringsOf(r.pages[1], "Head"), QStringList{"Groupe B"});
    EXPECT_EQ(stringsOf(r.pages[1], "Sum"), QStringList{"Total B : 4 / 2"});
    EXPECT_EQ(stringsOf(r.pages[1], "Foot"), QStringList{"Page 2"});
    // The list and the summary follow the last group on its page.
    EXPECT_EQ(stringsOf(r.pages[1], "ListHead"), QStringList{"Liste"});
    EXPECT_EQ(stringsOf(r.pages[1], "End"), QStringList{"Fin"});
    EXPECT_TRUE(stringsOf(r.pages[0], "ListHead").isEmpty());
}

// The 10 mm margins shift every box by 10. The header sits at 10, the rows at 20 and 30, and the
// group footer at 40. The summary is at 50 because the empty L list prints no header. The page
// footer sits at 100 - 10 - 10 = 80.
TEST_F(ReportLayoutTest, BandsStackDownThePageAndTheFooterSitsAtTheBottom) {
    group("A", 2);
    const PreparedReport r = run();
    ASSERT_EQ(r.pages.size(), 1u);
    const PreparedPage& p = r.pages[0];
    EXPECT_EQ(p.size, QSizeF(100, 100));
    EXPECT_EQ(textsOf(p, "Head")[0].rect, QRectF(10, 10, 40, 5));
    EXPECT_EQ(textsOf(p, "Name")[0].rect, QRectF(10, 20, 40, 10));
    EXPECT_EQ(textsOf(p, "Name")[1].rect, QRectF(10, 30, 40, 10));
    EXPECT_EQ(textsOf(p, "Sum")[0].rect.top(), 40);
    EXPECT_EQ(textsOf(p, "End")[0].rect.top(), 50);
    EXPECT_EQ(textsOf(p, "Foot")[0].rect.top(), 80);
}

TEST_F(ReportLayoutTest, ALongGroupBreaksOntoPagesThatRepeatTheHeader) {
    group("A", 9);
    const PreparedReport r = run();
    ASSERT_EQ(r.pages.size(), 2u);
    // Rows start at 20 under the page header and must end by 80, where the page footer begins: 60
    // mm / 10 mm = 6 rows.
    EXPECT_EQ(stringsOf(r.pages[0], "Name").size(), 6);   // 60 mm of rows
    EXPECT_EQ(stringsOf(r.pages[1], "Name").size(), 3);
    EXPECT_EQ(stringsOf(r.pages[1], "Head"), QStringList{"Groupe A"});
    // On the continuation page the header repeats and the rows restart at 20.
    EXPECT_EQ(textsOf(r.pages[1], "Name")[0].rect.top(), 20);
    EXPECT_EQ(stringsOf(r.pages[1], "Sum"), QStringList{"Total A : 9 / 9"});
    EXPECT_EQ(stringsOf(r.pages[1], "Foot"), QStringList{"Page 2"});
}

// With startNewPage false, group B continues on the same page right after group A's footer.
TEST_F(ReportLayoutTest, WithoutNewPageGroupsFollowOneAnother) {
    group("A", 1);
    group("B", 1);
    const PreparedReport r = run(false);
    ASSERT_EQ(r.pages.size(), 1u);
    EXPECT_EQ(stringsOf(r.pages[0], "Sum"), (QStringList{"Total A : 1 / 1", "Total B : 1 / 1"}));
}

// L has no rows, so neither Header1 nor MasterData2 prints, while the summary still does.
TEST_F(ReportLayoutTest, AHeaderPrintsOnlyOverRows) {
    group("A", 1);
    const PreparedReport r = run();
    EXPECT_TRUE(stringsOf(r.pages[0], "ListHead").isEmpty());
    EXPECT_TRUE(stringsOf(r.pages[0], "Item").isEmpty());
    EXPECT_EQ(stringsOf(r.pages[0], "End"), QStringList{"Fin"});
}

// With no rows, the header's field prints nothing, which leaves "Groupe " with its trailing space.
// The group footer never prints.
TEST_F(ReportLayoutTest, NoRowsGiveOnePageWithHeaderFooterAndSummary) {
    const PreparedReport r = run();
    ASSERT_EQ(r.pages.size(), 1u);
    EXPECT_EQ(stringsOf(r.pages[0], "Head"), QStringList{"Groupe "});
    EXPECT_EQ(stringsOf(r.pages[0], "End"), QStringList{"Fin"});
    EXPECT_TRUE(stringsOf(r.pages[0], "Sum").isEmpty());
}

TEST_F(ReportLayoutTest, HiddenBoxesLeaveTheirPlaceEmptyAndFramesBecomeLines) {
    group("A", 3);
    ReportTemplate t = grouped(true);
    PreparedReport shown = ReportLayout::prepare(t, sources);
    // Three framed rows, one above the other: 4 horizontal and 2 vertical lines.
    EXPECT_EQ(shown.pages[0].lines.size(), 6u);
    // The template is changed in place and prepared again from the same sources.
    t.findObject("Name")->visible = false;
    PreparedReport hidden = ReportLayout::prepare(t, sources);
    EXPECT_TRUE(stringsOf(hidden.pages[0], "Name").isEmpty());
    EXPECT_TRUE(hidden.pages[0].lines.empty());
    // With the boxes hidden, the three rows still take 30 mm, so the footer stays at 20 + 30 = 50.
    EXPECT_EQ(textsOf(hidden.pages[0], "Sum")[0].rect.top(), 50);   // the rows keep their height
}

TEST_F(ReportLayoutTest, TheSourcesAreReadInPlaceAndLeftAsTheyAre) {
    group("A", 1);
    ReportLayout layout(grouped(true), sources);
    // The callback discards each page, and the count returned is the number of pages produced.
    EXPECT_EQ(layout.run([](PreparedPage&&) {}), 1);
    EXPECT_TRUE(rows.isOpen());
    EXPECT_EQ(layout.run([](PreparedPage&&) {}), 1);   // and run again alike
}

// Each broken template must make the constructor throw, and firstCalls must stay 0, which shows
// that no source was asked for its first row.
TEST_F(ReportLayoutTest, WhatCannotBeBoundIsRefusedBeforeAnyRowIsRead) {
    const struct {
        const char* what;
        std::function<void(ReportTemplate&)> change;
        const char* message;
    } cases[] = {
        {"unknown field", [](ReportTemplate& t) { t.findObject("Name")->text = "[R.\"NOPE\"]"; },
         "Champ inconnu « NOPE » dans la source « R » (objet Name)"},
        {"unknown source", [](ReportTemplate& t) { t.findBand("MasterData2")->dataSource = "X"; },
         "Source de données inconnue « X » (bande MasterData2)"},
        {"aggregate in a page header", [](ReportTemplate& t) { t.findObject("Head")->text = "[COUNT()]"; },
         "SUM et COUNT ne s'emploient que dans un pied de groupe ou de données (objet Head)"},
        {"bad condition", [](ReportTemplate& t) { t.findBand("GroupHeader1")->condition = "R.\"G\" +"; },
         "(bande GroupHeader1)"},
        {"footer without its data band", [](ReportTemplate& t) { t.pages[0].bands.erase(t.pages[0].bands.begin() + 2); },
         "Le pied de groupe « GroupFooter1 » ne suit aucune bande de données"},
        {"header at the end", [](ReportTemplate& t) { t.pages[0].bands.push_back(band(ReportBand::Kind::Header, "Header9", 5)); },
         "L'en-tête de données « Header9 » n'est suivi d'aucune bande de données"},
        {"no page", [](ReportTemplate& t) { t.pages.clear(); }, "n'a pas de page"},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh template, so changes from earlier cases do not accumulate.
        ReportTemplate t = grouped(true);
        c.change(t);
        // Reset so that the check at the end of each case counts only this case's reads.
        rows.firstCalls = 0;
        try {
            ReportLayout layout(t, sources);
            ADD_FAILURE() << "accepted: " << c.what;
        } catch (const AppError& e) {
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.message))) << c.what << ": " << e.text().toStdString();
        }
        EXPECT_EQ(rows.firstCalls, 0) << c.what;
    }
    // A source that is not open is refused at construction as well.
    list.open = false;
    EXPECT_THROW(ReportLayout(grouped(true), sources), AppError);
}

} // namespace
