/*
 * Checks PreparedDocument, which lays a template out page by page on demand, against
 * ReportLayout::prepare, which lays out the whole report at once. The pages must be equal, whether
 * laid out, read back, saved or searched. prepare(n) lays out pages up to n and says whether page
 * n exists. complete() turns true only once layout has gone past the last page. page(n) counts
 * from 1 and throws AppError past the end. The listing template and rowsOf build the input every
 * test shares.
 */
#include "RowsSource.h"
#include "data/AppError.h"
#include "report/PreparedDocument.h"
#include "report/PreparedReportFile.h"
#include "report/PreparedSearch.h"
#include "report/ReportLayout.h"
#include "support/DocumentPages.h"
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Rows of 10 mm on pages with room for four, a footer counting them, the page number.
ReportTemplate listing() {
    // The page is 100 by 70 mm. Data rows are 10 mm, the footer 10 mm and the page footer 5 mm,
    // which leaves room for four rows a page.
    ReportTemplate t;
    t.name = QStringLiteral("Liste");
    ReportPage p;
    p.width = 100;
    p.height = 70;
    ReportBand data;
    data.kind = ReportBand::Kind::MasterData;
    data.name = "MasterData1";
    data.dataSource = "R";
    data.height = 10;
    ReportText name;
    name.name = "Name";
    name.width = 50;
    name.height = 10;
    name.text = "[R.NAME]";
    name.frame = true;
    data.objects = {name};
    ReportBand footer;
    footer.kind = ReportBand::Kind::Footer;
    footer.name = "Footer1";
    footer.height = 10;
    // Count is copied from Name, so it keeps Name's 50 by 10 size and its frame, and adds a grey
    // fill.
    ReportText count = name;
    count.name = "Count";
    count.text = "[COUNT()] lignes";
    count.fill = QColor(216, 216, 216);
    footer.objects = {count};
    ReportBand pageFooter;
    pageFooter.kind = ReportBand::Kind::PageFooter;
    pageFooter.name = "PageFooter1";
    pageFooter.height = 5;
    ReportText number = name;
    number.name = "Number";
    number.height = 5;
    number.text = "Page [Page]";
    pageFooter.objects = {number};
    p.bands = {data, footer, pageFooter};
    t.pages = {p};
    return t;
}

RowsSource rowsOf(int n) {
    std::vector<QVariantList> rows;
    // Each row's NAME holds accented characters and guillemets, so the comparisons and the file
    // round trip cover them.
    for (int i = 1; i <= n; ++i) rows.push_back({QStringLiteral("ligne %1 « é »").arg(i)});
    return RowsSource("R", {"NAME"}, rows);
}

TEST(PreparedDocument, PagesLaidOutOneByOneAreTheDocumentsPages) {
    // 0 rows leaves the footer alone, 4 rows fill exactly one page, and 23 and 60 rows run over
    // many pages.
    for (int rows : {0, 3, 4, 23, 60}) {
        RowsSource source = rowsOf(rows);
        const PreparedReport whole = ReportLayout::prepare(listing(), ReportSources{&source});
        PreparedDocument document(listing(), ReportSources{&source});
        EXPECT_EQ(document.preparedCount(), 0) << rows;   // nothing laid out before it is asked for
        ASSERT_TRUE(document.prepare(1)) << rows;
        EXPECT_EQ(document.preparedCount(), 1) << rows;
        // Page 1 alone cannot tell whether a page 2 follows, so the document stays incomplete
        // until allPages asks beyond it.
        EXPECT_FALSE(document.complete()) << "known to be the last only once more is asked for";
        const std::vector<PreparedPage> pages = allPages(document);
        EXPECT_TRUE(document.complete());
        EXPECT_EQ(document.pageCount(), int(whole.pages.size()));
        ASSERT_EQ(pages.size(), whole.pages.size()) << rows;
        for (size_t i = 0; i < pages.size(); ++i) EXPECT_TRUE(pages[i] == whole.pages[i]) << rows << " rows, page " << i + 1;
        // Read back from the file in any order, they are the same again.
        for (int n = int(pages.size()); n >= 1; --n) EXPECT_TRUE(document.page(n) == whole.pages[size_t(n - 1)]) << n;
        // Asking for one page past the last returns false rather than throwing; page() on that
        // number throws.
        EXPECT_FALSE(document.prepare(int(pages.size()) + 1));
        EXPECT_THROW(document.page(int(pages.size()) + 1), AppError);
    }
}

TEST(PreparedDocument, ProgressFollowsTheRowsLaidOut) {
    RowsSource source = rowsOf(50);
    PreparedDocument document(listing(), ReportSources{&source});
    // RowsSource cannot say how many rows it has.
    document.prepare(1);
    // -1 means the progress is unknown. Once every page is laid out, it is 1.0.
    EXPECT_EQ(document.progress(), -1);
    allPages(document);
    EXPECT_EQ(document.progress(), 1.0);
}

TEST(PreparedDocument, PagesGivenWholeAreHeldAsTheyAre) {
    RowsSource source = rowsOf(12);
    const PreparedReport whole = ReportLayout::prepare(listing(), ReportSources{&source});
    // A ready PreparedReport makes the document complete at once, with nothing to lay out.
    PreparedDocument document{PreparedReport(whole)};
    EXPECT_TRUE(document.complete());
    ASSERT_EQ(document.pageCount(), 4);   // four rows a page, the footer on a fourth
    EXPECT_TRUE(document.page(2) == whole.pages[1]);
    EXPECT_EQ(document.reportTemplate(), listing());
}

TEST(PreparedDocument, ASourceThatFailsEndsTheDocumentWithThePagesItHas) {
    struct Failing : RowsSource {
        using RowsSource::RowsSource;
        int reads = 0;
        void next() override {
            // The eighth row read throws. Page 1 holds four rows, so the failure comes while later
            // pages are laid out.
            if (++reads == 8) throw AppError(QStringLiteral("connexion perdue"));
            RowsSource::next();
        }
    } source("R", {"NAME"});
    for (int i = 0; i < 20; ++i) source.rows().push_back({QString::number(i)});
    PreparedDocument document(listing(), ReportSources{&source});
    EXPECT_TRUE(document.prepare(1));
    // The AppError reaches the caller. The document then counts as complete and keeps only the one
    // page finished before the failure.
    EXPECT_THROW(document.prepare(3), AppError);
    EXPECT_TRUE(document.complete());
    EXPECT_EQ(document.pageCount(), 1);
}

TEST(PreparedDocument, SearchLaysPagesOutAsItReachesThem) {
    RowsSource source = rowsOf(60);
    PreparedDocument document(listing(), ReportSources{&source});
    document.prepare(1);
    int asked = 0;
    // The needle is matched without case, and its trailing space matches only the row numbered
    // exactly 42. The callback is asked before each further page is laid out: pages 2 to 11 give
    // 10 asks.
    const auto hit = PreparedSearch::next(document, QStringLiteral("LIGNE 42 "), {0, -1}, [&] { return ++asked > 0; });
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->page, 10);   // rows 41 to 44 on the eleventh page
    // Hits count pages from 0 and page() counts from 1, hence the + 1.
    EXPECT_EQ(document.page(hit->page + 1).texts[size_t(hit->text)].text, QStringLiteral("ligne 42 « é »"));
    EXPECT_FALSE(document.complete()) << "no further than the page found";
    EXPECT_EQ(asked, 10);

    // Declined: nothing found, said as such.
    bool cancelled = false;
    // A callback answering false stops the search at the next page to lay out. It returns no hit
    // and sets cancelled.
    EXPECT_FALSE(PreparedSearch::next(document, QStringLiteral("absent"), *hit, [] { return false; }, &cancelled));
    EXPECT_TRUE(cancelled);
    // Round the whole document: from the last page back to the first.
    const auto first = PreparedSearch::next(document, QStringLiteral("ligne 1 "), *hit, {}, &cancelled);
    // An empty callback lays out every remaining page without asking. The search goes past the
    // last page and comes round to page 0.
    ASSERT_TRUE(first);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(first->page, 0);
    EXPECT_TRUE(document.complete());
}

TEST(PreparedDocument, SavedPagesOpenAsTheyWere) {
    QTemporaryDir dir;
    RowsSource source = rowsOf(23);
    PreparedDocument document(listing(), ReportSources{&source});
    const QString path = dir.filePath("liste.fp3");
    // Nothing has been laid out before the save, yet the file holds every page, as the comparison
    // with the whole report shows.
    PreparedReportFile::save(path, document);
    const PreparedReport opened = PreparedReportFile::load(path);
    const PreparedReport whole = ReportLayout::prepare(listing(), ReportSources{&source});
    ASSERT_EQ(opened.pages.size(), whole.pages.size());
    for (size_t i = 0; i < whole.pages.size(); ++i) EXPECT_TRUE(opened.pages[i] == whole.pages[i]) << i;
    EXPECT_EQ(opened.reportTemplate, listing());
}

} // namespace
