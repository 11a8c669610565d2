// Qt's own texts (message box buttons, file dialogs, the edit menu of text boxes) are
// French, and Qt adds nothing to the windows' captions.
#include "app/TolveApplication.h"
#include "support/QStringPrinter.h"
#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Lists the visible texts of a menu's entries, skipping separators. The & mnemonic markers are
// removed and any shortcut after a tab is cut off.
QStringList actionTexts(QMenu& menu) {
    QStringList texts;
    for (QAction* a : menu.actions())
        if (!a->isSeparator()) texts << a->text().remove(u'&').section(u'\t', 0, 0);
    return texts;
}

TEST(FrenchTexts, AConfirmationAnswersOuiOrNon) {
    // installFrench reports whether Qt's French translations could be loaded; without them every
    // check below would fail, so the test stops here.
    ASSERT_TRUE(TolveApplication::installFrench()) << "Qt's French translations (qt6-translations-l10n) are missing";
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirmation"), QStringLiteral("Supprimer ?"),
                    QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(u'&'), "Oui");
    EXPECT_EQ(box.button(QMessageBox::No)->text().remove(u'&'), "Non");
    // OK stays OK in French.
    QMessageBox ok(QMessageBox::NoIcon, QStringLiteral("TOLVE"), QStringLiteral("Fait"), QMessageBox::Ok);
    EXPECT_EQ(ok.button(QMessageBox::Ok)->text().remove(u'&'), "OK");
    // Installing French also makes French the default locale.
    EXPECT_EQ(QLocale().language(), QLocale::French);
}

TEST(FrenchTexts, TheEditMenuOfATextBoxIsFrench) {
    ASSERT_TRUE(TolveApplication::installFrench());
    QLineEdit box;
    box.setText(QStringLiteral("texte"));
    // The caller owns the menu that createStandardContextMenu returns; the unique_ptr deletes it
    // at the end of the test.
    const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    const QStringList texts = actionTexts(*menu);
    EXPECT_TRUE(texts.contains("Annuler")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("Coller")) << texts.join(" | ").toStdString();
    // No English entry may remain beside the French ones.
    EXPECT_FALSE(texts.contains("Undo") || texts.contains("Paste")) << texts.join(" | ").toStdString();
}

TEST(FrenchTexts, TheFileDialogIsFrench) {
    ASSERT_TRUE(TolveApplication::installFrench());
    QFileDialog dialog(nullptr, QStringLiteral("Enregistrer la sauvegarde"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);   // the dialog Qt draws itself, as on a plain desktop
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // These object names belong to the widgets of the dialog Qt draws itself, which is used only
    // because native dialogs are turned off.
    const auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    const auto* fileName = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
    const auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_TRUE(lookIn && fileName && buttons);
    EXPECT_EQ(QString(lookIn->text()).remove(u'&'), "Voir dans :");
    EXPECT_TRUE(fileName->text().remove(u'&').startsWith("Nom de fichier")) << qPrintable(fileName->text());
    EXPECT_EQ(buttons->button(QDialogButtonBox::Save)->text().remove(u'&'), "Enregistrer");
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text().remove(u'&'), "Annuler");
}

TEST(WindowCaptions, QtAddsNoApplicationNameToThem) {
    TolveApplication::applyLookAndFeel();
    // Qt appends a display name to every title only when one was set; unset, it follows the
    // application name, which message boxes use as their title.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "TOLVE");
    // Changing the application name changes the display name, which shows that no display name was
    // set.
    QCoreApplication::setApplicationName(QStringLiteral("autre"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "autre");
    // applyLookAndFeel puts the application name back to TOLVE, and the display name follows.
    TolveApplication::applyLookAndFeel();
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "TOLVE");
}

} // namespace
