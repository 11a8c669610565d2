/*
 * Drives the ReportPreview dialog with QTest keyboard and mouse events. It covers turning pages,
 * tab order, zoom, search, PDF export, printing, page setup, saving and reopening prepared pages,
 * copying a page as an image, and editing the template in the designer. File dialogs and messages
 * go through FakeMessageService, which answers file dialogs with queued names and records titles
 * and texts. PrintingPreview sends printing to a PDF file and scripts the page setup.
 * ReportPreviewTest works on three pages prepared up front from a shared row source.
 * StreamedPreviewTest instead gives the preview a PreparedDocument over forty rows, whose pages
 * are laid out as they are needed. ReportPrinterPlacement checks in isolation how a page is scaled
 * and placed on paper.
 */
#include "RowsSource.h"
#include "monthly/StatementReport.h"
#include "data/Connection.h"
#include "report/ReportLayout.h"
#include "report/ui/ReportPageView.h"
#include "report/ui/ReportDesigner.h"
#include "report/ui/ReportPreview.h"
#include "support/DocumentPages.h"
#include "report/ui/ReportPrinter.h"
#include "support/FakeMessageService.h"
#include "support/FakeWindowService.h"
#include "support/QStringPrinter.h"
#include "support/TestDatabase.h"
#include <QApplication>
#include <QClipboard>
#include <QPageLayout>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A function-local static, built once and shared by every test, so it outlives each preview made
// from it.
RowsSource& rows() {
    static RowsSource r("R", {"NAME"}, {{"un"}, {"deux"}, {"trois"}});
    return r;
}

// Three pages of one line each.
ReportTemplate threePageTemplate() {
    ReportTemplate t;
    t.name = QStringLiteral("Essai");
    ReportPage p;
    ReportBand group;
    group.kind = ReportBand::Kind::GroupHeader;
    group.condition = "R.NAME";
    group.startNewPage = true;
    ReportBand data;
    data.kind = ReportBand::Kind::MasterData;
    data.dataSource = "R";
    data.height = 10;
    ReportText text;
    text.name = "Name";
    text.width = 50;
    text.height = 10;
    text.text = "[R.NAME]";
    data.objects = {text};
    p.bands = {group, data};
    t.pages = {p};
    return t;
}

PreparedReport threePages() { return ReportLayout::prepare(threePageTemplate(), ReportSources{&rows()}); }

// Prints into a PDF file instead of asking for a printer; the page setup answers with
// the paper given, or is cancelled when none is.
class PrintingPreview : public ReportPreview {
public:
    using ReportPreview::ReportPreview;
    QString file;
    std::optional<QPageLayout> paper;
    int pageSetups = 0;
    // Accepts every print without a dialog and writes a PDF to file, which must be set before
    // Print is clicked.
    bool choosePrinter(QPrinter& printer) override {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return true;
    }
    // Counts each call. When paper is empty it changes nothing and returns false, which the
    // preview treats as a cancelled page setup.
    bool choosePageSetup(QPrinter& printer) override {
        ++pageSetups;
        if (paper) printer.setPageLayout(*paper);
        return paper.has_value();
    }
};

// The sizes of a PDF's pages, in points, as its MediaBox entries give them.
QList<QSizeF> pdfPageSizes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QList<QSizeF> sizes;
    static const QRegularExpression box("/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)\\s*\\]");
    for (auto it = box.globalMatch(QString::fromLatin1(f.readAll())); it.hasNext();) {
        const auto m = it.next();
        sizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return sizes;
}

class ReportPreviewTest : public ::testing::Test {
protected:
    // The window must be active, because key() sends events to whichever widget has focus.
    void SetUp() override {
        preview.show();
        preview.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
    }
    template <typename T>
    T* child(const char* name) {
        // Looks up the widget by object name. When it is missing, the failure is recorded and null
        // is returned.
        T* w = preview.findChild<T*>(name);
        if (!w) ADD_FAILURE() << "no " << name;
        return w;
    }
    // Sends the key to whichever widget currently has focus, as a user's key press would.
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(QApplication::focusWidget(), k, m); }

    // Declared before preview, so it is constructed before the dialog and destroyed after it.
    FakeMessageService messages;
    QTemporaryDir dir;
    // Built from prepared pages only, without a template, which leaves Design disabled.
    PrintingPreview preview{threePages()};
};

TEST_F(ReportPreviewTest, OpensOnTheFirstPageInFrench) {
    EXPECT_TRUE(preview.isModal());
    EXPECT_EQ(preview.windowTitle(), "Aperçu avant impression - Essai");
    EXPECT_EQ(preview.currentPage(), 1);
    EXPECT_EQ(child<QLabel>("lblPageCount")->text(), "sur 3");
    EXPECT_EQ(child<QSpinBox>("spnPage")->maximum(), 3);
    QStringList buttons;
    for (const char* name : {"btnPrint", "btnPageSetup", "btnExportPdf", "btnSavePrepared", "btnOpenPrepared", "btnCopyPage",
                             "btnDesign", "btnFirst", "btnPrevious", "btnNext", "btnLast", "btnFindNext", "btnClose"})
        buttons << child<QPushButton>(name)->text();
    EXPECT_EQ(buttons, (QStringList{"&Imprimer…", "Mi&se en page…", "Exporter en P&DF…", "E&nregistrer…", "&Ouvrir…",
                                    "&Copier la page", "Modifier &le modèle…", "« Pre&mière", "‹ P&récédente", "S&uivante ›",
                                    "Derni&ère »", "Occurrence sui&vante", "&Fermer"}));
    EXPECT_FALSE(child<QPushButton>("btnPrevious")->isEnabled());
    // Every input has its caption as buddy.
    QHash<QString, QWidget*> buddies;
    // Keys are the label texts with their & mnemonics included.
    for (QLabel* l : preview.findChildren<QLabel*>())
        if (l->buddy()) buddies[l->text()] = l->buddy();
    EXPECT_EQ(buddies.size(), 3);
    EXPECT_EQ(buddies.value("Pa&ge :"), child<QSpinBox>("spnPage"));
    EXPECT_EQ(buddies.value("&Zoom :"), child<QComboBox>("cbZoom"));
    EXPECT_EQ(buddies.value("Rec&hercher :"), child<QLineEdit>("edtFind"));
    // Pages prepared without their template: nothing to design.
    EXPECT_FALSE(child<QPushButton>("btnDesign")->isEnabled());
}

// A third PageDown stays on page 3, since there is no page after the last one.
TEST_F(ReportPreviewTest, PagesTurnByKeyboard) {
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int page;
    } steps[] = {
        {Qt::Key_PageDown, Qt::NoModifier, 2}, {Qt::Key_PageDown, Qt::NoModifier, 3}, {Qt::Key_PageDown, Qt::NoModifier, 3},
        {Qt::Key_PageUp, Qt::NoModifier, 2},   {Qt::Key_Home, Qt::NoModifier, 1},      {Qt::Key_End, Qt::NoModifier, 3},
    };
    for (const auto& s : steps) {
        key(s.key, s.modifiers);
        EXPECT_EQ(preview.currentPage(), s.page) << QKeySequence(s.key).toString().toStdString();
        EXPECT_EQ(child<QSpinBox>("spnPage")->value(), s.page);
    }
    // A number typed into the page box, then Enter.
    QSpinBox* box = child<QSpinBox>("spnPage");
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, "3");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(preview.currentPage(), 3);
    EXPECT_FALSE(child<QPushButton>("btnNext")->isEnabled());
    // Inside the box Home moves the cursor; Page Up still turns the page.
    QTest::keyClick(box, Qt::Key_Home);
    EXPECT_EQ(preview.currentPage(), 3);
    QTest::keyClick(box, Qt::Key_PageUp);
    EXPECT_EQ(preview.currentPage(), 2);
}

TEST_F(ReportPreviewTest, TabGoesRoundEveryControlAndOut) {
    child<QPushButton>("btnPrint")->setFocus();
    QStringList seen;
    // Eighteen presses are more than the fourteen reachable controls, so focus wraps around, and
    // the entry after the last control must be btnPrint again.
    for (int i = 0; i < 18; ++i) {
        seen << QApplication::focusWidget()->objectName();
        key(Qt::Key_Tab);
    }
    // The document bar, then the page bar; disabled buttons (design without a template,
    // first and previous on page 1) are skipped; the page itself takes focus to scroll.
    const QStringList order{"btnPrint", "btnPageSetup", "btnExportPdf", "btnSavePrepared", "btnOpenPrepared", "btnCopyPage",
                            "btnClose", "spnPage", "btnNext", "btnLast", "cbZoom", "edtFind", "btnFindNext", "scrollArea"};
    EXPECT_EQ(seen.mid(0, order.size()), order);
    EXPECT_EQ(seen[order.size()], "btnPrint");
}

TEST_F(ReportPreviewTest, ZoomFitsTheWidthOrTheWholePageOrAPercentage) {
    ReportPageView* view = preview.findChild<ReportPageView*>("pageView");
    QScrollArea* area = child<QScrollArea>("scrollArea");
    // The default zoom fits the width: the viewport less 24 px and the width of a vertical scroll
    // bar, within 2 px.
    EXPECT_NEAR(view->pageImage().width(), area->viewport()->width() - 24 - area->verticalScrollBar()->sizeHint().width(), 2);
    QComboBox* zoom = child<QComboBox>("cbZoom");
    zoom->setCurrentIndex(zoom->findText("100 %"));
    EXPECT_DOUBLE_EQ(preview.zoomFactor(), 1.0);
    // At 100 % the width is 210 mm at 96 dpi: 210 / 25.4 * 96 ≈ 793.7 px.
    EXPECT_NEAR(view->pageImage().width(), 210 / 25.4 * 96, 1);
    zoom->setCurrentIndex(zoom->findText("Page entière"));
    EXPECT_LE(view->pageImage().height(), area->viewport()->height() - 24 + 1);
    EXPECT_EQ(zoom->itemText(0), "Largeur de page");
}

TEST_F(ReportPreviewTest, ExportsThePagesAsPdfThroughTheSaveDialog) {
    // Queues the answer for the next file dialog.
    messages.fileNext(dir.filePath("apercu"));   // the extension is added
    QTest::mouseClick(child<QPushButton>("btnExportPdf"), Qt::LeftButton);
    QFile f(dir.filePath("apercu.pdf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF-"));
    EXPECT_EQ(messages.fileDialogTitles(), QStringList{"Exporter en PDF"});
    EXPECT_TRUE(messages.lastSuggestedPath.endsWith("Essai.pdf"));

    messages.fileNext(QString());   // cancelled: nothing written, nothing said
    QTest::mouseClick(child<QPushButton>("btnExportPdf"), Qt::LeftButton);
    EXPECT_TRUE(messages.messages().isEmpty());

    // The failure is reported as one message, not as an exception.
    messages.fileNext(dir.filePath("absent/apercu.pdf"));   // a folder that does not exist: said in a message
    QTest::mouseClick(child<QPushButton>("btnExportPdf"), Qt::LeftButton);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].startsWith("Erreur lors de l'export PDF : "));
}

TEST_F(ReportPreviewTest, PrintsEveryPageToThePrinterChosen) {
    preview.file = dir.filePath("imprime.pdf");
    QTest::mouseClick(child<QPushButton>("btnPrint"), Qt::LeftButton);
    QFile f(preview.file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    // "/Page" followed by anything but "s" counts page objects and leaves out the "/Pages" tree
    // node.
    EXPECT_EQ(QString::fromLatin1(pdf).count(QRegularExpression("/Type\\s*/Page[^s]")), 3);
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(ReportPreviewTest, CloseEndsTheDialog) {
    QTest::mouseClick(child<QPushButton>("btnClose"), Qt::LeftButton);
    EXPECT_FALSE(preview.isVisible());
}

TEST_F(ReportPreviewTest, SearchGoesFromBoxToBoxByKeyboard) {
    // Ctrl+F puts focus in the search box.
    key(Qt::Key_F, Qt::ControlModifier);
    QLineEdit* find = child<QLineEdit>("edtFind");
    ASSERT_EQ(QApplication::focusWidget(), find);
    // "U" matches "un" and "deux" but not "trois", which is why the third step wraps back to page
    // 1.
    QTest::keyClicks(find, "U");
    const struct {
        Qt::Key key;
        int page;
        const char* text;
    } steps[] = {
        {Qt::Key_Return, 1, "un"},   // from the page shown, its own box first
        {Qt::Key_F3, 2, "deux"},
        {Qt::Key_F3, 1, "un"},       // round past the last page
    };
    for (const auto& s : steps) {
        key(s.key);
        EXPECT_EQ(preview.currentPage(), s.page) << s.text;
        ASSERT_TRUE(preview.found());
        // found() gives a 0-based page index and the index of the text on that page.
        const PreparedPage page = allPages(preview.document())[size_t(preview.found()->page)];
        EXPECT_EQ(page.texts[size_t(preview.found()->text)].text, s.text);
        EXPECT_EQ(preview.findChild<ReportPageView*>("pageView")->highlight(), page.texts[size_t(preview.found()->text)].rect);
    }
    // Turning the page drops the highlight; the next search starts from the page shown.
    key(Qt::Key_PageDown);
    EXPECT_FALSE(preview.found());
    // Now on page 3, where "trois" does not match, so Find next wraps around to page 1.
    key(Qt::Key_PageDown);
    QTest::mouseClick(child<QPushButton>("btnFindNext"), Qt::LeftButton);
    EXPECT_EQ(preview.currentPage(), 1);

    find->setFocus();
    find->selectAll();
    QTest::keyClicks(find, "quatre");
    key(Qt::Key_Return);
    // A text with no match is reported as a message, and the current page stays.
    EXPECT_EQ(messages.messages(), QStringList{"Texte introuvable : « quatre »"});
    EXPECT_EQ(preview.currentPage(), 1);
}

// placement scales the page down, keeping its proportions, to fit inside the paper's margins, and
// places it at the top-left margin corner. Example: A4 with margins of 20 top and bottom leaves
// 190 by 257. min(190 / 210, 257 / 297) ≈ 0.865, so the height becomes 257. A landscape page on
// portrait A4 scales by 210 / 297, giving a width of 210 and a height of 148.5.
TEST(ReportPrinterPlacement, APageKeepsItsSizeUnlessThePaperCannotHoldIt) {
    const auto a4 = QPageSize(QPageSize::A4);
    const struct {
        const char* what;
        QSizeF page;
        QPageLayout paper;
        QRectF placed;
    } cases[] = {
        {"its own paper", {210, 297}, QPageLayout(a4, QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter), QRectF(0, 0, 210, 297)},
        {"inside margins, made smaller", {210, 297}, QPageLayout(a4, QPageLayout::Portrait, QMarginsF(10, 20, 10, 20), QPageLayout::Millimeter),
         QRectF(10, 20, 210 * 257 / 297.0, 257)},   // the height decides
        {"landscape on portrait", {297, 210}, QPageLayout(a4, QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter), QRectF(0, 0, 210, 210 * 210 / 297.0)},
        {"small on large, never enlarged", {100, 50}, QPageLayout(a4, QPageLayout::Landscape, QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter),
         QRectF(5, 5, 100, 50)},
    };
    for (const auto& c : cases) {
        const QRectF placed = ReportPrinter::placement(c.page, c.paper);
        EXPECT_NEAR(placed.x(), c.placed.x(), 0.01) << c.what;
        EXPECT_NEAR(placed.y(), c.placed.y(), 0.01) << c.what;
        EXPECT_NEAR(placed.width(), c.placed.width(), 0.01) << c.what;
        EXPECT_NEAR(placed.height(), c.placed.height(), 0.01) << c.what;
    }
}

TEST_F(ReportPreviewTest, ThePageSetupHoldsForEveryPrint) {
    preview.file = dir.filePath("a4.pdf");
    QTest::mouseClick(child<QPushButton>("btnPrint"), Qt::LeftButton);
    ASSERT_EQ(pdfPageSizes(preview.file).size(), 3);
    // 210 mm at 72 / 25.4 points per mm is about 595.3 pt.
    EXPECT_NEAR(pdfPageSizes(preview.file)[0].width(), 595.3, 0.5);   // the report's own A4

    // A cancelled page setup changes nothing. (A mnemonic clicks its button after a short animation.)
    key(Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview.pageSetups == 1; }));
    preview.paper = QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
    QTest::mouseClick(child<QPushButton>("btnPageSetup"), Qt::LeftButton);
    EXPECT_EQ(preview.pageSetups, 2);
    // The chosen layout stays on the preview's printer, so both prints below use it.
    EXPECT_EQ(preview.printer().pageLayout().pageSize().id(), QPageSize::A5);
    for (const char* name : {"a5-1.pdf", "a5-2.pdf"}) {
        preview.file = dir.filePath(name);
        QTest::mouseClick(child<QPushButton>("btnPrint"), Qt::LeftButton);
        const QList<QSizeF> sizes = pdfPageSizes(preview.file);
        ASSERT_EQ(sizes.size(), 3) << name;
        // A5 in landscape is 210 by 148 mm: 210 * 72 / 25.4 ≈ 595.3 pt and 148 * 72 / 25.4 ≈ 419.5
        // pt.
        EXPECT_NEAR(sizes[0].width(), 595.3, 0.5) << name;    // A5 landscape: 210 mm wide
        EXPECT_NEAR(sizes[0].height(), 419.5, 0.5) << name;   // 148 mm high
    }
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(ReportPreviewTest, PagesAreSavedAndOpenedAgain) {
    messages.fileNext(dir.filePath("essai"));   // the extension is added
    // Ctrl+S saves the prepared pages, and the ".fp3" extension is appended to the name given.
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(messages.fileDialogTitles(), QStringList{"Enregistrer le document"});
    EXPECT_TRUE(messages.lastSuggestedPath.endsWith("Essai.fp3"));
    ASSERT_TRUE(QFile::exists(dir.filePath("essai.fp3")));

    // A second preview built from an empty report, used to reopen the saved file.
    PrintingPreview other{PreparedReport()};
    EXPECT_FALSE(other.findChild<QPushButton*>("btnSavePrepared")->isEnabled());   // nothing to save
    messages.fileNext(dir.filePath("essai.fp3"));
    QTest::mouseClick(other.findChild<QPushButton*>("btnOpenPrepared"), Qt::LeftButton);
    ASSERT_EQ(allPages(other.document()).size(), 3u);
    EXPECT_EQ(other.windowTitle(), "Aperçu avant impression - Essai");
    EXPECT_EQ(other.findChild<QLabel*>("lblPageCount")->text(), "sur 3");
    // Compares the first text of each reopened page with the page that was saved.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(allPages(other.document())[i].texts[0].text, allPages(preview.document())[i].texts[0].text);
    EXPECT_TRUE(other.findChild<QPushButton*>("btnSavePrepared")->isEnabled());

    // A file that is not prepared pages: said, and the pages shown stay.
    QFile damaged(dir.filePath("abime.fp3"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // A JSON document cut off inside its pages array.
    damaged.write("{\"format\": \"tolve-prepared\", \"version\": 1, \"pages\": [");
    damaged.close();
    messages.fileNext(damaged.fileName());
    QTest::mouseClick(other.findChild<QPushButton*>("btnOpenPrepared"), Qt::LeftButton);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].startsWith(QStringLiteral("Impossible de charger: Le document préparé « %1 » est illisible").arg(damaged.fileName())));
    EXPECT_EQ(allPages(other.document()).size(), 3u);

    messages.fileNext(dir.filePath("absent/essai.fp3"));   // a save that fails is said
    // Saves from the first preview into a folder that does not exist, which gives a second
    // message.
    QTest::mouseClick(child<QPushButton>("btnSavePrepared"), Qt::LeftButton);
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_TRUE(messages.messages()[1].startsWith("Erreur lors de l'enregistrement : "));
}

TEST_F(ReportPreviewTest, ThePageIsCopiedAsAPicture) {
    QGuiApplication::clipboard()->clear();
    key(Qt::Key_PageDown);
    QTest::mouseClick(child<QPushButton>("btnCopyPage"), Qt::LeftButton);
    const QImage copied = QGuiApplication::clipboard()->image();
    // Pixels per millimetre at the copy resolution. The image size is 210 by 297 mm at that rate.
    const double dpmm = ReportPreview::kCopyDpi / 25.4;
    EXPECT_EQ(copied.size(), QSize(qRound(210 * dpmm), qRound(297 * dpmm)));
    // The second page's word is there: some dark pixels inside its box, none far from it.
    const QRectF box = allPages(preview.document())[1].texts[0].rect;
    int dark = 0, elsewhere = 0;
    // Samples every other pixel. A pixel is dark when its grey value is below 128, and it is
    // counted inside or outside the text box after conversion to millimetres, with the box widened
    // by 1 mm on each side.
    for (int y = 0; y < copied.height(); y += 2)
        for (int x = 0; x < copied.width(); x += 2)
            if (qGray(copied.pixel(x, y)) < 128) ++(box.adjusted(-1, -1, 1, 1).contains(QPointF(x, y) / dpmm) ? dark : elsewhere);
    EXPECT_GT(dark, 10);
    EXPECT_EQ(elsewhere, 0);
}

TEST_F(ReportPreviewTest, TheDesignerChangesTheTemplateInMemoryAndThePagesFollow) {
    ReportTemplate inMemory = threePageTemplate();
    // Gives the preview a template to edit and the sources to prepare it from, which enables
    // Design.
    preview.setTemplateSource(&inMemory, ReportSources{&rows()});
    ASSERT_TRUE(child<QPushButton>("btnDesign")->isEnabled());
    key(Qt::Key_PageDown);
    FakeWindowService windows;
    // The designer is shown through FakeWindowService. This handler edits the template in place
    // and then closes the dialog with the value it returns.
    windows.onNextModal([](QDialog& d) {
        auto& designer = dynamic_cast<ReportDesigner&>(d);
        EXPECT_EQ(designer.reportTemplate(), threePageTemplate());
        designer.editor().select({1, 0});
        designer.editor().setText("Ligne [R.NAME] !");
        return int(QDialog::Rejected);   // closed however: the changes stay
    });
    QTest::mouseClick(child<QPushButton>("btnDesign"), Qt::LeftButton);
    EXPECT_EQ(windows.shown(), QStringList{"ReportDesigner"});
    EXPECT_EQ(inMemory.findObject("Name")->text, "Ligne [R.NAME] !");
    ASSERT_EQ(allPages(preview.document()).size(), 3u);
    // The pages are prepared again from the edited template, and the page shown stays 2.
    EXPECT_EQ(allPages(preview.document())[1].texts[0].text, "Ligne deux !");
    EXPECT_EQ(preview.currentPage(), 2);

    // A change that cannot be prepared stays in the template; the pages shown stay too.
    windows.onNextModal([](QDialog& d) {
        auto& designer = dynamic_cast<ReportDesigner&>(d);
        designer.editor().select({1, 0});
        designer.editor().setText("[R.\"ABSENT\"]");
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(child<QPushButton>("btnDesign"), Qt::LeftButton);
    EXPECT_EQ(inMemory.findObject("Name")->text, "[R.\"ABSENT\"]");
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].startsWith("Erreur: Champ inconnu « ABSENT »"));
    EXPECT_EQ(allPages(preview.document())[1].texts[0].text, "Ligne deux !");
}

// A document of forty pages (a page a row) laid out as it is shown.
class StreamedPreviewTest : public ::testing::Test {
protected:
    // Each of the forty rows has its own NAME, so the template gives one page per row.
    StreamedPreviewTest() : source("R", {"NAME"}, fortyRows()) {}
    static std::vector<QVariantList> fortyRows() {
        std::vector<QVariantList> r;
        for (int i = 1; i <= 40; ++i) r.push_back({QStringLiteral("ligne %1 !").arg(i)});
        return r;
    }
    // Made, not shown yet: nothing but the first page is laid out before the window waits.
    void SetUp() override {
        // The preview is made here, before show(), so a test can inspect it before any event loop
        // runs.
        preview = std::make_unique<PrintingPreview>(std::make_unique<PreparedDocument>(threePageTemplate(), ReportSources{&source}));
    }
    void show() {
        preview->show();
        preview->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(preview.get()));
    }
    // Ends in "…" while more pages may still come.
    QString pageCount() const { return preview->findChild<QLabel*>("lblPageCount")->text(); }
    // Answers the progress window's "Annuler" as soon as it asks.
    void cancelTheProgress() {
        QTimer::singleShot(0, preview.get(), [this] {
            if (auto* d = preview->findChild<QProgressDialog*>("WorkProgress")) d->cancel();
            else ADD_FAILURE() << "no progress window";
        });
    }

    FakeMessageService messages;
    QTemporaryDir dir;
    RowsSource source;
    // Declared last, so it is destroyed before source and the fakes it uses.
    std::unique_ptr<PrintingPreview> preview;
};

TEST_F(StreamedPreviewTest, TheFirstPageIsShownAndTheOthersAreLaidOutWhileTheWindowWaits) {
    EXPECT_EQ(preview->currentPage(), 1);
    EXPECT_EQ(preview->shownPage().texts.at(0).text, "ligne 1 !");
    QProgressBar* bar = preview->findChild<QProgressBar*>("prgPreparation");
    ASSERT_TRUE(bar);
    // Before the window is shown, only the first page is laid out.
    EXPECT_EQ(preview->document().preparedCount(), 1);
    EXPECT_FALSE(preview->document().complete());
    EXPECT_EQ(pageCount(), QString::fromUtf8("sur 1…"));
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->accessibleName(), QString::fromUtf8("Préparation des pages"));
    // Last stays enabled although the page count is not known yet.
    EXPECT_TRUE(preview->findChild<QPushButton*>("btnLast")->isEnabled());
    show();
    // Showing the window lets the layout continue in the event loop, with up to 20 seconds
    // allowed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->document().complete(); }, 20000));
    EXPECT_EQ(pageCount(), "sur 40");
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(preview->findChild<QSpinBox*>("spnPage")->maximum(), 40);
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(StreamedPreviewTest, TheLastPageWaitsForTheWholeDocumentUnlessTheUserGivesUp) {
    cancelTheProgress();
    // The preview needs every page before it can show the last one, so it opens a progress window,
    // which cancelTheProgress cancels.
    preview->lastPage();
    EXPECT_EQ(preview->currentPage(), 1) << "given up: the page shown stays";
    EXPECT_FALSE(preview->document().complete());
    show();
    // Without a cancel, End lays out all forty pages and shows the last one.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    EXPECT_EQ(preview->currentPage(), 40);
    EXPECT_EQ(preview->shownPage().texts.at(0).text, "ligne 40 !");
    EXPECT_EQ(pageCount(), "sur 40");
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(StreamedPreviewTest, APageTypedBeyondThoseLaidOutIsLaidOutFirst) {
    show();
    QSpinBox* box = preview->findChild<QSpinBox*>("spnPage");
    box->setFocus();
    box->selectAll();
    // Page 33 is not laid out yet, so typing it makes the preview lay out pages up to 33 before
    // showing it.
    QTest::keyClicks(box, "33");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(preview->currentPage(), 33);
    EXPECT_EQ(preview->shownPage().texts.at(0).text, "ligne 33 !");
}

TEST_F(StreamedPreviewTest, SearchAndPrintingReachPagesNotLaidOutYet) {
    QLineEdit* find = preview->findChild<QLineEdit*>("edtFind");
    // The search ignores case, so "LIGNE 37" matches "ligne 37 !" on page 37, which is laid out
    // for the search.
    find->setText("LIGNE 37");
    QTest::mouseClick(preview->findChild<QPushButton*>("btnFindNext"), Qt::LeftButton);
    EXPECT_EQ(preview->currentPage(), 37);
    ASSERT_TRUE(preview->found());

    preview->file = dir.filePath("tout.pdf");
    QTest::mouseClick(preview->findChild<QPushButton*>("btnPrint"), Qt::LeftButton);
    QFile f(preview->file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Printing lays out and prints all forty pages.
    EXPECT_EQ(QString::fromLatin1(f.readAll()).count(QRegularExpression("/Type\\s*/Page[^s]")), 40);
    EXPECT_TRUE(messages.messages().isEmpty());
}

// Pictures of the demonstration statement when TOLVE_SCREENSHOT_DIR names a folder.
TEST(ReportPreviewScreenshot, TheDemonstrationStatement) {
    // Skipped unless the variable names a folder, which is created when missing.
    const QString folder = qEnvironmentVariable("TOLVE_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "set TOLVE_SCREENSHOT_DIR to write the picture";
    ASSERT_TRUE(QDir().mkpath(folder));
    TestDatabase db(TestDatabase::Demo);
    StatementReport statement(db.connection(), 11, 2026, 22);
    ReportPreview preview(statement.document());
    preview.resize(1280, 820);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    // Gives the window 50 ms of event processing before it is grabbed.
    QTest::qWait(50);
    ASSERT_TRUE(preview.grab().save(QDir(folder).filePath("statement-preview.png")));
}

} // namespace
