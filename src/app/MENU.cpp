/*
 * Builds the main window: a fixed-size frame with a menu bar, a green banner whose date a
 * one-second timer rewrites, one dashboard tab with headcount statistics and quick-action buttons,
 * and a credit strip. Each menu item and quick button ends in a slot that opens another window,
 * mostly modal. The employee, absence, import, restore and journal paths reload the dashboard
 * afterwards because they can change the counts. LoadDashboard reads Headcount from the data
 * module's connection and fills five labels. It runs on a show requested by the program and from
 * the refresh button. Any close of the window exits the event loop with code 0.
 */
#include "app/MENU.h"
#include "core/ui/BackupRestoreCommands.h"
#include "core/Headcount.h"
#include "core/ui/UConfig.h"
#include "leave/ui/UConges.h"
#include "journal/ui/UJournal.h"
#include "data/Clock.h"
#include "dm/DM.h"
#include "data/AppError.h"
#include "data/Regional.h"
#include "absences/ui/UABS.h"
#include "employees/ui/USLALRIE.h"
#include "holidays/ui/UJoursFeries.h"
#include "import/ui/ImportWizard.h"
#include "missions/ui/UMISSION.h"
#include "monthly/ui/USaisieMAP.h"
#include "monthly/ui/USaisieMAPmulti.h"
#include "reference/ui/UCF.h"
#include "reference/ui/UFONCTION.h"
#include "reference/ui/UN_ABS.h"
#include "services/MessageService.h"
#include "services/ui/WindowService.h"
#include "widgets/DialogChrome.h"
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

// Only the constructor's last line sets it, so while the window is being built it still holds its
// earlier value.
TForm5* Form5 = nullptr;

namespace {
// Colours shared by every builder below. kGreen also colours the men's figures, and kRed colours
// the women's figures and the credit line.
const QColor kGreen = DialogChrome::bannerGreen();
const QColor kRed(255, 0, 0);
const QColor kNavy(0, 0, 128);
const QColor kGrey(128, 128, 128);
const QColor kLightGrey(240, 240, 240);
const QColor kStrip = DialogChrome::stripGreen();
using DialogChrome::fill;

// Sizes are set in pixels, to match the pixel-fixed geometry of the window and its quick buttons.
QFont fontOf(const QString& family, int pixels, bool bold) {
    QFont f(family);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// The colour goes through the palette's WindowText role, not a style sheet. The label has no
// parent until a layout or widget takes it.
QLabel* label(const QString& name, const QString& text, const QColor& colour, const QFont& font,
              Qt::Alignment align = Qt::AlignCenter) {
    auto* l = new QLabel(text);
    l->setObjectName(name);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    l->setFont(font);
    l->setAlignment(align);
    return l;
}

// A grey cell of the statistics grid: a caption over a value.
QWidget* statCell(QLabel* caption, QLabel* value) {
    // The value gets stretch 1, so it takes whatever height the caption leaves in the cell.
    auto* cell = new QWidget;
    fill(cell, kLightGrey);
    auto* box = new QVBoxLayout(cell);
    box->setContentsMargins(0, 2, 0, 2);
    box->setSpacing(0);
    box->addWidget(caption);
    box->addWidget(value, 1);
    return cell;
}

QGroupBox* groupBox(const QString& name, const QString& caption) {
    auto* g = new QGroupBox(caption);
    g->setObjectName(name);
    // #000080 is the same navy as kNavy, so group captions match the navy figures.
    g->setStyleSheet(QStringLiteral("QGroupBox { color: #000080; font-weight: bold; }"));
    return g;
}

// The parent may be null, as for Btn_Refresh; the layout that receives the button then reparents
// it.
QPushButton* button(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}
} // namespace

// The menu is built before the fixed size is set, because the window height adds the menu bar's
// size hint.
TForm5::TForm5(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("TOLVE - Systeme de Gestion des Ressources Humaines"));
    setFont(fontOf(QStringLiteral("Tahoma"), 11, false));
    buildMenu();

    auto* client = new QWidget;
    client->setObjectName(QStringLiteral("ClientArea"));
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildBanner());
    column->addWidget(buildPages(), 1);
    column->addWidget(buildBottomStrip());
    setCentralWidget(client);

    // Fixed single border: the client area keeps 1010 by 584 under the menu bar.
    client->setFixedSize(1010, 584);
    // For example, with a menu bar hinting 22 pixels high the window is fixed at 1010 by 606.
    setFixedSize(1010, 584 + MainMenu1->sizeHint().height());
    // Centres on the primary screen's available area. Without a primary screen the window keeps
    // the position the system gives it.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The timer starts here and again in FormShow. Starting a running QTimer restarts its
    // interval, so a second call does no harm.
    Timer_Clock = new QTimer(this);
    Timer_Clock->setObjectName(QStringLiteral("Timer_Clock"));
    Timer_Clock->setInterval(1000);
    connect(Timer_Clock, &QTimer::timeout, this, &TForm5::Timer_ClockTimer);
    Timer_Clock->start();

    Form5 = this;
}

TForm5::~TForm5() {
    if (Form5 == this) Form5 = nullptr;
}

// Connects triggered to a member slot that takes no arguments, so the action's checked flag is
// dropped.
QAction* TForm5::addItem(QMenu* menu, const QString& name, const QString& caption, void (TForm5::*handler)()) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, handler);
    return a;
}

void TForm5::buildMenu() {
    // Each entry of the bar opens by Alt and its underlined letter, so a clerk at the
    // keyboard reaches every window; the captions read as they always have.
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // A null parent puts the menu on the bar; otherwise it becomes a submenu, as Export and
    // Rapports do under Rapports / Export.
    auto menu = [this](QMenu* parentMenu, const QString& name, const QString& caption) {
        QMenu* m = parentMenu ? parentMenu->addMenu(caption) : MainMenu1->addMenu(caption);
        m->setObjectName(name);
        return m;
    };
    QMenu* fichier = menu(nullptr, QStringLiteral("Fichier1"), QStringLiteral("&Fichier"));
    addItem(fichier, QStringLiteral("Menu_Quitter"), QStringLiteral("Quitter"), &TForm5::Menu_QuitterClick);

    QMenu* personnel = menu(nullptr, QStringLiteral("GestionduPersonnel1"), QStringLiteral("&Gestion du Personnel "));
    addItem(personnel, QStringLiteral("Menu_Salaries"), QStringLiteral("Salaries"), &TForm5::Menu_SalariesClick);
    addItem(personnel, QStringLiteral("Menu_CentresFrais"), QStringLiteral("Centres de Frais"), &TForm5::Menu_CentresFraisClick);
    addItem(personnel, QStringLiteral("Menu_Fonctions"), QStringLiteral("Fonctions"), &TForm5::Menu_FonctionsClick);

    QMenu* absences = menu(nullptr, QStringLiteral("Absences1"), QStringLiteral("A&bsences"));
    addItem(absences, QStringLiteral("Menu_Absences"), QStringLiteral("Absences"), &TForm5::Menu_AbsencesClick);
    addItem(absences, QStringLiteral("Menu_NaturesAbs"), QStringLiteral("Natures d'Absence"), &TForm5::Menu_NaturesAbsClick);
    addItem(absences, QStringLiteral("Menu_JoursFeries"), QStringLiteral("Jours fériés"), &TForm5::Menu_JoursFeriesClick);

    QMenu* missions = menu(nullptr, QStringLiteral("Missions1"), QStringLiteral("&Missions"));
    addItem(missions, QStringLiteral("Menu_Missions"), QStringLiteral("Missions"), &TForm5::Menu_MissionsClick);

    QMenu* rapportsExport = menu(nullptr, QStringLiteral("RapportsExport1"), QStringLiteral("&Rapports / Export"));
    QMenu* exportMenu = menu(rapportsExport, QStringLiteral("Export1"), QStringLiteral("Export"));
    addItem(exportMenu, QStringLiteral("Menu_VersPCPaie"), QStringLiteral("Vers PC Paie"), &TForm5::Menu_VersPCPaieClick);
    QMenu* rapports = menu(rapportsExport, QStringLiteral("Rapports1"), QStringLiteral("Rapports"));
    addItem(rapports, QStringLiteral("Menu_EtatMensuel"), QStringLiteral("Etat Mensuel"), &TForm5::Menu_EtatMensuelClick);

    QMenu* outils = menu(nullptr, QStringLiteral("Outils1"), QStringLiteral("&Outils"));
    addItem(outils, QStringLiteral("Menu_Backup"), QStringLiteral("Sauvegarde Base"), &TForm5::Menu_BackupClick);
    addItem(outils, QStringLiteral("Menu_Restore"), QStringLiteral("Restaurer Base"), &TForm5::Menu_RestoreClick);
    outils->addSeparator()->setObjectName(QStringLiteral("N1"));
    addItem(outils, QStringLiteral("Configuration1"), QStringLiteral("Configuration"), &TForm5::Configuration1Click);
    // Wired by a lambda rather than addItem because the dashboard reloads only when the import
    // wizard is accepted; a cancelled import leaves the counts as they are.
    QAction* import = outils->addAction(QStringLiteral("Importer…"));
    import->setObjectName(QStringLiteral("Menu_Importer"));
    connect(import, &QAction::triggered, this, [this] {
        if (Windows::openModal<TFormImport>(this) == QDialog::Accepted) LoadDashboard();
    });
    addItem(outils, QStringLiteral("Menu_Conges"), QStringLiteral("Congés annuels"), &TForm5::Menu_CongesClick);
    addItem(outils, QStringLiteral("Menu_Journal"), QStringLiteral("Journal des modifications"), &TForm5::Menu_JournalClick);

    QMenu* aide = menu(nullptr, QStringLiteral("Aide1"), QStringLiteral("&Aide"));
    addItem(aide, QStringLiteral("Menu_About"), QStringLiteral("A propos"), &TForm5::Menu_AboutClick);
    addItem(aide, QStringLiteral("Menu_AideUtil"), QStringLiteral("Aide"), &TForm5::Menu_AideUtilClick);
}

QWidget* TForm5::buildBanner() {
    Panel_Top = new QWidget;
    Panel_Top->setObjectName(QStringLiteral("Panel_Top"));
    Panel_Top->setFixedHeight(57);
    fill(Panel_Top, kGreen);
    Label_Title = label(QStringLiteral("Label_Title"), QStringLiteral("TOLVE - Gestion des Ressources Humaines"), Qt::white,
                        fontOf(QStringLiteral("Tahoma"), 20, true), Qt::AlignLeft | Qt::AlignVCenter);
    // This text shows until the clock timer first fires, about a second after the timer starts,
    // and rewrites it.
    Label_Date = label(QStringLiteral("Label_Date"), QStringLiteral("Date: 12/01/2026"), Qt::white,
                       fontOf(QStringLiteral("Tahoma"), 13, true), Qt::AlignRight | Qt::AlignVCenter);
    auto* box = new QVBoxLayout(Panel_Top);
    box->setContentsMargins(10, 4, 10, 4);
    box->setSpacing(0);
    box->addWidget(Label_Title);
    box->addWidget(Label_Date);
    return Panel_Top;
}

QWidget* TForm5::buildBottomStrip() {
    Panel_Bottom = new QWidget;
    Panel_Bottom->setObjectName(QStringLiteral("Panel_Bottom"));
    Panel_Bottom->setFixedHeight(25);
    fill(Panel_Bottom, kStrip);
    // font() is the window's own font set in the constructor, Tahoma at 11 pixels and not bold.
    auto* credits = label(QStringLiteral("Label_Credits"), QStringLiteral("TOLVE 1.0 - Réalisé pour le service du personnel"),
                          kRed, font(), Qt::AlignRight | Qt::AlignVCenter);
    auto* box = new QVBoxLayout(Panel_Bottom);
    box->setContentsMargins(10, 0, 10, 0);
    box->addWidget(credits);
    return Panel_Bottom;
}

QTabWidget* TForm5::buildPages() {
    PageControl_Main = new QTabWidget;
    PageControl_Main->setObjectName(QStringLiteral("PageControl_Main"));
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet_Dashboard"));
    auto* column = new QVBoxLayout(page);
    column->addWidget(buildStats());
    column->addWidget(buildActivities());
    column->addStretch(1);
    column->addWidget(buildActions());
    PageControl_Main->addTab(page, QStringLiteral("Dashboard"));
    return PageControl_Main;
}

QGroupBox* TForm5::buildStats() {
    GroupBox_Stats = groupBox(QStringLiteral("GroupBox_Stats"), QStringLiteral(" Statistiques Générales "));
    // The fixed heights of the three groups are 249, 150 and 100 pixels. The activities group is
    // hidden, so only the statistics and actions groups take room, with the stretch between them.
    GroupBox_Stats->setFixedHeight(249);

    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("Panel_Stats"));
    panel->setFixedWidth(236);
    fill(panel, Qt::white);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    // Shares of the panel height for the heading, total, men, women and refresh rows, summing to
    // 100. The two count rows each get a quarter.
    const int rowShares[] = {15, 20, 25, 25, 15};
    for (int r = 0; r < 5; ++r) grid->setRowStretch(r, rowShares[r]);
    // Equal halves: counts on the left, percentages on the right.
    grid->setColumnStretch(0, 50);
    grid->setColumnStretch(1, 50);

    const QFont normalBold = fontOf(QStringLiteral("Tahoma"), 11, true);
    auto* heading = label(QStringLiteral("Label_Effectif"), QStringLiteral("Effectif total sans STC/900"), kNavy,
                          fontOf(QStringLiteral("Segoe UI"), 16, true));
    fill(heading, kLightGrey);
    grid->addWidget(heading, 0, 0, 1, 2);

    auto* total = label(QStringLiteral("Label_Total"), QStringLiteral("Total"), kGrey, normalBold,
                        Qt::AlignLeft | Qt::AlignVCenter);
    Lbl_Total_Value = label(QStringLiteral("Lbl_Total_Value"), QStringLiteral("0"), kNavy,
                            fontOf(QStringLiteral("Tahoma"), 24, true), Qt::AlignRight | Qt::AlignVCenter);
    auto* totalRow = new QHBoxLayout;
    totalRow->setContentsMargins(8, 0, 8, 0);
    totalRow->addWidget(total);
    totalRow->addWidget(Lbl_Total_Value);
    grid->addLayout(totalRow, 1, 0, 1, 2);

    const QFont countFont = fontOf(QStringLiteral("Tahoma"), 28, true);
    const QFont shareFont = fontOf(QStringLiteral("Tahoma"), 20, true);
    Lbl_Hommes_Value = label(QStringLiteral("Lbl_Hommes_Value"), QStringLiteral("0"), kGreen, countFont);
    Lbl_Pct_H = label(QStringLiteral("Lbl_Pct_H"), QStringLiteral("0 %"), kGreen, shareFont);
    grid->addWidget(statCell(label(QStringLiteral("Label_Hommes"), QStringLiteral("Hommes"), kGreen, normalBold), Lbl_Hommes_Value), 2, 0);
    grid->addWidget(statCell(label(QStringLiteral("Label_Pct_Hommes"), QStringLiteral("Pourcentage"), kGreen, normalBold), Lbl_Pct_H), 2, 1);

    Lbl_Femmes_Value = label(QStringLiteral("Lbl_Femmes_Value"), QStringLiteral("0"), kRed, countFont);
    Lbl_Pct_F = label(QStringLiteral("Lbl_Pct_F"), QStringLiteral("0 %"), kRed, shareFont);
    grid->addWidget(statCell(label(QStringLiteral("Label_Femmes"), QStringLiteral("Femmes"), kRed, normalBold), Lbl_Femmes_Value), 3, 0);
    grid->addWidget(statCell(label(QStringLiteral("Label_Pct_Femmes"), QStringLiteral("Pourcentage"), kRed, normalBold), Lbl_Pct_F), 3, 1);

    // Created without a parent; grid->addWidget reparents it into the panel.
    Btn_Refresh = button(nullptr, QStringLiteral("Btn_Refresh"), QStringLiteral("Actualiser"));
    connect(Btn_Refresh, &QPushButton::clicked, this, &TForm5::Btn_RefreshClick);
    grid->addWidget(Btn_Refresh, 4, 0, 1, 2);

    auto* box = new QHBoxLayout(GroupBox_Stats);
    box->addWidget(panel);
    box->addStretch(1);
    return GroupBox_Stats;
}

QGroupBox* TForm5::buildActivities() {
    GroupBox_Activites = groupBox(QStringLiteral("GroupBox_Activites"), QStringLiteral(" Dernieres Activites "));
    GroupBox_Activites->setFixedHeight(150);
    Memo_Activites = new QPlainTextEdit;
    Memo_Activites->setObjectName(QStringLiteral("Memo_Activites"));
    Memo_Activites->setReadOnly(true);
    Memo_Activites->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* box = new QVBoxLayout(GroupBox_Activites);
    box->addWidget(Memo_Activites);
    // Nothing shows this group; the dashboard load still writes into its memo.
    GroupBox_Activites->hide();
    return GroupBox_Activites;
}

QGroupBox* TForm5::buildActions() {
    GroupBox_Actions = groupBox(QStringLiteral("GroupBox_Actions"), QStringLiteral(" Actions Rapides "));
    GroupBox_Actions->setFixedHeight(100);
    struct QuickButton {
        QPushButton** member;
        const char* name;
        const char* caption;
        int left;
    };
    // Placed by absolute geometry, not by a layout. Each button is 140 wide at 160-pixel steps
    // from x=20, leaving 20-pixel gaps, so the last spans 660 to 800.
    const QuickButton buttons[] = {{&Btn_Export, "Btn_Export", "Export PC Paie", 20},
                                   {&Btn_Etat, "Btn_Etat", "Etat Mensuel", 180},
                                   {&Btn_NouvelleAbsence, "Btn_NouvelleAbsence", "Nouvelle Absence", 340},
                                   {&Btn_NouveauSalarie, "Btn_NouveauSalarie", "Nouveau Salarie", 500},
                                   {&Btn_Config, "Btn_Config", "Configuration", 660}};
    for (const QuickButton& b : buttons) {
        *b.member = button(GroupBox_Actions, QString::fromLatin1(b.name), QString::fromUtf8(b.caption));
        (*b.member)->setGeometry(b.left, 30, 140, 50);
    }
    connect(Btn_Export, &QPushButton::clicked, this, &TForm5::Btn_ExportClick);
    connect(Btn_Etat, &QPushButton::clicked, this, &TForm5::Btn_EtatClick);
    connect(Btn_NouvelleAbsence, &QPushButton::clicked, this, &TForm5::Btn_NouvelleAbsenceClick);
    connect(Btn_NouveauSalarie, &QPushButton::clicked, this, &TForm5::Btn_NouveauSalarieClick);
    // Btn_Config shares the menu's Configuration1Click slot, so both open the configuration the
    // same way.
    connect(Btn_Config, &QPushButton::clicked, this, &TForm5::Configuration1Click);
    return GroupBox_Actions;
}

// Spontaneous shows come from the window system, such as a restore from minimised. Only shows
// requested by the program restart the clock and reload the counts.
void TForm5::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TForm5::closeEvent(QCloseEvent* event) {
    // The title-bar close button ends the program without a question.
    event->accept();
    // exit(0) ends the event loop with code 0. Only the Quitter menu asks first, and its close()
    // comes through here too.
    QCoreApplication::exit(0);
}

void TForm5::FormShow() {
    Timer_Clock->start();
    LoadDashboard();
}

void TForm5::Timer_ClockTimer() {
    // Runs every second with the current time, though the pattern shows only the date.
    Label_Date->setText(QStringLiteral("Date: ") + Regional::formatDateTime(QStringLiteral("dddd dd mmmm yyyy"), Clock::now()));
}

void TForm5::LoadDashboard() {
    // Without a data module or an open connection the labels keep their earlier values, the
    // initial "0" on a first load.
    if (!DataModule1 || !DataModule1->FDConnection1.isOpen()) return;
    Headcount counts;
    try {
        counts = Headcount::read(DataModule1->FDConnection1);
    } catch (const AppError& e) {
        // On a read error the labels also keep their previous values, and the memo is left
        // untouched.
        Msg::error(e.text());
        return;
    }
    Lbl_Total_Value->setText(QString::number(counts.total));
    Lbl_Hommes_Value->setText(QString::number(counts.men));
    Lbl_Femmes_Value->setText(QString::number(counts.women));
    Lbl_Pct_H->setText(Headcount::shareText(counts.men, counts.total));
    Lbl_Pct_F->setText(Headcount::shareText(counts.women, counts.total));
    // Cleared first, so the memo holds only the line of the latest load.
    Memo_Activites->clear();
    Memo_Activites->appendPlainText(QStringLiteral("Dashboard (Non STC / Non 900) chargé: ") +
                                    Regional::formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), Clock::now()));
}

void TForm5::Menu_QuitterClick() {
    // close() reaches closeEvent, which ends the program once the user confirms.
    if (Msg::confirm(QStringLiteral("Voulez-vous vraiment quitter l application?"))) close();
}

void TForm5::Menu_SalariesClick() {
    // openModal returns after the window closes, so the reload sees what was saved there.
    Windows::openModal<TFormSLARIE>(this);
    LoadDashboard();
}
void TForm5::Menu_CentresFraisClick() { Windows::openModal<TFormcentredefrais>(this); }
void TForm5::Menu_FonctionsClick() { Windows::openModal<TFormFONCTION>(this); }
void TForm5::Menu_AbsencesClick() {
    Windows::openModal<TFormABS>(this);
    LoadDashboard();
}
void TForm5::Menu_NaturesAbsClick() { Windows::openModal<TFormNATURE_ABS>(this); }
void TForm5::Menu_JoursFeriesClick() { Windows::openModal<TFormJoursFeries>(this); }
void TForm5::Menu_MissionsClick() { Windows::showSingle(FormMISSION, this); }
void TForm5::Menu_VersPCPaieClick() { Windows::openModal<TFormSaisieMAPmulti>(this); }
void TForm5::Menu_EtatMensuelClick() { Windows::openModal<TFormSaisieMAP>(this); }

void TForm5::Menu_BackupClick() { BackupRestoreCommands::backupDatabase(); }
void TForm5::Menu_RestoreClick() {
    // The restore receives the reload as a callback; when it runs is up to BackupRestoreCommands.
    BackupRestoreCommands::restoreDatabase([this] { LoadDashboard(); });
}

void TForm5::Configuration1Click() {
    // The instance made at start serves the first time; each later opening gets a new one.
    std::unique_ptr<TFormonig> form(Formonig ? Formonig : new TFormonig(this));
    WindowService::instance().showModal(*form);
}

void TForm5::Menu_CongesClick() { Windows::openModal<TFormConges>(this); }

void TForm5::Menu_JournalClick() {
    // The journal form lives on the stack with an empty first argument and is destroyed when this
    // method returns.
    TFormJournal form({}, this);
    WindowService::instance().showModal(form);
    // An undo may have changed what the dashboard counts.
    LoadDashboard();
}

void TForm5::Menu_AboutClick() {
    Msg::show(QStringLiteral("TOLVE - Systeme de Gestion des Ressources Humaines") + QLatin1Char('\n') +
              QStringLiteral("Version 1.0") + QLatin1Char('\n') + QStringLiteral("Réalisé pour le service du personnel"));
}

void TForm5::Menu_AideUtilClick() {
    Msg::show(QStringLiteral("Aide: Utilisez les menus pour naviguer dans l application"));
}

// The quick buttons forward to the menu slots, so both routes behave alike, including the reload
// after employees and absences.
void TForm5::Btn_ExportClick() { Menu_VersPCPaieClick(); }
void TForm5::Btn_EtatClick() { Menu_EtatMensuelClick(); }
void TForm5::Btn_NouvelleAbsenceClick() { Menu_AbsencesClick(); }
void TForm5::Btn_NouveauSalarieClick() { Menu_SalariesClick(); }
void TForm5::Btn_RefreshClick() { LoadDashboard(); }
