/*
 * Checks the shared editor chrome. EditorChrome makes the blue title banner, the search strip and
 * the captions, red when a field is required. EditorButtonBar makes the seven-button bottom bar
 * and presses its buttons for F9 to F12. handleEnterAndEscape decides which Enter and Escape
 * presses an editor uses. BarWindow stands in for an editor: it creates the buttons first, then
 * builds the bar, which the tests expect to hold them as children.
 */
#include "widgets/EditorChrome.h"
#include <QBoxLayout>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A window with the bottom bar, as the editors inherit it.
class BarWindow : public QDialog, public EditorButtonBar {
public:
    // The default captions give the plain texts; the bar test passes texts for add and save to
    // check that only those two change.
    explicit BarWindow(const EditorButtonCaptions& captions = {}) {
        createButtons(this, captions);
        auto* root = new QVBoxLayout(this);
        root->addWidget(buildButtonBar(this, QMargins(8, 6, 8, 6)));
    }
};

// The event starts out ignored, so the returned flag can be compared with whether the handler
// accepted the event.
bool sendKey(QWidget* window, Qt::Key key, EditorChrome::EnterClicks clicks) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    event.ignore();
    const bool used = EditorChrome::handleEnterAndEscape(window, &event, clicks);
    EXPECT_EQ(used, event.isAccepted());
    return used;
}

} // namespace

TEST(EditorChrome, BannerIsWhiteBoldTextOnBlue) {
    QWidget window;
    // The trailing space must survive, as the absence editor's banner text carries one.
    QLabel* banner = EditorChrome::makeBanner(&window, QStringLiteral("Gestion des Absences "));
    EXPECT_EQ(banner->objectName(), QStringLiteral("pnlTitle"));
    EXPECT_EQ(banner->parentWidget(), &window);
    EXPECT_EQ(banner->text(), QStringLiteral("Gestion des Absences "));
    EXPECT_EQ(banner->minimumHeight(), 50);
    EXPECT_EQ(banner->maximumHeight(), 50);
    EXPECT_EQ(banner->alignment(), Qt::AlignCenter);
    EXPECT_TRUE(banner->autoFillBackground());
    EXPECT_EQ(banner->palette().color(QPalette::Window), QColor(0, 128, 255));
    EXPECT_EQ(banner->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_TRUE(banner->font().bold());
}

TEST(EditorChrome, SearchStripPutsTheCaptionBoxAndTheControlsBesideInOrder) {
    QWidget window;
    // The hint given to makeEdit must become both the placeholder and the tooltip.
    QLineEdit* search = EditorChrome::makeEdit(&window, "edtSearch", QStringLiteral("Code, Libellé..."));
    auto* beside = new QRadioButton(QStringLiteral("Tous"), &window);
    const EditorChrome::SearchStrip strip = EditorChrome::makeSearchStrip(&window, search, {beside});
    EXPECT_EQ(strip.panel->objectName(), QStringLiteral("pnlSearch"));
    EXPECT_EQ(strip.caption->objectName(), QStringLiteral("lblSearch"));
    EXPECT_EQ(strip.caption->text(), QStringLiteral("Rechercher :"));
    EXPECT_EQ(strip.caption->buddy(), search);
    EXPECT_EQ(search->placeholderText(), QStringLiteral("Code, Libellé..."));
    EXPECT_EQ(search->toolTip(), QStringLiteral("Code, Libellé..."));
    EXPECT_EQ(search->maximumWidth(), 300);
    // The gap at index 2 is not a widget, so only slots 0, 1 and 3 are compared with widgets.
    ASSERT_EQ(strip.row->count(), 5);   // caption, box, gap, control, stretch
    EXPECT_EQ(strip.row->itemAt(0)->widget(), strip.caption);
    EXPECT_EQ(strip.row->itemAt(1)->widget(), search);
    EXPECT_EQ(strip.row->itemAt(3)->widget(), beside);
    // The controls placed beside the box are moved into the strip's panel.
    EXPECT_EQ(beside->parentWidget(), strip.panel);
}

TEST(EditorChrome, CaptionIsNamedAfterItsControlAndRedWhenRequired) {
    QWidget window;
    const struct {
        const char* control;
        const char* label;
    } cases[] = {{"edtCode", "lblCode"},
                 {"cbUnite", "lblUnite"},
                 {"dtpDateNaiss", "lblDateNaiss"},
                 {"BtnContrat", "lblBtnContrat"}};
    for (const auto& c : cases) {
        QLineEdit* control = EditorChrome::makeEdit(&window, c.control);
        QLabel* plain = EditorChrome::captionFor(control, QStringLiteral("CODE :"));
        EXPECT_EQ(plain->objectName(), QLatin1String(c.label)) << c.control;
        EXPECT_EQ(plain->buddy(), control);
        EXPECT_NE(plain->palette().color(QPalette::WindowText), QColor(Qt::red));
        QLabel* red = EditorChrome::captionFor(control, QStringLiteral("CODE :"), true);
        EXPECT_EQ(red->palette().color(QPalette::WindowText), QColor(Qt::red));
    }
}

TEST(EditorButtonBar, SevenNamedButtonsWithTheirCaptionsAndFermerAtTheRightEnd) {
    // The designated initializers set only add and save; the other five buttons keep their default
    // captions.
    BarWindow window({.add = QStringLiteral("Ajouter (F11)"), .save = QStringLiteral("Sauvegarder (F12)")});
    const std::pair<const char*, const char*> expected[] = {
        {"btnAdd", "Ajouter (F11)"},          {"btnEdit", "Modifier"},  {"btnDelete", "Supprimer"},
        {"btnSave", "Sauvegarder (F12)"},     {"btnCancel", "Annuler"}, {"btnRefresh", "Rafraichir"},
        {"btnClose", "Fermer"}};
    QWidget* bar = window.findChild<QWidget*>(QStringLiteral("pnlButtons"));
    ASSERT_TRUE(bar);
    auto* row = qobject_cast<QHBoxLayout*>(bar->layout());
    ASSERT_TRUE(row);
    // Eight items: the first six buttons, a stretch, then Fermer.
    ASSERT_EQ(row->count(), 8);
    const QList<QPushButton*> buttons = window.buttons();
    ASSERT_EQ(buttons.size(), 7);
    for (int i = 0; i < 7; ++i) {
        // Buttons 0 to 5 sit in slots 0 to 5, the stretch takes slot 6, and button 6, Fermer, sits
        // in slot 7.
        const int slot = i < 6 ? i : 7;   // the stretch stands before Fermer
        EXPECT_EQ(row->itemAt(slot)->widget(), buttons[i]);
        EXPECT_EQ(buttons[i]->objectName(), QLatin1String(expected[i].first));
        EXPECT_EQ(buttons[i]->text(), QString::fromUtf8(expected[i].second));
        // No button is auto-default, so none becomes the dialog's default button when it takes
        // focus.
        EXPECT_FALSE(buttons[i]->autoDefault()) << expected[i].first;
        EXPECT_EQ(buttons[i]->parentWidget(), bar);
    }
    EXPECT_TRUE(row->itemAt(6)->spacerItem());
    EXPECT_EQ(row->contentsMargins(), QMargins(8, 6, 8, 6));
}

TEST(EditorButtonBar, FunctionKeysPressTheirButtonsOnlyWhenEnabled) {
    BarWindow window;
    // These pairs match the keyed captions Supprimer (F9), Modifier (F10), Ajouter (F11) and
    // Sauvegarder (F12).
    const std::pair<Qt::Key, QPushButton*> keys[] = {{Qt::Key_F9, window.btnDelete},
                                                      {Qt::Key_F10, window.btnEdit},
                                                      {Qt::Key_F11, window.btnAdd},
                                                      {Qt::Key_F12, window.btnSave}};
    for (const auto& [key, button] : keys) {
        QSignalSpy clicks(button, &QPushButton::clicked);
        EXPECT_TRUE(window.pressFunctionKey(key));
        EXPECT_EQ(clicks.count(), 1) << button->objectName().toStdString();
        button->setEnabled(false);
        EXPECT_TRUE(window.pressFunctionKey(key));   // the key is used all the same
        EXPECT_EQ(clicks.count(), 1) << button->objectName().toStdString();
    }
    // Keys outside F9 to F12 are left to the window.
    for (Qt::Key other : {Qt::Key_F8, Qt::Key_Return, Qt::Key_A}) EXPECT_FALSE(window.pressFunctionKey(other));
}

// PushButtonsOnly lets Return click a focused push button but not a radio button, while AnyButton
// clicks either; a disabled button stays unclicked even though the key is used.
TEST(EditorChrome, EnterClicksTheFocusedButtonAndEscapeIsSwallowed) {
    BarWindow window;
    auto* radio = new QRadioButton(QStringLiteral("Tous"), &window);
    window.layout()->addWidget(radio);
    // The window must be active so that the focus set below is the application's focus.
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy saves(window.btnSave, &QPushButton::clicked);

    window.btnSave->setFocus();
    EXPECT_TRUE(sendKey(&window, Qt::Key_Return, EditorChrome::EnterClicks::PushButtonsOnly));
    EXPECT_TRUE(sendKey(&window, Qt::Key_Enter, EditorChrome::EnterClicks::AnyButton));
    EXPECT_EQ(saves.count(), 2);
    window.btnSave->setEnabled(false);
    window.btnSave->setFocus();
    EXPECT_TRUE(sendKey(&window, Qt::Key_Return, EditorChrome::EnterClicks::AnyButton));
    EXPECT_EQ(saves.count(), 2);

    radio->setFocus();
    EXPECT_TRUE(sendKey(&window, Qt::Key_Return, EditorChrome::EnterClicks::PushButtonsOnly));
    EXPECT_FALSE(radio->isChecked());
    EXPECT_TRUE(sendKey(&window, Qt::Key_Return, EditorChrome::EnterClicks::AnyButton));
    EXPECT_TRUE(radio->isChecked());

    // Escape is consumed, while F1 is left to the window.
    EXPECT_TRUE(sendKey(&window, Qt::Key_Escape, EditorChrome::EnterClicks::AnyButton));
    EXPECT_FALSE(sendKey(&window, Qt::Key_F1, EditorChrome::EnterClicks::AnyButton));
}
