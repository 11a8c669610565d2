/*
 * Exercises the design sheet and the template editor. DesignSheet places bands and boxes on the
 * page in millimetres, finds the band and topmost box under a point, and draws every box with its
 * text as written. TemplateEditor changes one selected box at a time by moving, resizing,
 * retyping, restyling, adding, removing or renaming it. It records the changes as undo steps,
 * where runs of like edits merge into one step, and it consults an optional TemplateGuard before
 * deleting or renaming a box and when restoring the original. Most tests start from SampleTemplate
 * and compare whole templates for equality.
 */
#include "SampleTemplate.h"
#include "data/AppError.h"
#include "monthly/StatementTemplate.h"
#include "report/ReportTemplateFile.h"
#include "report/TemplateEditor.h"
#include "support/QStringPrinter.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Ref = TemplateEditor::Ref;

// A Ref is a band index then a box index within that band, on the first page.
const ReportText& object(const TemplateEditor& e, Ref r) {
    return e.reportTemplate().pages.front().bands[size_t(r.band)].objects[size_t(r.object)];
}

// A box's left, top, width and height as one rectangle, for comparisons.
QRectF geometry(const ReportText& t) { return QRectF(t.left, t.top, t.width, t.height); }

TEST(DesignSheet, StacksTheBandsUnderTheTopMarginAndFindsTheBoxOnTop) {
    ReportTemplate t = SampleTemplate::build();
    // A box lying over another one, drawn after it.
    t.pages[0].bands[0].objects.push_back(SampleTemplate::box("Over", 15, 14, 10, 3, "x"));
    const DesignSheet sheet(t);
    // Band 0 starts at (10, 10) and is 30 high; band 1 follows directly at 10 + 30 = 40.
    EXPECT_EQ(sheet.bandRect(0), QRectF(10, 10, 190, 30));
    EXPECT_EQ(sheet.bandRect(1), QRectF(10, 40, 190, 10));
    // Box rectangles add the band's origin: (100, 40) is band 1's (10, 40) plus the box's (90, 0).
    EXPECT_EQ(sheet.objectRect(1, 1), QRectF(100, 40, 100, 10));
    // bandAt decides by height alone: x = 2 lies left of the bands, yet y = 45 falls in band 1,
    // while y = 5 is above the top margin and gives −1.
    EXPECT_EQ(sheet.bandAt(QPointF(2, 45)), 1);
    EXPECT_EQ(sheet.bandAt(QPointF(2, 5)), -1);
    EXPECT_EQ(sheet.objectAt(QPointF(21, 23)), std::make_pair(0, 1));   // Memo2 only
    // On the sheet Over covers (25, 24) to (35, 27), over part of Memo2; where boxes overlap, the
    // one drawn later is found.
    EXPECT_EQ(sheet.objectAt(QPointF(26, 25)), std::make_pair(0, 3));   // Over, on top of Memo2
    EXPECT_EQ(sheet.objectAt(QPointF(5, 5)), std::make_pair(-1, -1));
    EXPECT_EQ(sheet.size(), QSizeF(210, 297));
}

TEST(DesignSheet, DrawsEveryBoxWithItsTextAsWritten) {
    ReportTemplate t = SampleTemplate::build();
    // Memo2 is hidden yet still drawn: its fill appears at sheet (20, 22), its place (10, 12) plus
    // band 0's origin.
    t.findObject("Memo2")->visible = false;
    const PreparedPage page = DesignSheet(t).drawing();
    QStringList texts;
    for (const PreparedPage::Text& x : page.texts) texts << x.text;
    // Field references are drawn as written, not filled with values.
    EXPECT_EQ(texts, (QStringList{"Liste des villes", "Cadre et fond", QStringLiteral("الاســــــم واللقــــــب"),
                                  "[R.\"NOM\"]", "Ville : [R.\"VILLE\"]"}));
    ASSERT_EQ(page.fills.size(), 1u);
    EXPECT_EQ(page.fills[0].rect, QRectF(20, 22, 60, 8));
    EXPECT_FALSE(page.lines.empty());
    // The Arabic text, the third drawn, gets a right-to-left style.
    EXPECT_TRUE(page.styles->styles[page.texts[2].style].rightToLeft);
}

// The statement's bands add up to 86.25 mm, and 5 + 86.25 + 5 = 96.25 is less than 210, so the
// sheet keeps the page's height.
TEST(DesignSheet, TheStatementSheetGrowsToHoldItsBands) {
    const ReportTemplate t = StatementTemplate::build();
    const DesignSheet sheet(t);
    double bands = 0;
    for (const ReportBand& b : t.pages[0].bands) bands += b.height;
    EXPECT_DOUBLE_EQ(sheet.size().width(), t.pages[0].width);
    EXPECT_DOUBLE_EQ(sheet.size().height(), std::max(t.pages[0].height, t.pages[0].topMargin + bands + t.pages[0].bottomMargin));
}

TEST(TemplateEditor, MovesAndResizesTheSelectedBox) {
    TemplateEditor e(SampleTemplate::build());
    EXPECT_FALSE(e.selected());
    e.moveBy(5, 5);   // nothing selected: nothing happens
    EXPECT_FALSE(e.isModified());
    const Ref memo2 = e.objectAt(QPointF(21, 23));
    ASSERT_EQ(memo2, (Ref{0, 1}));
    e.select(memo2);
    const struct {
        const char* what;
        std::function<void(TemplateEditor&)> act;
        QRectF after;
    } steps[] = {
        {"move right and up", [](TemplateEditor& x) { x.moveBy(1, -0.5); }, QRectF(11, 11.5, 60, 8)},
        {"nudge a tenth", [](TemplateEditor& x) { x.moveBy(0.1, 0.1); }, QRectF(11.1, 11.6, 60, 8)},
        {"wider and shorter", [](TemplateEditor& x) { x.resizeBy(4, -2); }, QRectF(11.1, 11.6, 64, 6)},
        {"never below the least size", [](TemplateEditor& x) { x.resizeBy(-100, -100); }, QRectF(11.1, 11.6, 1, 1)},
        {"placed exactly", [](TemplateEditor& x) { x.setGeometry(QRectF(3, 4, 20, 7)); }, QRectF(3, 4, 20, 7)},
    };
    for (const auto& s : steps) {
        s.act(e);
        EXPECT_EQ(geometry(*e.selected()), s.after) << s.what;
    }
    EXPECT_TRUE(e.isModified());
    // The other boxes did not move.
    EXPECT_EQ(geometry(object(e, {0, 0})), QRectF(0, 0, 190, 10));
}

TEST(TemplateEditor, ChangesTheTextAndTheLookOfTheSelectedBox) {
    TemplateEditor e(SampleTemplate::build());
    e.select({1, 0});
    // fieldText builds the bracketed reference [R."NOM"] for source R and field NOM.
    e.setText(QStringLiteral("Nom : ") + TemplateEditor::fieldText("R", "NOM"));
    e.setFontFamily("Noto Sans Arabic");
    e.setFontSize(12.5);
    e.setBold(true);
    e.setHAlign(ReportText::HAlign::Right);
    e.setVAlign(ReportText::VAlign::Bottom);
    e.setRightToLeft(true);
    e.setFrame(false);
    e.setFill(QColor(255, 255, 200));
    ReportText expected = SampleTemplate::build().pages[0].bands[1].objects[0];
    expected.text = QStringLiteral("Nom : [R.\"NOM\"]");
    expected.font.family = "Noto Sans Arabic";
    expected.font.pointSize = 12.5;
    expected.font.bold = true;
    expected.hAlign = ReportText::HAlign::Right;
    expected.vAlign = ReportText::VAlign::Bottom;
    expected.rightToLeft = true;
    expected.frame = false;
    expected.fill = QColor(255, 255, 200);
    EXPECT_EQ(*e.selected(), expected);
    // An invalid QColor removes the fill.
    e.setFill(QColor());
    EXPECT_FALSE(e.selected()->fill.isValid());
}

TEST(TemplateEditor, AnUnreadableTextIsRefusedAndChangesNothing) {
    TemplateEditor e(SampleTemplate::build());
    e.select({1, 1});
    // An unclosed bracket, a dangling operator and unbalanced parentheses are each refused before
    // anything changes, so no undo step is recorded.
    for (const char* text : {"Ville : [R.\"VILLE\"", "[R.\"NOM\" +]", "[((((1]"}) {
        EXPECT_THROW(e.setText(QString::fromUtf8(text)), AppError) << text;
        EXPECT_EQ(e.selected()->text, "Ville : [R.\"VILLE\"]");
    }
    EXPECT_FALSE(e.isModified());
    EXPECT_FALSE(e.canUndo());
}

TEST(TemplateEditor, AddsBoxesUnderFreeNamesAndDeletesThem) {
    TemplateEditor e(SampleTemplate::build());
    // The new box becomes the third in band 1 and is selected. Its name is the next free Memo
    // number, and it is 50 by 6 mm at the given point with the text "Texte".
    const Ref added = e.addText(1, QPointF(20, 2));
    EXPECT_EQ(added, (Ref{1, 2}));
    EXPECT_EQ(e.selection(), added);
    EXPECT_EQ(e.selected()->name, "Memo6");
    EXPECT_EQ(geometry(*e.selected()), QRectF(20, 2, 50, 6));
    EXPECT_EQ(e.selected()->text, "Texte");
    // Without a point, the box is still named with the next free number and selected.
    e.addText(0);
    EXPECT_EQ(e.selected()->name, "Memo7");
    EXPECT_EQ(e.objects().size(), 7u);

    e.select({0, 1});
    e.removeSelected();
    EXPECT_FALSE(e.selected());
    EXPECT_EQ(e.reportTemplate().findObject("Memo2"), nullptr);
    EXPECT_EQ(e.objects().size(), 6u);
    e.removeSelected();   // nothing selected any more
    EXPECT_EQ(e.objects().size(), 6u);
}

// Memo2 is looked up by the program; the guard's way back is the sample as built.
TemplateGuard sampleGuard() {
    // Memo2 is the only guarded box, described as "case encadrée"; the original is rebuilt from
    // SampleTemplate on demand.
    return TemplateGuard({{"Memo2", "case encadrée"}}, [] { return SampleTemplate::build(); });
}

TEST(TemplateEditor, ABoxTheProgramLooksUpIsNeitherDeletedNorRenamed) {
    TemplateEditor e(SampleTemplate::build());
    e.setGuard(sampleGuard());
    e.select({0, 1});
    // The delete refusal quotes the guard's description of the box.
    try {
        e.removeSelected();
        ADD_FAILURE() << "deleted";
    } catch (const AppError& error) {
        EXPECT_EQ(error.text(), QString::fromUtf8("La zone « Memo2 » (case encadrée) ne peut pas être supprimée : le programme "
                                                  "la retrouve par son nom pour la remplir à chaque impression."));
    }
    EXPECT_THROW(e.rename("Cadre"), AppError);
    // Refused actions leave the template, the undo history and the selection as they were.
    EXPECT_EQ(e.reportTemplate(), SampleTemplate::build());
    EXPECT_FALSE(e.canUndo());
    EXPECT_EQ(e.selection(), (Ref{0, 1}));
}

TEST(TemplateEditor, RenamesABoxToAFreeName) {
    TemplateEditor e(SampleTemplate::build());
    e.setGuard(sampleGuard());
    e.select({0, 2});
    const struct {
        QString name;
        const char* refusal;   // nullptr: renamed
    } cases[] = {{"", "Le nom de la zone est obligatoire"},
                 {"  ", "Le nom de la zone est obligatoire"},
                 {" Arabe", "Le nom d'une zone ne commence ni ne finit par une espace"},
                 {"memo4", "Le nom « Memo4 » est déjà celui d'une autre zone"},
                 {"MEMO2", "Le nom « Memo2 » est déjà celui d'une autre zone"},
                 {"memo3", nullptr},
                 {"Arabe", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const ReportTemplate before = e.reportTemplate();
        try {
            e.rename(c.name);
            EXPECT_EQ(c.refusal, nullptr);
            EXPECT_EQ(e.selected()->name, c.name);
        } catch (const AppError& error) {
            ASSERT_NE(c.refusal, nullptr);
            EXPECT_EQ(error.text(), QString::fromUtf8(c.refusal));
            // A refused name leaves the template exactly as it was before that attempt.
            EXPECT_EQ(e.reportTemplate(), before);
        }
    }
    // After the last rename no box is called Memo3; one undo takes back only that rename, to
    // "memo3".
    EXPECT_EQ(e.reportTemplate().findObject("Memo3"), nullptr);
    EXPECT_TRUE(e.undo());
    EXPECT_EQ(e.selected()->name, "memo3");
}

TEST(TemplateEditor, GoesBackToTheOriginalInOneStepOfUndo) {
    TemplateEditor e(SampleTemplate::build());
    e.restoreOriginal();   // no guard: nothing to go back to
    EXPECT_FALSE(e.canUndo());
    e.setGuard(sampleGuard());
    e.select({0, 0});
    e.removeSelected();
    e.select({0, 1});
    e.moveBy(5, 5);
    const ReportTemplate edited = e.reportTemplate();
    // The guard's original replaces the whole template in one undo step, the selection is dropped,
    // and the template no longer counts as modified.
    e.restoreOriginal();
    EXPECT_EQ(e.reportTemplate(), SampleTemplate::build());
    EXPECT_FALSE(e.selected());
    EXPECT_FALSE(e.isModified());
    EXPECT_TRUE(e.undo());
    EXPECT_EQ(e.reportTemplate(), edited);
}

TEST(TemplateEditor, AnEmptyTemplateGetsAPageAndABandForItsFirstBox) {
    TemplateEditor e{ReportTemplate()};
    EXPECT_EQ(e.sheet().size(), QSizeF(210, 297));   // shown on the default page
    EXPECT_TRUE(e.reportTemplate().pages.empty());   // without being changed
    EXPECT_FALSE(e.isModified());
    // The first box brings a page and a ReportTitle band with it; one undo removes all three and
    // leaves the empty template unmodified.
    e.addText(0);
    ASSERT_EQ(e.reportTemplate().pages.size(), 1u);
    const ReportBand& band = e.reportTemplate().pages[0].bands.at(0);
    EXPECT_EQ(band.kind, ReportBand::Kind::ReportTitle);
    EXPECT_EQ(band.name, "ReportTitle1");
    EXPECT_DOUBLE_EQ(band.height, 277);
    EXPECT_EQ(e.selected()->name, "Memo1");
    EXPECT_TRUE(e.undo());
    EXPECT_EQ(e.reportTemplate(), ReportTemplate());
    EXPECT_FALSE(e.isModified());
}

TEST(TemplateEditor, UndoTakesBackTheLastChangesOneStepAtATime) {
    const ReportTemplate original = SampleTemplate::build();
    TemplateEditor e(original);
    e.select({0, 0});
    // Nudges in a row are one step; a new run starts after endRun().
    e.moveBy(1, 0);
    e.moveBy(1, 0);
    e.moveBy(0, 1);
    const ReportTemplate afterFirstRun = e.reportTemplate();
    e.endRun();
    e.moveBy(5, 5);
    const ReportTemplate beforeBold = e.reportTemplate();
    e.setBold(false);   // the title is bold: a change
    e.setBold(false);   // the same value again: nothing to undo
    const ReportTemplate beforeText = e.reportTemplate();
    e.setText("T");
    e.setText("Ti");
    e.setText("Titre");   // typing: one step
    e.select({1, 0});
    e.removeSelected();

    EXPECT_TRUE(e.undo());   // the deletion, with its selection
    // Undoing the deletion also restores the selection it had.
    EXPECT_EQ(e.selection(), (Ref{1, 0}));
    EXPECT_EQ(e.reportTemplate().findObject("Memo1")->text, "Titre");
    EXPECT_TRUE(e.undo());   // the typing
    EXPECT_EQ(e.reportTemplate(), beforeText);
    EXPECT_TRUE(e.undo());   // bold
    EXPECT_EQ(e.reportTemplate(), beforeBold);
    EXPECT_TRUE(e.undo());   // the second move
    EXPECT_EQ(e.reportTemplate(), afterFirstRun);
    EXPECT_TRUE(e.undo());   // the first run of nudges
    EXPECT_EQ(e.reportTemplate(), original);
    EXPECT_FALSE(e.canUndo());
    EXPECT_FALSE(e.undo());
    EXPECT_FALSE(e.isModified());
}

TEST(TemplateEditor, KeepsTheLastHundredSteps) {
    TemplateEditor e(SampleTemplate::build());
    e.select({0, 0});
    // Each change is closed with endRun, so none merge, and there are twenty more steps than the
    // undo depth.
    for (int i = 0; i < TemplateEditor::kUndoDepth + 20; ++i) {
        e.setFontSize(10 + i);
        e.endRun();
    }
    int undone = 0;
    while (e.undo()) ++undone;
    EXPECT_EQ(undone, TemplateEditor::kUndoDepth);
    // Step i sets size 10 + i. The oldest twenty steps (i = 0 to 19) are dropped, so undoing
    // everything that remains stops at step 19's size, 29.
    EXPECT_DOUBLE_EQ(e.selected()->font.pointSize, 10 + 19);
}

TEST(TemplateEditor, AnEditedTemplateSavedAndLoadedBackIsTheSame) {
    TemplateEditor e(SampleTemplate::build());
    e.select({1, 1});
    e.moveBy(2.5, 0);
    e.setRightToLeft(true);
    e.addText(0, QPointF(5, 20));
    e.setText(QStringLiteral("تكليــــف [R.\"NOM\"]"));
    e.setFill(QColor(200, 255, 200));
    QTemporaryDir dir;
    const QString path = dir.filePath("modele.fr3");
    // The template is saved to a .fr3 file in a temporary folder; loading it back must give an
    // equal template, including the right-to-left flag, the Arabic text and the fill.
    ReportTemplateFile::save(path, e.reportTemplate());
    // markSaved clears the modified flag without touching the template.
    e.markSaved();
    EXPECT_FALSE(e.isModified());
    EXPECT_EQ(ReportTemplateFile::load(path), e.reportTemplate());
    EXPECT_NE(e.reportTemplate(), SampleTemplate::build());
}

} // namespace
