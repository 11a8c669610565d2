#include "RowsSource.h"
#include "cli/StatementPdf.h"
#include "data/Connection.h"
#include "report/ReportLayout.h"
#include "report/ui/ReportPageView.h"
#include "report/ui/ReportPreview.h"
#include "support/FakeMessageService.h"
#include "support/QStringPrinter.h"
#include "support/TestDatabase.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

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

// Prints into a PDF file instead of asking for a printer.
class PrintingPreview : public ReportPreview {
public:
    using ReportPreview::ReportPreview;
    QString file;
    bool choosePrinter(QPrinter& printer) override {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return true;
    }
};

class ReportPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        preview.show();
        preview.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
    }
    template <typename T>
    T* child(const char* name) {
        T* w = preview.findChild<T*>(name);
        if (!w) ADD_FAILURE() << "no " << name;
        return w;
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(QApplication::focusWidget(), k, m); }

    FakeMessageService messages;
    QTemporaryDir dir;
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
    for (QLabel* l : preview.findChildren<QLabel*>())
        if (l->buddy()) buddies[l->text()] = l->buddy();
    EXPECT_EQ(buddies.size(), 3);
    EXPECT_EQ(buddies.value("Pa&ge :"), child<QSpinBox>("spnPage"));
    EXPECT_EQ(buddies.value("&Zoom :"), child<QComboBox>("cbZoom"));
    EXPECT_EQ(buddies.value("Rec&hercher :"), child<QLineEdit>("edtFind"));
    // Pages prepared without their template: nothing to design.
    EXPECT_FALSE(child<QPushButton>("btnDesign")->isEnabled());
}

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
    EXPECT_NEAR(view->pageImage().width(), area->viewport()->width() - 24 - area->verticalScrollBar()->sizeHint().width(), 2);
    QComboBox* zoom = child<QComboBox>("cbZoom");
    zoom->setCurrentIndex(zoom->findText("100 %"));
    EXPECT_DOUBLE_EQ(preview.zoomFactor(), 1.0);
    EXPECT_NEAR(view->pageImage().width(), 210 / 25.4 * 96, 1);
    zoom->setCurrentIndex(zoom->findText("Page entière"));
    EXPECT_LE(view->pageImage().height(), area->viewport()->height() - 24 + 1);
    EXPECT_EQ(zoom->itemText(0), "Largeur de page");
}

TEST_F(ReportPreviewTest, ExportsThePagesAsPdfThroughTheSaveDialog) {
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
    EXPECT_EQ(QString::fromLatin1(pdf).count(QRegularExpression("/Type\\s*/Page[^s]")), 3);
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(ReportPreviewTest, CloseEndsTheDialog) {
    QTest::mouseClick(child<QPushButton>("btnClose"), Qt::LeftButton);
    EXPECT_FALSE(preview.isVisible());
}

// Pictures of the demonstration statement when TOLVE_SCREENSHOT_DIR names a folder.
TEST(ReportPreviewScreenshot, TheDemonstrationStatement) {
    const QString folder = qEnvironmentVariable("TOLVE_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "set TOLVE_SCREENSHOT_DIR to write the picture";
    ASSERT_TRUE(QDir().mkpath(folder));
    TestDatabase db(TestDatabase::Demo);
    StatementPdf statement(db.connection(), 11, 2026, 22);
    ReportPreview preview(ReportLayout::prepare(statement.reportTemplate(), statement.sources()));
    preview.resize(1280, 820);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    QTest::qWait(50);
    ASSERT_TRUE(preview.grab().save(QDir(folder).filePath("statement-preview.png")));
}

} // namespace
