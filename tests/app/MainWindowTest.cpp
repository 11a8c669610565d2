/*
 * Tests TForm5, the main window: its fixed layout, captions and geometry, the menu bar's items and
 * submenus, and opening each bar entry by Alt and a letter. It also checks what each menu item and
 * quick button leads to. Fake message and window services record every question, message, file
 * dialog title and window shown, and they supply the answers, so nothing waits on a user. Other
 * tests cover the French clock label, the quit, help and about messages, and how the configuration
 * window made at start is shown once and then replaced by new instances.
 */
#include "app/MENU.h"
#include "core/ui/UConfig.h"
#include "data/Clock.h"
#include "dm/DM.h"
#include "support/FakeMessageService.h"
#include "support/FakeWindowService.h"
#include "support/TestDatabase.h"
#include "support/ScopedOverrides.h"
#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Returns a placeholder naming the label when none is found, so a missing label fails the
// comparison with a readable value.
QString text(QWidget& w, const char* name) {
    auto* l = w.findChild<QLabel*>(QString::fromLatin1(name));
    return l ? l->text() : QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
}

// The order is total, men, women, men's share, women's share.
QStringList dashboard(QWidget& w) {
    return {text(w, "Lbl_Total_Value"), text(w, "Lbl_Hommes_Value"), text(w, "Lbl_Femmes_Value"), text(w, "Lbl_Pct_H"),
            text(w, "Lbl_Pct_F")};
}

TEST(MainWindowLayout, CaptionsBannerAndDashboard) {
    TForm5 w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("TOLVE - Systeme de Gestion des Ressources Humaines"));
    EXPECT_EQ(w.centralWidget()->size(), QSize(1010, 584));
    // Equal minimum and maximum sizes fix the window at one size.
    EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "the window cannot be resized";
    EXPECT_EQ(text(w, "Label_Title"), QStringLiteral("TOLVE - Gestion des Ressources Humaines"));
    EXPECT_EQ(text(w, "Label_Date"), QStringLiteral("Date: 12/01/2026"));
    EXPECT_EQ(text(w, "Label_Effectif"), QStringLiteral("Effectif total sans STC/900"));
    // A window that has loaded nothing shows zeros and 0 % shares.
    EXPECT_EQ(dashboard(w), (QStringList{"0", "0", "0", "0 %", "0 %"}));
    EXPECT_EQ(w.findChild<QWidget*>(QStringLiteral("Panel_Top"))->height(), 57);
    EXPECT_EQ(w.findChild<QWidget*>(QStringLiteral("Panel_Bottom"))->height(), 25);

    auto* pages = w.findChild<QTabWidget*>(QStringLiteral("PageControl_Main"));
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->count(), 1);
    EXPECT_EQ(pages->tabText(0), QStringLiteral("Dashboard"));

    // Titles keep their leading and trailing spaces; fromUtf8 reads the accented é correctly.
    const std::pair<const char*, const char*> groups[] = {{"GroupBox_Stats", " Statistiques Générales "},
                                                          {"GroupBox_Activites", " Dernieres Activites "},
                                                          {"GroupBox_Actions", " Actions Rapides "}};
    for (const auto& [name, title] : groups) {
        auto* g = w.findChild<QGroupBox*>(QString::fromLatin1(name));
        ASSERT_NE(g, nullptr) << name;
        EXPECT_EQ(g->title(), QString::fromUtf8(title));
    }
    // The activity group exists but starts hidden. Its memo is read-only, so the user cannot type
    // into it.
    EXPECT_TRUE(w.findChild<QGroupBox*>(QStringLiteral("GroupBox_Activites"))->isHidden());
    EXPECT_TRUE(w.findChild<QPlainTextEdit*>(QStringLiteral("Memo_Activites"))->isReadOnly());

    struct Button {
        const char* name;
        const char* caption;
        int left;
    };
    // The buttons sit 160 pixels apart, each 140 wide and 50 high at y 30, giving left edges of
    // 20, 180, 340, 500 and 660.
    const Button buttons[] = {{"Btn_Export", "Export PC Paie", 20},         {"Btn_Etat", "Etat Mensuel", 180},
                              {"Btn_NouvelleAbsence", "Nouvelle Absence", 340}, {"Btn_NouveauSalarie", "Nouveau Salarie", 500},
                              {"Btn_Config", "Configuration", 660}};
    for (const Button& b : buttons) {
        auto* button = w.findChild<QPushButton*>(QString::fromLatin1(b.name));
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), QString::fromLatin1(b.caption));
        EXPECT_EQ(button->geometry(), QRect(b.left, 30, 140, 50)) << b.name;
    }
    EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("Btn_Refresh"))->text(), QStringLiteral("Actualiser"));

    auto* timer = w.findChild<QTimer*>(QStringLiteral("Timer_Clock"));
    ASSERT_NE(timer, nullptr);
    // The clock timer runs from construction, ticking every second, without the window being
    // shown.
    EXPECT_EQ(timer->interval(), 1000);
    EXPECT_TRUE(timer->isActive());
}

TEST(MainWindowLayout, MenuHoldsEveryItemUnderItsEntry) {
    TForm5 w;
    QStringList top;
    // The & mnemonic markers are removed; the personnel entry's title ends with a space.
    for (QAction* a : w.menuBar()->actions()) top << a->text().remove(u'&');
    EXPECT_EQ(top, (QStringList{"Fichier", "Gestion du Personnel ", "Absences", "Missions", "Rapports / Export", "Outils", "Aide"}));

    struct Item {
        const char* name;
        const char* caption;
        const char* menu;
    };
    const Item items[] = {
        {"Menu_Quitter", "Quitter", "Fichier"},
        {"Menu_Salaries", "Salaries", "Gestion du Personnel "},
        {"Menu_CentresFrais", "Centres de Frais", "Gestion du Personnel "},
        {"Menu_Fonctions", "Fonctions", "Gestion du Personnel "},
        {"Menu_Absences", "Absences", "Absences"},
        {"Menu_NaturesAbs", "Natures d'Absence", "Absences"},
        {"Menu_JoursFeries", "Jours fériés", "Absences"},
        {"Menu_Missions", "Missions", "Missions"},
        {"Menu_VersPCPaie", "Vers PC Paie", "Export"},
        {"Menu_EtatMensuel", "Etat Mensuel", "Rapports"},
        {"Menu_Backup", "Sauvegarde Base", "Outils"},
        {"Menu_Restore", "Restaurer Base", "Outils"},
        {"Configuration1", "Configuration", "Outils"},
        {"Menu_Conges", "Congés annuels", "Outils"},
        {"Menu_Importer", "Importer…", "Outils"},
        {"Menu_Journal", "Journal des modifications", "Outils"},
        {"Menu_About", "A propos", "Aide"},
        {"Menu_AideUtil", "Aide", "Aide"},
    };
    // Vers PC Paie and Etat Mensuel sit in the submenus Export and Rapports, which are the two
    // entries of the Rapports / Export menu.
    for (const Item& i : items) {
        auto* a = w.findChild<QAction*>(QString::fromLatin1(i.name));
        ASSERT_NE(a, nullptr) << i.name;
        EXPECT_EQ(a->text(), QString::fromUtf8(i.caption)) << i.name;
        // An action's first associated object is the menu that holds it, so an action never added
        // to a menu fails here.
        ASSERT_FALSE(a->associatedObjects().isEmpty());
        auto* menu = qobject_cast<QMenu*>(a->associatedObjects().first());
        ASSERT_NE(menu, nullptr) << i.name;
        EXPECT_EQ(menu->title().remove(u'&'), QString::fromLatin1(i.menu)) << i.name;
    }
    auto* outils = w.findChild<QMenu*>(QStringLiteral("Outils1"));
    // Outils holds six items and one separator. The separator is third, Importer is fifth and
    // Journal is last.
    ASSERT_EQ(outils->actions().size(), 7);
    EXPECT_TRUE(outils->actions().at(2)->isSeparator());
    EXPECT_EQ(outils->actions().at(4)->objectName(), QStringLiteral("Menu_Importer"));   // after the items it had
    EXPECT_EQ(outils->actions().at(6)->objectName(), QStringLiteral("Menu_Journal"));
    auto* rapports = w.findChild<QMenu*>(QStringLiteral("RapportsExport1"));
    ASSERT_EQ(rapports->actions().size(), 2);
    EXPECT_EQ(rapports->actions().at(0)->text(), QStringLiteral("Export"));
    EXPECT_EQ(rapports->actions().at(1)->text(), QStringLiteral("Rapports"));
}

// A clerk at the keyboard opens every entry of the bar by Alt and a letter of its own.
TEST(MainWindowLayout, EachEntryOfTheBarOpensByAltAndItsLetter) {
    TForm5 w;
    w.show();
    QApplication::setActiveWindow(&w);
    // Key events reach the menu bar only once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Each entry has its own letter: Absences uses B and Aide uses A.
    const std::pair<Qt::Key, const char*> entries[] = {
        {Qt::Key_F, "Fichier1"}, {Qt::Key_G, "GestionduPersonnel1"}, {Qt::Key_B, "Absences1"}, {Qt::Key_M, "Missions1"},
        {Qt::Key_R, "RapportsExport1"}, {Qt::Key_O, "Outils1"}, {Qt::Key_A, "Aide1"},
    };
    for (const auto& [key, menu] : entries) {
        QTest::keyClick(&w, key, Qt::AltModifier);
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr) << menu;
        EXPECT_EQ(popup->objectName(), QString::fromLatin1(menu));
        // The first Escape closes the popup. The second goes to any popup still open, or else to
        // the window, so the bar is left before the next letter.
        QTest::keyClick(popup, Qt::Key_Escape);
        QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : &w, Qt::Key_Escape);
    }
}

// What the user meets after choosing an item or pressing a quick button: the window that
// opens, or the first question, file dialog or message.
TEST(MainWindowLayout, EveryItemAndQuickButtonDoesWhatItSays) {
    FakeMessageService messages;
    FakeWindowService windows;
    TestDatabase db;
    db.openDataModule();
    TForm5 w;
    w.show();
    struct Effect {
        const char* trigger;   // an action or a button
        const char* opens;     // the window shown, or nullptr
        const char* firstText; // else the first question, dialog title or message
    };
    // Items that open a window name its class. The rest name the first text the user meets: the
    // quit question, a file dialog title or an information message.
    const Effect effects[] = {
        {"Menu_Quitter", nullptr, "Voulez-vous vraiment quitter l application?"},
        {"Menu_Salaries", "TFormSLARIE", nullptr},
        {"Menu_CentresFrais", "TFormcentredefrais", nullptr},
        {"Menu_Fonctions", "TFormFONCTION", nullptr},
        {"Menu_Absences", "TFormABS", nullptr},
        {"Menu_NaturesAbs", "TFormNATURE_ABS", nullptr},
        {"Menu_JoursFeries", "TFormJoursFeries", nullptr},
        {"Menu_VersPCPaie", "TFormSaisieMAPmulti", nullptr},
        {"Menu_EtatMensuel", "TFormSaisieMAP", nullptr},
        {"Menu_Backup", nullptr, "Enregistrer sous"},
        {"Menu_Restore", nullptr, "Ouvrir"},
        {"Configuration1", "TFormonig", nullptr},
        {"Menu_Conges", "TFormConges", nullptr},
        {"Menu_Importer", "TFormImport", nullptr},
        {"Menu_Journal", "TFormJournal", nullptr},
        {"Menu_About", nullptr, "TOLVE - Systeme de Gestion des Ressources Humaines\nVersion 1.0\nRéalisé pour le service du personnel"},
        {"Menu_AideUtil", nullptr, "Aide: Utilisez les menus pour naviguer dans l application"},
        {"Btn_Export", "TFormSaisieMAPmulti", nullptr},
        {"Btn_Etat", "TFormSaisieMAP", nullptr},
        {"Btn_NouvelleAbsence", "TFormABS", nullptr},
        {"Btn_NouveauSalarie", "TFormSLARIE", nullptr},
        {"Btn_Config", "TFormonig", nullptr},
    };
    for (const Effect& e : effects) {
        SCOPED_TRACE(e.trigger);
        messages.clear();
        windows.clear();
        // Only file dialog titles recorded after this point belong to the current trigger.
        const qsizetype dialogsBefore = messages.fileDialogTitles().size();
        messages.answerNext(false);   // Quitter: stay
        messages.fileNext(QString());  // file dialogs: cancelled
        // The trigger is an action if one has that name; otherwise it is a button.
        if (auto* a = w.findChild<QAction*>(QString::fromLatin1(e.trigger))) a->trigger();
        else w.findChild<QPushButton*>(QString::fromLatin1(e.trigger))->click();
        if (e.opens) {
            // Exactly one window may open, identified by its class name.
            EXPECT_EQ(windows.shown(), QStringList{QString::fromLatin1(e.opens)});
        } else {
            EXPECT_TRUE(windows.shown().isEmpty());
            // Messages come before file dialog titles, so the first text is a message when there
            // is one.
            const QStringList seen = messages.texts() + messages.fileDialogTitles().mid(dialogsBefore);
            ASSERT_FALSE(seen.isEmpty());
            EXPECT_EQ(seen.first(), QString::fromUtf8(e.firstText));
        }
    }
    // The quit question was answered no each time, so the window is still up.
    EXPECT_TRUE(w.isVisible());
}

TEST(MainWindowClock, ShowsTheDateInFrench) {
    ScopedClock clock(QDateTime(QDate(2026, 1, 12), QTime(9, 5)));
    TForm5 w;
    // Calls the timer's slot directly rather than waiting a second.
    w.Timer_ClockTimer();
    // The label gives the French weekday, a two-digit day, the month name and the year, all taken
    // from the fixed clock.
    EXPECT_EQ(text(w, "Label_Date"), QStringLiteral("Date: lundi 12 janvier 2026"));
    clock.set(QDateTime(QDate(2026, 8, 1), QTime(23, 59)));
    w.Timer_ClockTimer();
    // A single-digit day is zero-padded, and accented month names come through intact.
    EXPECT_EQ(text(w, "Label_Date"), QStringLiteral("Date: samedi 01 août 2026"));
}

TEST(MainWindowMessages, QuitAsksAndHelpAndAboutInform) {
    FakeMessageService messages;
    TForm5 w;
    w.show();
    messages.answerNext(false);
    w.Menu_QuitterClick();
    // Answering no keeps the window open; answering yes closes it.
    EXPECT_TRUE(w.isVisible());
    messages.answerNext(true);
    w.Menu_QuitterClick();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(messages.texts(), (QStringList{"Voulez-vous vraiment quitter l application?",
                                             "Voulez-vous vraiment quitter l application?"}));
    // The quit prompt is asked as a question, not shown as a message.
    EXPECT_EQ(messages.entries().first().kind, MessageService::Kind::Question);

    messages.clear();
    w.Menu_AideUtilClick();
    // Help is an information message; About adds a second one that starts with the program's name.
    EXPECT_EQ(messages.messages(), QStringList{"Aide: Utilisez les menus pour naviguer dans l application"});
    w.Menu_AboutClick();
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("TOLVE")));
}

TEST(MainWindowMessages, TitleBarCloseQuitsWithoutQuestion) {
    FakeMessageService messages;
    TForm5 w;
    w.show();
    // Closing from the title bar closes the window at once, without asking the quit question.
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST(MainWindowConfiguration, ButtonAndMenuShowTheStartInstanceThenANewOne) {
    FakeMessageService messages;
    TestDatabase db;
    db.openDataModule();
    TForm5 w;
    // Constructing a TFormonig under the window makes it the one Formonig points to.
    QPointer<TFormonig> atStart = new TFormonig(&w);
    ASSERT_EQ(Formonig, atStart.data());
    struct Shown {
        bool configuration;
        bool startInstance;
    };
    QList<Shown> shown;
    FakeWindowService windows;
    const auto closeWhenShown = [&] {
        // Each showing records whether the modal is a configuration window and whether it is the
        // start instance. It then rejects the modal so the call returns at once.
        windows.onNextModal([&](QDialog& modal) {
            shown << Shown{qobject_cast<TFormonig*>(&modal) != nullptr, &modal == atStart.data()};
            return int(QDialog::Rejected);
        });
    };
    closeWhenShown();
    w.findChild<QPushButton*>(QStringLiteral("Btn_Config"))->click();
    // The start instance is destroyed on closing, so the QPointer becomes null.
    EXPECT_TRUE(atStart.isNull()) << "the window is destroyed when it closes";
    closeWhenShown();
    w.Configuration1Click();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].configuration && shown[0].startInstance);
    // The menu item therefore shows a fresh instance, and Formonig stays null once that instance
    // closes.
    EXPECT_TRUE(shown[1].configuration && !shown[1].startInstance);
    EXPECT_EQ(Formonig, nullptr);
}

} // namespace
