// Every editor window wears the shared banner and bottom bar with its own texts.
#include "absences/ui/UABS.h"
#include "employees/ui/USLALRIE.h"
#include "holidays/ui/UJoursFeries.h"
#include "reference/ui/UCF.h"
#include "reference/ui/UContrat.h"
#include "reference/ui/UFONCTION.h"
#include "reference/ui/UN_ABS.h"
#include "support/FakeMessageService.h"
#include "support/TestDatabase.h"
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Captions without function keys, used by the three code-table editors.
const QStringList kPlainButtons{"Ajouter", "Modifier", "Supprimer", "Sauvegarder", "Annuler", "Rafraichir", "Fermer"};
// Captions showing F9 to F12 on the first four buttons.
const QStringList kKeyedButtons{"Ajouter (F11)", "Modifier (F10)", "Supprimer (F9)", "Sauvegarder (F12)",
                                "Annuler",       "Rafraichir",     "Fermer"};
// Like the keyed set, but with Sauvegarder shown plain, as the employee register has it.
const QStringList kRegisterButtons{"Ajouter (F11)", "Modifier (F10)", "Supprimer (F9)", "Sauvegarder",
                                   "Annuler",       "Rafraichir",     "Fermer"};
// Object names in bar order, index for index with each caption list.
const char* const kButtonNames[] = {"btnAdd", "btnEdit", "btnDelete", "btnSave", "btnCancel", "btnRefresh", "btnClose"};

struct WindowCase {
    const char* window;
    std::function<std::unique_ptr<QWidget>()> open;
    QString banner;
    QStringList captions;
    int barHeight;   // 0: the bar takes the height of its buttons
};

template <class Window>
std::function<std::unique_ptr<QWidget>()> opener() {
    return [] { return std::make_unique<Window>(); };
}

} // namespace

TEST(EditorWindowsChrome, BannerAndButtonBarCarryEachWindowsOwnTexts) {
    TestDatabase db(TestDatabase::Demo);
    db.openDataModule();
    FakeMessageService messages;
    // Only the absence editor fixes its bar at 45 pixels; the others let the bar size to its
    // buttons.
    const WindowCase cases[] = {
        {"TFormABS", opener<TFormABS>(), "Gestion des Absences ", kKeyedButtons, 45},
        {"TFormSLARIE", opener<TFormSLARIE>(), "Gestion des Salariés", kRegisterButtons, 0},
        {"TFormFONCTION", opener<TFormFONCTION>(), "Gestion des Fonctions", kPlainButtons, 0},
        {"TFormcentredefrais", opener<TFormcentredefrais>(), "Gestion des Centres de Frais", kPlainButtons, 0},
        {"TFormTypesContrats", opener<TFormTypesContrats>(), "Gestion des Types de Contrats", kPlainButtons, 0},
        {"TFormNATURE_ABS", opener<TFormNATURE_ABS>(), "Gestion des Natures d'Absence", kKeyedButtons, 0},
        {"TFormJoursFeries", opener<TFormJoursFeries>(), QString::fromUtf8("Jours fériés"), kKeyedButtons, 0},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.window);
        const std::unique_ptr<QWidget> window = c.open();
        const auto* banner = window->findChild<QLabel*>("pnlTitle");
        ASSERT_TRUE(banner);
        EXPECT_EQ(banner->text(), c.banner);
        // Every banner is capped at the shared height of 50 pixels.
        EXPECT_EQ(banner->maximumHeight(), 50);
        const auto* bar = window->findChild<QWidget*>("pnlButtons");
        ASSERT_TRUE(bar);
        if (c.barHeight) {
            EXPECT_EQ(bar->minimumHeight(), c.barHeight);
            EXPECT_EQ(bar->maximumHeight(), c.barHeight);
        } else {
            // A bar without a fixed height keeps Qt's largest maximum height.
            EXPECT_EQ(bar->maximumHeight(), QWIDGETSIZE_MAX);
        }
        for (int i = 0; i < 7; ++i) {
            // Each button is looked up by name inside the bar, so a caption in the wrong slot
            // shows up as a text mismatch.
            const auto* button = bar->findChild<QPushButton*>(kButtonNames[i]);
            ASSERT_TRUE(button) << kButtonNames[i];
            EXPECT_EQ(button->text(), c.captions[i]);
        }
    }
}
