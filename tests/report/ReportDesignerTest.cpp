/*
 * Drives the ReportDesigner dialog on the sample template through its widgets, found by object
 * name, and checks the template it edits. The tests cover captions and buddies, keyboard and mouse
 * editing with undo, the guard on boxes the program looks up, the properties panel and saving. The
 * fixture activates the window before each test so key clicks reach the focused widget. A
 * FakeMessageService records each message and gives queued answers to questions and file dialogs.
 * Geometry is read back from the template in millimetres, while the canvas is driven in pixels.
 */
#include "RowsSource.h"
#include "SampleTemplate.h"
#include "report/ReportTemplateFile.h"
#include "report/ui/DesignCanvas.h"
#include "report/ui/ReportDesigner.h"
#include "support/FakeMessageService.h"
#include "support/QStringPrinter.h"
#include "support/WindowDriver.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ReportDesignerTest : public ::testing::Test {
protected:
    // key() sends to the application's focus widget, so the designer must be the active window
    // before any test types.
    void SetUp() override { WindowDriver::activate(&designer); }

    template <typename T = QWidget>
    T* child(const char* name) {
        T* w = designer.findChild<T*>(name);
        // A missing widget is reported as a failure naming it.
        if (!w) ADD_FAILURE() << "no " << name;
        return w;
    }
    DesignCanvas* canvas() { return child<DesignCanvas>("designCanvas"); }
    const ReportText& object(const char* name) { return *designer.reportTemplate().findObject(name); }
    QRectF geometry(const char* name) {
        const ReportText& t = object(name);
        return QRectF(t.left, t.top, t.width, t.height);
    }
    // The centre of a box on the sheet, in the canvas's pixels.
    QPoint centreOf(TemplateEditor::Ref ref) { return canvas()->pixelRect(designer.editor().sheet().objectRect(ref.band, ref.object)).center(); }
    // Keys go wherever the focus is, so tests set the focus before calling this.
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(QApplication::focusWidget(), k, m); }

    // Members are built in the order declared: messages and rows exist before the designer, which
    // is given &rows.
    FakeMessageService messages;
    RowsSource rows{"R", {"NOM", "VILLE"}};
    ReportDesigner designer{SampleTemplate::build(), ReportSources{&rows}};
};

TEST_F(ReportDesignerTest, OpensInFrenchWithEveryInputNamedByItsCaption) {
    EXPECT_TRUE(designer.isModal());
    EXPECT_EQ(designer.windowTitle(), "Concepteur de rapport - Exemple");
    QHash<QString, QString> buddies;
    // Only labels with a buddy are mapped. A caption's & marks its mnemonic, so each shortcut is
    // checked with the widget it focuses.
    for (QLabel* l : designer.findChildren<QLabel*>())
        if (l->buddy()) buddies[l->text()] = l->buddy()->objectName();
    const QHash<QString, QString> expected{
        {"Zoo&m :", "cbZoom"},           {"&Zone :", "cbObject"},       {"Nom :", "edtName"},  {"Te&xte :", "mmoText"},
        {"Source de &données :", "cbSource"}, {"&Champ :", "cbField"},   {"&Police :", "cbFont"},
        {"&Taille :", "spnSize"},        {"Alignement ho&rizontal :", "cbHAlign"}, {"Alignement &vertical :", "cbVAlign"},
        {"Co&uleur de fond :", "cbFill"}, {"Gauc&he :", "spnLeft"},      {"Haut :", "spnTop"},
        {"Largeur :", "spnWidth"},       {"Hauteur :", "spnHeight"}};
    EXPECT_EQ(buddies, expected);
    QStringList captions;
    for (const char* name : {"btnAddText", "btnDeleteText", "btnUndo", "btnSave", "btnRestore", "btnClose", "btnInsertField"})
        captions << child<QPushButton>(name)->text();
    EXPECT_EQ(captions, (QStringList{"&Ajouter une zone", "&Supprimer la zone", "Annu&ler", "&Enregistrer", "Modèle d'origine",
                                     "&Fermer", "&Insérer le champ"}));
    // Nothing chosen yet: the box's controls wait, the sheet has the focus.
    EXPECT_FALSE(child("mmoText")->isEnabled());
    EXPECT_FALSE(child("edtName")->isEnabled());
    EXPECT_FALSE(child("btnDeleteText")->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), canvas());
    // The source R and its two fields, NOM and VILLE, are offered from the start.
    EXPECT_EQ(child<QComboBox>("cbSource")->currentText(), "R");
    EXPECT_EQ(child<QComboBox>("cbField")->count(), 2);
}

TEST_F(ReportDesignerTest, TheKeyboardChoosesMovesResizesDeletesAndUndoes) {
    // The box list is reached by Tab from the sheet, and chooses the box.
    key(Qt::Key_Tab);
    // Tab from the canvas must land on the box list.
    ASSERT_EQ(QApplication::focusWidget(), child("cbObject"));
    child<QComboBox>("cbObject")->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, so the test emits it as a user's choice would. Item
    // 1 is box 1 of band 0, Memo2.
    Q_EMIT child<QComboBox>("cbObject")->activated(1);
    EXPECT_EQ(designer.editor().selection(), (TemplateEditor::Ref{0, 1}));
    EXPECT_EQ(child<QPlainTextEdit>("mmoText")->toPlainText(), "Cadre et fond");
    key(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), canvas());
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QRectF after;
    } steps[] = {
        {Qt::Key_Right, Qt::NoModifier, QRectF(11, 12, 60, 8)},
        {Qt::Key_Down, Qt::NoModifier, QRectF(11, 13, 60, 8)},
        {Qt::Key_Left, Qt::ControlModifier, QRectF(10.9, 13, 60, 8)},
        {Qt::Key_Right, Qt::ShiftModifier, QRectF(10.9, 13, 61, 8)},
        {Qt::Key_Up, Qt::ShiftModifier, QRectF(10.9, 13, 61, 7)},
    };
    // Starting from 10, 12, 60 by 8: an arrow moves 1 mm, Ctrl with an arrow moves 0.1 mm, and
    // Shift with an arrow changes the size by 1 mm. So Right gives left 11, Down gives top 13,
    // Ctrl+Left gives 10.9, Shift+Right gives width 61, and Shift+Up gives height 7.
    for (const auto& s : steps) {
        key(s.key, s.mods);
        EXPECT_EQ(geometry("Memo2"), s.after) << QKeySequence(s.key | s.mods).toString().toStdString();
    }
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>("spnWidth")->value(), 61);
    // An edit marks the title with a star.
    EXPECT_EQ(designer.windowTitle(), "Concepteur de rapport - Exemple *");
    key(Qt::Key_Z, Qt::ControlModifier);   // the resizes, one step
    // The undo restores 60 by 8 but keeps the moves, which are earlier steps.
    EXPECT_EQ(geometry("Memo2"), QRectF(10.9, 13, 60, 8));
    key(Qt::Key_Delete);
    EXPECT_EQ(designer.reportTemplate().findObject("Memo2"), nullptr);
    key(Qt::Key_Insert);   // a new box, in the band of the box chosen last
    // Insert selects the new box at once, in band 0, where Memo2 was.
    EXPECT_EQ(designer.editor().selected()->name, "Memo6");
    EXPECT_EQ(designer.editor().selection().band, 0);
    key(Qt::Key_Z, Qt::ControlModifier);
    key(Qt::Key_Z, Qt::ControlModifier);
    // The first undo removes Memo6 and the second brings Memo2 back, deleted from where it stood.
    EXPECT_EQ(geometry("Memo2"), QRectF(10.9, 13, 60, 8));
    EXPECT_EQ(designer.reportTemplate().findObject("Memo6"), nullptr);
}

TEST_F(ReportDesignerTest, KeepsTheBoxesTheProgramLooksUpAndGoesBackToTheOriginal) {
    EXPECT_TRUE(child("btnRestore")->isHidden()) << "a template of no program: nothing to go back to";
    // The guard names Memo2 as a box the program fills by name, and gives a function building the
    // original template, which makes Restore appear.
    designer.setGuard(TemplateGuard({{"Memo2", "case encadrée"}}, [] { return SampleTemplate::build(); }));
    EXPECT_FALSE(child("btnRestore")->isHidden());
    auto* objects = child<QComboBox>("cbObject");
    auto choose = [&](int index) {
        objects->setCurrentIndex(index);
        Q_EMIT objects->activated(index);
    };
    const QString why = QString::fromUtf8(" (case encadrée) ne peut pas être %1 : le programme la retrouve par son nom "
                                          "pour la remplir à chaque impression.");
    const QString noDelete = QString::fromUtf8("La zone « Memo2 »") + why.arg(QString::fromUtf8("supprimée"));
    const QString noRename = QString::fromUtf8("La zone « Memo2 »") + why.arg(QString::fromUtf8("renommée"));

    // Delete from the sheet, the button, and a new name: each refused with its reason.
    choose(1);
    // Delete on the sheet, the Delete button, and a new name with Return each give one refusal, in
    // that order. The name field returns to Memo2 and the template is unchanged.
    canvas()->setFocus();
    key(Qt::Key_Delete);
    child<QPushButton>("btnDeleteText")->click();
    auto* name = child<QLineEdit>("edtName");
    EXPECT_EQ(name->text(), "Memo2");
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, "Cadre");
    key(Qt::Key_Return);
    EXPECT_EQ(messages.texts(), (QStringList{noDelete, noDelete, noRename}));
    EXPECT_EQ(name->text(), "Memo2");
    EXPECT_EQ(designer.reportTemplate(), SampleTemplate::build());

    // Any other box is renamed and deleted.
    messages.clear();
    // Item 2 is renamed and item 0, Memo1, is deleted: the guard holds only the box it names, and
    // the list shows the new name at once.
    choose(2);
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, "Arabe");
    key(Qt::Key_Return);
    EXPECT_TRUE(objects->itemText(2).startsWith("Arabe"));
    ASSERT_NE(designer.reportTemplate().findObject("Arabe"), nullptr);
    choose(0);
    child<QPushButton>("btnDeleteText")->click();
    EXPECT_EQ(designer.reportTemplate().findObject("Memo1"), nullptr);
    EXPECT_TRUE(messages.texts().isEmpty()) << qPrintable(messages.texts().join('|'));

    // "Modèle d'origine" asks, then brings the template back; No keeps the changes.
    const QString question = QString::fromUtf8("Revenir au modèle d'origine ? Les modifications faites à ce modèle depuis "
                                               "le démarrage du programme seront abandonnées.");
    // The first answer is No and keeps the edits. The second is Yes: it restores the 5 boxes and
    // drops the star. Restoring is itself a step that Ctrl+Z undoes.
    const ReportTemplate edited = designer.reportTemplate();
    messages.answerNext(false);
    child<QPushButton>("btnRestore")->click();
    EXPECT_EQ(designer.reportTemplate(), edited);
    messages.answerNext(true);
    child<QPushButton>("btnRestore")->click();
    EXPECT_EQ(messages.texts(), (QStringList{question, question}));
    EXPECT_EQ(designer.reportTemplate(), SampleTemplate::build());
    EXPECT_EQ(objects->count(), 5);
    EXPECT_EQ(designer.windowTitle(), "Concepteur de rapport - Exemple");
    canvas()->setFocus();
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(designer.reportTemplate(), edited);
}

TEST_F(ReportDesignerTest, TheMouseSelectsDragsAndResizes) {
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, centreOf({0, 1}));
    EXPECT_EQ(designer.editor().selection(), (TemplateEditor::Ref{0, 1}));
    EXPECT_EQ(child<QComboBox>("cbObject")->currentIndex(), 1);
    // Dragged 10 mm right and 5 mm down, in steps, as a hand does.
    const double px = 96 / 25.4;
    // px is the canvas scale as the test takes it: 96 pixels per 25.4 mm, about 3.78. The move
    // events carry the held left button, and the drag moves Memo2 from 10, 12 to 20, 17.
    const QPoint from = centreOf({0, 1});
    QTest::mousePress(canvas(), Qt::LeftButton, {}, from);
    for (int i = 1; i <= 4; ++i) {
        QMouseEvent move(QEvent::MouseMove, from + QPointF(10 * px * i / 4, 5 * px * i / 4), canvas()->mapToGlobal(from), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas(), &move);
    }
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, from + QPoint(qRound(10 * px), qRound(5 * px)));
    EXPECT_EQ(geometry("Memo2"), QRectF(20, 17, 60, 8));
    // The right edge dragged 20 mm further.
    const QRect box = canvas()->pixelRect(designer.editor().sheet().objectRect(0, 1));
    // Pressing on the right edge resizes instead of moving. The 0.3 mm allowance covers the
    // rounding of pixels.
    const QPoint edge(box.right(), box.center().y());
    QTest::mousePress(canvas(), Qt::LeftButton, {}, edge);
    QMouseEvent move(QEvent::MouseMove, edge + QPointF(20 * px, 0), canvas()->mapToGlobal(edge), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas(), &move);
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, edge + QPoint(qRound(20 * px), 0));
    EXPECT_NEAR(object("Memo2").width, 80, 0.3);
    // A drag is one step of undo.
    QTest::mouseClick(child<QPushButton>("btnUndo"), Qt::LeftButton);
    // Undo reverts only the resize, so each drag is its own step.
    EXPECT_EQ(geometry("Memo2"), QRectF(20, 17, 60, 8));
    // A click on an empty part of the title band chooses where the next box goes.
    const QPointF empty = canvas()->toPixels(QPointF(95, 35));
    // A click where no box is clears the selection and sets the point where Add puts the next box.
    // The box is checked within half a millimetre.
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, empty.toPoint());
    EXPECT_FALSE(designer.editor().selected());
    QTest::mouseClick(child<QPushButton>("btnAddText"), Qt::LeftButton);
    ASSERT_TRUE(designer.editor().selected());
    EXPECT_EQ(designer.editor().selection().band, 0);
    EXPECT_NEAR(designer.editor().selected()->left, 85, 0.5);
    EXPECT_NEAR(designer.editor().selected()->top, 25, 0.5);
}

TEST_F(ReportDesignerTest, ThePanelSetsTheTextFieldsAndTheLook) {
    designer.editor().select({1, 0});
    // Selecting through the editor does not reach the panel, so the canvas signal is emitted by
    // hand. Band 1, box 0 is Memo4.
    Q_EMIT canvas()->selectionChanged();
    auto* text = child<QPlainTextEdit>("mmoText");
    ASSERT_TRUE(text->isEnabled());
    text->setFocus();
    text->selectAll();
    WindowDriver::typeKeys(text, QStringLiteral("Nom : ["));
    // Half typed: the box keeps its last good text and the status says why.
    EXPECT_EQ(object("Memo4").text, "Nom : ");
    // Each keystroke is applied while the text is valid, so "Nom : " was kept before the open
    // bracket was refused.
    EXPECT_TRUE(child<QLabel>("lblStatus")->text().startsWith("Texte non appliqué : ")) << child<QLabel>("lblStatus")->text().toStdString();
    QTest::keyClick(text, Qt::Key_Backspace);
    child<QComboBox>("cbField")->setCurrentIndex(1);
    QTest::mouseClick(child<QPushButton>("btnInsertField"), Qt::LeftButton);
    // With the bracket removed, the chosen field VILLE is inserted in quotes, and the focus goes
    // back to the text.
    EXPECT_EQ(object("Memo4").text, "Nom : [R.\"VILLE\"]");
    EXPECT_EQ(QApplication::focusWidget(), text);
    key(Qt::Key_Tab);   // Tab leaves the text box
    // Tab moves the focus on instead of typing a tab into the text.
    EXPECT_NE(QApplication::focusWidget(), text);

    child<QComboBox>("cbFont")->setCurrentText("Noto Naskh Arabic");
    // setCurrentText does not emit activated, hence the emit by hand.
    Q_EMIT child<QComboBox>("cbFont")->activated(3);
    child<QDoubleSpinBox>("spnSize")->setValue(14);
    child<QCheckBox>("chkBold")->setChecked(true);
    child<QComboBox>("cbHAlign")->setCurrentIndex(2);
    child<QComboBox>("cbVAlign")->setCurrentIndex(1);
    child<QCheckBox>("chkRightToLeft")->setChecked(true);
    child<QCheckBox>("chkFrame")->setChecked(false);
    child<QComboBox>("cbFill")->setCurrentIndex(child<QComboBox>("cbFill")->findText("Jaune pâle"));
    child<QDoubleSpinBox>("spnLeft")->setValue(2.5);
    child<QDoubleSpinBox>("spnHeight")->setValue(12);
    const ReportText& t = object("Memo4");
    EXPECT_EQ(t.font.family, "Noto Naskh Arabic");
    EXPECT_DOUBLE_EQ(t.font.pointSize, 14);
    EXPECT_TRUE(t.font.bold);
    EXPECT_EQ(t.hAlign, ReportText::HAlign::Right);
    EXPECT_EQ(t.vAlign, ReportText::VAlign::Center);
    EXPECT_TRUE(t.rightToLeft);
    EXPECT_FALSE(t.frame);
    EXPECT_EQ(t.fill, QColor(255, 255, 200));
    // Only left and height were set: top 0 and width 90 are Memo4's own values.
    EXPECT_EQ(QRectF(t.left, t.top, t.width, t.height), QRectF(2.5, 0, 90, 12));
    // Another box chosen: the panel shows it.
    designer.editor().select({0, 2});
    // The panel now shows box 2 of band 0: right to left, not bold, no fill and an Arabic caption.
    Q_EMIT canvas()->selectionChanged();
    EXPECT_TRUE(child<QCheckBox>("chkRightToLeft")->isChecked());
    EXPECT_FALSE(child<QCheckBox>("chkBold")->isChecked());
    EXPECT_EQ(child<QComboBox>("cbFill")->currentText(), "Aucun");
    EXPECT_EQ(text->toPlainText(), QStringLiteral("الاســــــم واللقــــــب"));
}

TEST_F(ReportDesignerTest, SavesToItsFileOrAsksWhere) {
    QTemporaryDir dir;
    designer.editor().select({0, 0});
    designer.editor().setText("Liste des missions");
    messages.fileNext(dir.filePath("liste"));   // the extension is added
    key(Qt::Key_S, Qt::ControlModifier);
    // With no file yet, Ctrl+S asks for a path through the queued answer and adds the .fr3
    // extension. The title then shows the file name.
    EXPECT_EQ(messages.fileDialogTitles(), QStringList{"Enregistrer le modèle"});
    EXPECT_EQ(ReportTemplateFile::load(dir.filePath("liste.fr3")), designer.reportTemplate());
    EXPECT_EQ(designer.filePath(), dir.filePath("liste.fr3"));
    EXPECT_EQ(designer.windowTitle(), "Concepteur de rapport - liste.fr3");
    // Its file known, the next save asks nothing.
    designer.editor().setBold(false);
    // With its path known, the button saves without a dialog, so the count of dialogs stays at 1.
    QTest::mouseClick(child<QPushButton>("btnSave"), Qt::LeftButton);
    EXPECT_FALSE(ReportTemplateFile::load(dir.filePath("liste.fr3")).findObject("Memo1")->font.bold);
    EXPECT_EQ(messages.fileDialogTitles().size(), 1);
    // A file that cannot be written is said.
    designer.setFilePath(dir.filePath("absent/liste.fr3"));
    // Saving into a missing folder gives one message starting "Erreur: " instead of a dialog.
    QTest::mouseClick(child<QPushButton>("btnSave"), Qt::LeftButton);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].startsWith("Erreur: "));
}

// A picture of the designer on the sample template when TOLVE_SCREENSHOT_DIR names a folder.
TEST(ReportDesignerScreenshot, TheSampleTemplate) {
    // Runs only when the variable names a folder, otherwise it is skipped.
    const QString folder = qEnvironmentVariable("TOLVE_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "set TOLVE_SCREENSHOT_DIR to write the picture";
    ASSERT_TRUE(QDir().mkpath(folder));
    RowsSource rows{"R", {"NOM", "VILLE"}};
    ReportDesigner designer(SampleTemplate::build(), ReportSources{&rows});
    designer.resize(1280, 820);
    designer.editor().select({1, 1});
    // The signal fills the panel for box 1 of band 1 before the picture is taken.
    Q_EMIT designer.findChild<DesignCanvas*>("designCanvas")->selectionChanged();
    designer.show();
    // The window must be exposed and have had 50 ms to paint before grab.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&designer));
    QTest::qWait(50);
    ASSERT_TRUE(designer.grab().save(QDir(folder).filePath("report-designer.png")));
}

} // namespace
