/*
 * Shows one employee's history in a modal dialog. The constructor builds the widgets and loads at
 * once. LoadHistory reads an EmployeeHistory from the data module's connection, starting at the
 * year in edtFrom, builds a HistoryReport over it, and fills the three read-only grids and the
 * labels from that report. m_history and m_report are cleared together at the start of each load,
 * so after a failed or empty read history() is null and printing does nothing. ShowFor builds the
 * form first and uses history() to decide whether the employee exists before showing it.
 */
#include "leave/ui/UHistorique.h"
#include "data/AppError.h"
#include "data/Clock.h"
#include "data/Regional.h"
#include "dm/DM.h"
#include "leave/HistoryReport.h"
#include "leave/LeaveLedger.h"
#include "report/ReportLayout.h"
#include "report/ui/ReportPreview.h"
#include "services/MessageService.h"
#include "services/ui/WindowService.h"
#include "widgets/DialogChrome.h"
#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace {
// Builds a read-only table that selects one whole row at a time. Row height is the font height
// plus 6 pixels, so a 16-pixel font gives 22-pixel rows.
QTableWidget* grid(QWidget* parent, const char* name, const QString& accessible) {
    auto* t = new QTableWidget(parent);
    t->setObjectName(QLatin1String(name));
    t->setAccessibleName(accessible);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->setVisible(false);
    t->horizontalHeader()->setStretchLastSection(true);
    t->setTabKeyNavigation(false);   // Tab leaves the list, as in the editors
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
    return t;
}
}

// FCurrentMatricule is set in the initializer list, and buildLayout runs before LoadHistory,
// because the first load reads both the matricule and edtFrom's value.
TFormHistorique::TFormHistorique(const QString& matricule, QWidget* parent) : QDialog(parent), FCurrentMatricule(matricule) {
    setObjectName(QStringLiteral("FormHistorique"));
    setWindowTitle(QStringLiteral("Historique du salarié"));
    resize(980, 680);
    buildLayout();
    LoadHistory();
}

TFormHistorique::~TFormHistorique() = default;

void TFormHistorique::buildLayout() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    QWidget* banner = DialogChrome::panel(this, QStringLiteral("PanelTitre"), DialogChrome::bannerGreen());
    banner->setFixedHeight(50);
    auto* bannerLayout = new QHBoxLayout(banner);
    bannerLayout->addWidget(DialogChrome::bannerText(banner, QStringLiteral("LabelTitre"), QStringLiteral("Historique du salarié"), 18));
    root->addWidget(banner);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 8, 10, 8);
    auto* who = new QHBoxLayout;
    lblSalarie = new QLabel(this);
    lblSalarie->setObjectName(QStringLiteral("lblSalarie"));
    QFont bold = lblSalarie->font();
    bold.setBold(true);
    bold.setPixelSize(14);
    lblSalarie->setFont(bold);
    lblSalarieA = new QLabel(this);
    lblSalarieA->setObjectName(QStringLiteral("lblSalarieA"));
    lblSalarieA->setFont(bold);
    lblSalarieA->setLayoutDirection(Qt::RightToLeft);
    lblSalarieA->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    who->addWidget(lblSalarie, 1);
    who->addWidget(lblSalarieA, 1);
    body->addLayout(who);

    auto* line = new QHBoxLayout;
    auto* fromCaption = new QLabel(QStringLiteral("À partir de l'année :"), this);
    edtFrom = new QSpinBox(this);
    edtFrom->setObjectName(QStringLiteral("edtFrom"));
    // At 0 the box shows "Tout" instead of a number, and that 0 is the from-year LoadHistory
    // passes to EmployeeHistory::load.
    edtFrom->setRange(0, 9999);
    edtFrom->setSpecialValueText(QStringLiteral("Tout"));
    edtFrom->setAccessibleName(QStringLiteral("À partir de l'année"));
    fromCaption->setBuddy(edtFrom);
    lblSolde = new QLabel(this);
    lblSolde->setObjectName(QStringLiteral("lblSolde"));
    line->addWidget(fromCaption);
    line->addWidget(edtFrom);
    line->addSpacing(30);
    line->addWidget(lblSolde, 1);
    body->addLayout(line);

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl1"));
    gridAbsences = grid(tabs, "gridAbsences", QStringLiteral("Absences par année et par mois"));
    gridConges = grid(tabs, "gridConges", QStringLiteral("Congés annuels"));
    gridMissions = grid(tabs, "gridMissions", QStringLiteral("Ordres de mission"));
    tabs->addTab(gridAbsences, QStringLiteral("Absences"));
    tabs->addTab(gridConges, QStringLiteral("Congés annuels"));
    tabs->addTab(gridMissions, QStringLiteral("Missions"));
    body->addWidget(tabs, 1);
    root->addLayout(body, 1);

    QWidget* strip = DialogChrome::panel(this, QStringLiteral("PanelBoutons"), DialogChrome::stripGreen());
    strip->setFixedHeight(56);
    auto* buttons = new QHBoxLayout(strip);
    btnPrint = DialogChrome::button(strip, QStringLiteral("btnPrint"), QStringLiteral("Imprimer"));
    btnClose = DialogChrome::button(strip, QStringLiteral("btnClose"), QStringLiteral("Fermer"));
    buttons->addWidget(btnPrint);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    root->addWidget(strip);

    connect(btnPrint, &QPushButton::clicked, this, &TFormHistorique::btnPrintClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // Reloads when the user presses Return or leaves the box, not at each keystroke, so typing a
    // year does not trigger a database read per digit.
    connect(edtFrom, &QSpinBox::editingFinished, this, &TFormHistorique::edtFromChange);
    setTabOrder(edtFrom, tabs);
    setTabOrder(tabs, gridAbsences);
    setTabOrder(gridAbsences, btnPrint);
    setTabOrder(btnPrint, btnClose);
}

// Rebuilds the table from scratch: clear() drops the old items and headers, columns come from the
// headings and rows from the report. A row shorter than the headings leaves the missing cells
// empty, because QVariantList::value returns an empty variant past the end. Columns listed in
// amounts are right-aligned.
void TFormHistorique::fill(QTableWidget* table, const HistoryRows& rows, const QStringList& headings, const QList<int>& amounts) {
    table->clear();
    table->setColumnCount(int(headings.size()));
    table->setHorizontalHeaderLabels(headings);
    table->setRowCount(int(rows.rows().size()));
    int r = 0;
    for (const QVariantList& row : rows.rows()) {
        // Only in the absences grid, a row whose second column starts with "Total" is one of the
        // yearly totals and is set in bold.
        const bool total = table == gridAbsences && row.value(1).toString().startsWith(QLatin1String("Total"));
        for (int c = 0; c < headings.size(); ++c) {
            auto* item = new QTableWidgetItem(row.value(c).toString());
            if (amounts.contains(c)) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (total) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            table->setItem(r, c, item);
        }
        ++r;
    }
    table->resizeColumnsToContents();
    // Puts the cursor on the first cell only when there are rows; an empty table keeps no current
    // cell.
    if (table->rowCount() > 0) table->setCurrentCell(0, 0);
}

void TFormHistorique::LoadHistory() {
    // Clearing both first means a read that fails or finds nothing leaves no previous employee's
    // report to print.
    m_history.reset();
    m_report.reset();
    // Without the data module or an open connection nothing is read, history() stays null, and
    // ShowFor then reports that no employee has the matricule.
    if (!DataModule1 || !DataModule1->FDConnection1.isOpen()) return;
    try {
        m_history = EmployeeHistory::load(DataModule1->FDConnection1, FCurrentMatricule, edtFrom->value(), Clock::today());
    } catch (const AppError& e) {
        Msg::show(QStringLiteral("Erreur lors de la lecture de l'historique: ") + e.text());
        return;
    }
    // An empty result means no employee matched; the labels and grids are left untouched and
    // ShowFor reads this through history().
    if (!m_history) return;
    const EmployeeHistory::Employee& e = m_history->employee;
    // trimmed() removes only outer spaces, so an empty first name does not leave a trailing space.
    lblSalarie->setText(QStringLiteral("%1 — %2 %3").arg(e.matricule, e.nom, e.prenom).trimmed());
    // Joining then trimming drops the stray space when one of the two names is empty; both empty
    // gives an empty label.
    lblSalarieA->setText(QStringList({e.nomA, e.prenomA}).join(u' ').trimmed());
    m_report = std::make_unique<HistoryReport>(*m_history, Clock::today());
    // Columns 4 and 5 (Absences and Total) hold amounts and are right-aligned.
    fill(gridAbsences, m_report->absences(), {u"Année"_s, u"Mois"_s, u"Nature"_s, u"Libellé"_s, u"Absences"_s, u"Total"_s, u"Unité"_s},
         {4, 5});
    fill(gridConges, m_report->leave(),
         {u"Période"_s, u"Du"_s, u"Au"_s, u"Solde reporté"_s, u"Droits acquis"_s, u"Jours pris"_s, u"Solde"_s}, {3, 4, 5, 6});
    fill(gridMissions, m_report->missions(), {u"N° de mission"_s, u"Du"_s, u"Au"_s, u"Lieu"_s, u"Objet"_s}, {});
    if (m_history->leaveCounted) {
        // The balance is the closing amount of the last leave period, or 0 when there are no
        // periods.
        const double balance = m_history->leave.empty() ? 0 : m_history->leave.back().closing;
        lblSolde->setText(QStringLiteral("Solde de congé au %1 : %2").arg(Regional::shortDate(Clock::today()),
                                                                            LeaveLedger::daysText(balance)));
    } else {
        // When no nature counts as annual leave, no balance is worked out and the label points the
        // user to the settings instead.
        lblSolde->setText(QStringLiteral("Aucune nature d'absence ne compte comme congé annuel (Outils, Congés annuels)."));
    }
}

void TFormHistorique::edtFromChange() { LoadHistory(); }

// Does nothing until a report has been built. Layout errors are shown as a message instead of
// escaping the slot.
void TFormHistorique::btnPrintClick() {
    if (!m_report) return;
    try {
        ReportPreview preview(ReportLayout::prepare(m_report->reportTemplate(), m_report->sources()), this);
        WindowService::instance().showModal(preview);
    } catch (const AppError& e) {
        Msg::show(QStringLiteral("Erreur lors de l'impression: ") + e.text());
    }
}

void TFormHistorique::ShowFor(const QString& matricule, QWidget* parent) {
    // A blank or whitespace-only matricule is refused before any database read.
    if (matricule.trimmed().isEmpty()) {
        Msg::show(QStringLiteral("Veuillez sélectionner un salarié"));
        return;
    }
    // Constructing the form already loads the history, so its result decides whether the window is
    // shown at all. The form lives on the stack and is destroyed when ShowFor returns.
    TFormHistorique form(matricule, parent);
    if (!form.history()) {
        Msg::show(QStringLiteral("Aucun salarié n'a le matricule « %1 »").arg(matricule));
        return;
    }
    WindowService::instance().showModal(form);
}
