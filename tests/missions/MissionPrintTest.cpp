/*
 * Prints mission orders from the test database and checks the prepared page box by box, then
 * drives the mission window's print button through fake message and window services. Each test
 * builds a database filled by the mission fixture and opens the data module. MissionPrint::prepare
 * reads that module's mission query, template and report sources, and the window tests build their
 * form over the same module. Expected texts come from printed(), so every comparison carries the
 * same isolate marks the template puts around a value.
 */
#include "MissionFixture.h"
#include "MissionFormDriver.h"
#include "dm/DM.h"
#include "missions/MissionPrint.h"
#include "missions/MissionTemplate.h"
#include "report/ui/ReportPreview.h"
#include "support/DocumentPages.h"
#include "support/FakeMessageService.h"
#include "support/FakeWindowService.h"
#include "support/ScopedOverrides.h"
#include "../report/PageReading.h"
#include <QStatusBar>

namespace {

using HAlign = ReportText::HAlign;
using VAlign = ReportText::VAlign;

// What the printed order shows for 2026/4/12/001 (employee 1001): each box where the
// page puts it (x from and to, top and height, in mm inside the margins), its size in
// pixels at 96 dpi, its alignment, the value it prints and its label.
struct Box {
    // Object name in the template, used both to find the printed text and to label every failure
    // message.
    const char* name;
    // Millimetres measured inside the margins, and the test adds the 10 mm margin: MemoEtat's from
    // of -1.9 is expected at 8.1 mm from the page edge.
    double from, to, top, height;
    // Pixel size at 96 dpi; the style must hold pixels * 0.75 points.
    int pixels;
    HAlign h;
    VAlign v;
    const char16_t* value;   // null: a fixed text only
    const char16_t* label;
};
// Sixteen entries, one per text on the page. The first test requires exactly this many texts, so a
// box added to the template must be added here too.
const Box kBoxes[] = {
    {"MemoEtat", -1.9, 188.5, 10.1, 5.0, 19, HAlign::Center, VAlign::Top, nullptr, u"الجمهوريــــــة الجزائريــــــة الديمقراطيــــــة الشعبيــــــة"},
    {"MemoSigle", -1.9, 172.4, 20.4, 11.6, 29, HAlign::Right, VAlign::Top, nullptr, u"م.ش.ت"},
    {"MemoSigleTutelle", -1.9, 172.4, 32.8, 11.6, 29, HAlign::Right, VAlign::Top, nullptr, u"ش.م.ق"},
    {"MemoTitre", 2.1, 192.5, 44.4, 19.0, 48, HAlign::Center, VAlign::Top, nullptr, u"تكليــــف بمهمــــــة"},
    {"MemoReference", 51.0, 180.9, 75.4, 7.5, 19, HAlign::Right, VAlign::Top, u"2026/4/12/001", u"  :المرجــــــع"},
    {"MemoNom", 3.0, 180.9, 99.6, 7.5, 19, HAlign::Right, VAlign::Center, u" كريم  بن علي", u"  :الاســــــم واللقــــــب"},
    {"MemoFonction", 6.2, 180.9, 111.7, 7.5, 19, HAlign::Right, VAlign::Center, u"محاسب", u" :المهنــــــة"},
    {"MemoService", 6.4, 180.9, 123.5, 7.5, 19, HAlign::Right, VAlign::Center, u"الإدارة", u" : المصلحــــــة"},
    {"MemoDestination", 6.2, 180.7, 136.3, 7.5, 19, HAlign::Right, VAlign::Center, u"Oran", u" : يسافــــــر إلــــــى"},
    {"MemoObjet", 6.3, 180.8, 147.6, 15.2, 19, HAlign::Right, VAlign::Bottom, u"Audit", u": الغايــــــة مــــــن المهمــــــة"},
    {"MemoDateDepart", 82.6, 180.9, 169.7, 7.5, 19, HAlign::Right, VAlign::Top, u"2026.12.04", u" :تاريــــــخ الخــــــروج"},
    {"MemoHeureDepart", 15.7, 74.6, 169.7, 7.5, 19, HAlign::Right, VAlign::Center, u"08:00", u" :الســــــاعــــــة "},
    {"MemoDateRetour", 81.0, 180.9, 181.9, 7.5, 19, HAlign::Right, VAlign::Top, u"2026.14.04", u"  :تاريــــــخ الدخــــــول"},
    {"MemoHeureRetour", 15.2, 74.8, 181.4, 7.5, 19, HAlign::Right, VAlign::Center, u"17:00", u" : الســــــاعــــــة"},
    {"MemoMoyens", 19.9, 180.9, 193.3, 7.5, 19, HAlign::Right, VAlign::Center, u"Train", u" : وسيلــــــة النقــــــل"},
    {"MemoFait", 0.0, 96.8, 216.3, 7.5, 19, HAlign::Center, VAlign::Center, u"2026.12.04", u" :حــــــرر بالمدينــــــة فــــــي"},
};

// A value the template prints before its label, isolated from it.
QString printed(const QString& value, const char16_t* label) { return QChar(0x2068) + value + QChar(0x2069) + QString::fromUtf16(label); }
// Fixed texts with a null value come out as the bare label. The others get the value wrapped in
// U+2068 and U+2069, the Unicode first-strong and pop-directional isolates, ahead of the label.
QString printed(const Box& b) { return b.value ? printed(QString::fromUtf16(b.value), b.label) : QString::fromUtf16(b.label); }

// Members are built in declaration order, so the fake message and window services exist before the
// database, and the constructor body runs after all three.
class MissionPrintTest : public ::testing::Test {
protected:
    // The tables are filled first, then the data module is opened over them.
    MissionPrintTest() {
        MissionFixture::fill(db);
        db.openDataModule();
    }

    // Runs the data module's mission query for one number and prepares the report. An empty
    // optional means there is nothing to print, as when the order or its employee is not found.
    static std::optional<PreparedReport> print(const QString& number) {
        // Dereferences the global DataModule1, which these tests only use after the constructor
        // has opened the data module.
        TDataModule1& dm = *DataModule1;
        return MissionPrint::prepare(*dm.FDQueryMISSION, number, dm.frxReportMISSION, dm.reportSources());
    }
    // Returns the first string printed by the named box, or an empty string when the page has no
    // such box, so a missing box shows up as a mismatch.
    static QString textOf(const PreparedPage& page, const char* box) {
        const QStringList texts = PageReading::stringsOf(page, QString::fromLatin1(box));
        return texts.isEmpty() ? QString() : texts.first();
    }

    FakeMessageService messages;
    FakeWindowService windows;
    TestDatabase db;
};

// Beyond positions and styles, the page must hold texts only: no lines and no fills.
TEST_F(MissionPrintTest, OneA4PageOfSixteenBoxesAtTheirPlacesValueBeforeLabel) {
    const auto report = print("2026/4/12/001");
    ASSERT_TRUE(report);
    ASSERT_EQ(report->pages.size(), 1u);
    const PreparedPage& page = report->pages.front();
    // 210 by 297 mm, which is A4 portrait.
    EXPECT_EQ(page.size, QSizeF(210, 297));
    EXPECT_EQ(page.texts.size(), std::size(kBoxes));
    EXPECT_TRUE(page.lines.empty());
    EXPECT_TRUE(page.fills.empty());
    for (const Box& b : kBoxes) {
        const auto texts = PageReading::textsOf(page, QString::fromLatin1(b.name));
        // Each name must appear exactly once. The ASSERT ends the test at the first name that does
        // not.
        ASSERT_EQ(texts.size(), 1u) << b.name;
        const PreparedPage::Text& t = texts.front();
        // Measured from the page's corner: the margins are 10 mm.
        EXPECT_NEAR(t.rect.left(), 10 + b.from, 1e-9) << b.name;
        // For MemoReference, from 51.0 and to 180.9 are expected at 61.0 and 190.9 mm, leaving a
        // width of 129.9 mm.
        EXPECT_NEAR(t.rect.right(), 10 + b.to, 1e-9) << b.name;
        EXPECT_NEAR(t.rect.top(), 10 + b.top, 1e-9) << b.name;
        // A height is a length, not a position, so no margin is added to it.
        EXPECT_NEAR(t.rect.height(), b.height, 1e-9) << b.name;
        EXPECT_EQ(t.text, printed(b)) << b.name;
        // Styles sit in a table shared by the page; each text holds only an index into it.
        const TextStyle& s = page.styles->styles[t.style];
        EXPECT_EQ(s.font.family, "Arial") << b.name;
        EXPECT_TRUE(s.font.bold) << b.name;
        // Pixels at 96 dpi become points at 72 per inch: 19 px gives 14.25 pt, 29 gives 21.75 and
        // 48 gives 36.
        EXPECT_DOUBLE_EQ(s.font.pointSize, b.pixels * 0.75) << b.name;
        EXPECT_EQ(s.hAlign, b.h) << b.name;
        EXPECT_EQ(s.vAlign, b.v) << b.name;
        EXPECT_TRUE(s.wordWrap) << b.name;
        EXPECT_EQ(s.color, 0xff000000u) << b.name;
    }
}

// A missing value still prints its label, with the isolate marks around an empty value.
TEST_F(MissionPrintTest, EmptyColumnsPrintTheirLabelAlone) {
    // 1002 has no Arabic name, no function, no cost centre; the order has no end date.
    const auto report = print("2026/10/1/001");
    ASSERT_TRUE(report);
    const PreparedPage& page = report->pages.front();
    // The name box prints three spaces for an employee without a name, so the expected value holds
    // them too.
    EXPECT_EQ(textOf(page, "MemoNom"), printed("   ", u"  :الاســــــم واللقــــــب"));
    EXPECT_EQ(textOf(page, "MemoFonction"), printed("", u" :المهنــــــة"));
    EXPECT_EQ(textOf(page, "MemoService"), printed("", u" : المصلحــــــة"));
    EXPECT_EQ(textOf(page, "MemoDateRetour"), printed("", u"  :تاريــــــخ الدخــــــول"));
    EXPECT_EQ(textOf(page, "MemoHeureRetour"), printed("17:00", u" : الســــــاعــــــة"));   // the end time still prints
    // A value holding square brackets prints as it is, although the template's own field
    // references are written in brackets.
    EXPECT_EQ(textOf(page, "MemoDestination"), printed("Alger [Centre]", u" : يسافــــــر إلــــــى"));
}

// A missing employee and a missing order both give an empty optional. noDataMessage builds the
// text the window shows, with the number appended.
TEST_F(MissionPrintTest, AnOrderWithoutItsEmployeeOrDeletedHasNothingToPrint) {
    EXPECT_FALSE(print("2026/4/20/001"));   // matricule 9999 is no employee's
    // A number that no stored order has.
    EXPECT_FALSE(print("2026/9/9/009"));
    EXPECT_EQ(MissionPrint::noDataMessage("2026/4/20/001"), "Aucune donnée trouvée pour la mission n°: 2026/4/20/001");
    // The query is left open, on the last number asked for.
    EXPECT_TRUE(DataModule1->FDQueryMISSION->active());
    EXPECT_EQ(DataModule1->FDQueryMISSION->param("N_MISSION").toString(), "2026/9/9/009");
}

// The preview runs as a modal dialog. onNextModal answers it in place of a user, reading the
// document before accepting it.
TEST_F(MissionPrintTest, TheButtonPrintsTheListsCurrentOrderInThePreview) {
    ScopedClock clock(QDateTime(QDate(2026, 4, 12), QTime(10, 0)));
    MissionFormDriver ui;
    int pages = 0;
    QString reference;
    windows.onNextModal([&](QDialog& d) {
        auto* preview = qobject_cast<ReportPreview*>(&d);
        // Any other modal dialog is rejected and leaves pages at 0, which fails the checks below.
        if (!preview) return int(QDialog::Rejected);
        pages = int(allPages(preview->document()).size());
        reference = textOf(allPages(preview->document()).front(), "MemoReference");
        return int(QDialog::Accepted);
    });
    // Selecting a row makes its order the current one that the print button uses.
    ui.clickRow("2026/4/12/001");
    ui.click("btnPrint");
    EXPECT_EQ(windows.shown(), QStringList{"ReportPreview"});
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(reference, printed("2026/4/12/001", u"  :المرجــــــع"));
    // A successful print shows no message box; any texts that do appear are joined into the
    // failure output.
    EXPECT_TRUE(messages.texts().isEmpty()) << qPrintable(messages.texts().join('|'));

    // In entry mode too, on the order under the list's cursor.
    ui.clickRow("2026/4/20/001");
    // F11 enters entry mode. Printing still takes the order under the list cursor, here one whose
    // matricule belongs to no employee.
    ui.key(Qt::Key_F11);
    ui.click("btnPrint");
    EXPECT_EQ(messages.texts(), QStringList{"Aucune donnée trouvée pour la mission n°: 2026/4/20/001"});
    // Still one preview: the failed print opened no window.
    EXPECT_EQ(windows.shown().size(), 1);
}

// Two failures are reported: a template field the query lacks, and printing while the list holds
// no row.
TEST_F(MissionPrintTest, AnEmptyListOrAFailingTemplateIsReported) {
    ScopedClock clock(QDateTime(QDate(2026, 4, 12), QTime(10, 0)));
    MissionFormDriver ui;
    // Points MemoFonction at a column the query does not return, so preparing the report fails.
    DataModule1->frxReportMISSION.findObject("MemoFonction")->text = "[frxDBDatasetMISSION.\"FONCTION_INCONNUE\"]";
    ui.clickRow("2026/4/12/001");
    ui.click("btnPrint");
    ASSERT_EQ(messages.texts().size(), 1);
    // The error text starts with the print prefix and names the unknown field.
    EXPECT_TRUE(messages.last().startsWith("Erreur lors de l'impression: ")) << qPrintable(messages.last());
    EXPECT_TRUE(messages.last().contains("FONCTION_INCONNUE")) << qPrintable(messages.last());

    messages.clear();
    // A search that matches nothing empties the list, leaving no current order.
    ui.edit("edtSearch")->setText("introuvable");
    ui.click("btnPrint");
    EXPECT_EQ(messages.texts(), QStringList{"Veuillez sélectionner une mission à imprimer"});
    // Neither failure opened a preview.
    EXPECT_TRUE(windows.shown().isEmpty());
}

// A template problem recorded on the data module appears in the status bar on the first print
// only.
TEST_F(MissionPrintTest, PrintingWithTheBuiltInTemplateInPlaceOfAnUnreadableFileIsSaidOnce) {
    ScopedClock clock(QDateTime(QDate(2026, 4, 12), QTime(10, 0)));
    // Set before the form is built, in the same field the data module fills after loading an
    // unusable file.
    DataModule1->frxReportMISSIONProblem = QStringLiteral("Modèle des ordres de mission non utilisé : raison");
    MissionFormDriver ui;
    auto* status = ui.child<QStatusBar>("StatusBar1");
    ASSERT_TRUE(status);
    // Each print opens a preview, so each needs its own modal answer.
    windows.onNextModal([](QDialog&) { return int(QDialog::Accepted); });
    ui.clickRow("2026/4/12/001");
    ui.click("btnPrint");
    EXPECT_EQ(status->currentMessage(), "Modèle des ordres de mission non utilisé : raison");
    status->clearMessage();
    windows.onNextModal([](QDialog&) { return int(QDialog::Accepted); });
    ui.click("btnPrint");
    // After the status is cleared, the second print leaves it empty, so the problem is not shown
    // again.
    EXPECT_EQ(status->currentMessage(), QString());
    // Both prints still reached the preview.
    EXPECT_EQ(windows.shown().size(), 2);
    EXPECT_TRUE(messages.texts().isEmpty()) << qPrintable(messages.texts().join('|'));
}

} // namespace
