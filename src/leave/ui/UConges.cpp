/*
 * Runs the annual-leave settings dialog. The constructor builds the widgets, then LoadSettings()
 * fills them from LeaveSettingsStore. The upper group edits the parameters and the checked
 * natures, which Enregistrer saves together before closing the dialog on success. The lower group
 * edits one employee's opening balance, which its own button saves at once and the grid lists.
 * Every handler first asks connection() and returns when there is none.
 */
#include "leave/ui/UConges.h"
#include "data/AppError.h"
#include "data/Regional.h"
#include "dm/DM.h"
#include "leave/HistoryReport.h"
#include "leave/LeaveSettingsStore.h"
#include "services/MessageService.h"
#include "widgets/DecimalEdit.h"
#include "widgets/DialogChrome.h"
#include <QBoxLayout>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace {
// Null when the data module is absent or its connection is closed; callers return early on null.
Connection* connection() { return DataModule1 && DataModule1->FDConnection1.isOpen() ? &DataModule1->FDConnection1 : nullptr; }

QLabel* caption(QWidget* control, const QString& text) {
    // Parented to the control's parent, so the group box owns it; setBuddy links the caption to
    // its control.
    auto* l = new QLabel(text, control->parentWidget());
    l->setBuddy(control);
    return l;
}
}

TFormConges::TFormConges(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormConges"));
    setWindowTitle(QStringLiteral("Congés annuels"));
    resize(720, 640);
    // The widgets must exist before LoadSettings() writes into them.
    buildLayout();
    LoadSettings();
}

TFormConges::~TFormConges() = default;

void TFormConges::buildLayout() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    QWidget* banner = DialogChrome::panel(this, QStringLiteral("PanelTitre"), DialogChrome::bannerGreen());
    banner->setFixedHeight(60);
    auto* bannerLayout = new QHBoxLayout(banner);
    bannerLayout->addWidget(DialogChrome::bannerText(banner, QStringLiteral("LabelTitre"),
                                                     QStringLiteral("CONGÉS ANNUELS\nDroits, période de référence et soldes initiaux"), 14));
    root->addWidget(banner);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 8);
    auto* settings = new QGroupBox(QStringLiteral("Paramètres"), this);
    settings->setObjectName(QStringLiteral("grpParametres"));
    auto* form = new QFormLayout(settings);
    edtJoursParMois = new DecimalEdit(settings);
    edtJoursParMois->setObjectName(QStringLiteral("edtJoursParMois"));
    cbMoisDebut = new QComboBox(settings);
    cbMoisDebut->setObjectName(QStringLiteral("cbMoisDebut"));
    // Each item keeps its month number, 1 to 12, as data; readFields() reads it back from there.
    for (int m = 1; m <= 12; ++m) cbMoisDebut->addItem(HistoryReport::monthName(m), m);
    lstNatures = new QListWidget(settings);
    lstNatures->setObjectName(QStringLiteral("lstNatures"));
    lstNatures->setMinimumHeight(120);
    form->addRow(caption(edtJoursParMois, QStringLiteral("Droits acquis par mois travaillé (jours) :")), edtJoursParMois);
    form->addRow(caption(cbMoisDebut, QStringLiteral("Premier mois de la période de référence :")), cbMoisDebut);
    form->addRow(caption(lstNatures, QStringLiteral("Natures comptées comme congé annuel (Espace coche) :")), lstNatures);
    body->addWidget(settings);

    auto* openings = new QGroupBox(QStringLiteral("Solde initial d'un salarié (jours acquis avant le programme)"), this);
    openings->setObjectName(QStringLiteral("grpSoldes"));
    auto* openingForm = new QFormLayout(openings);
    cbSalarie = new QComboBox(openings);
    cbSalarie->setObjectName(QStringLiteral("cbSalarie"));
    edtSoldeInitial = new QDoubleSpinBox(openings);
    edtSoldeInitial->setObjectName(QStringLiteral("edtSoldeInitial"));
    edtSoldeInitial->setRange(-9999, 9999);
    edtSoldeInitial->setDecimals(2);
    edtSoldeInitial->setLocale(Regional::locale());
    edtAnneeDebut = new QSpinBox(openings);
    edtAnneeDebut->setObjectName(QStringLiteral("edtAnneeDebut"));
    // The range starts at 1899, one below the lowest valid year, so the minimum shows the special
    // text and stands for year 0.
    edtAnneeDebut->setRange(1899, 9999);
    edtAnneeDebut->setSpecialValueText(QStringLiteral("Première période comptée"));
    btnSaveSolde = DialogChrome::button(openings, QStringLiteral("btnSaveSolde"), QStringLiteral("Enregistrer le solde"));
    gridSoldes = new QTableWidget(openings);
    gridSoldes->setObjectName(QStringLiteral("gridSoldes"));
    gridSoldes->setAccessibleName(QStringLiteral("Soldes initiaux"));
    gridSoldes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridSoldes->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridSoldes->verticalHeader()->setVisible(false);
    gridSoldes->horizontalHeader()->setStretchLastSection(true);
    // Tab leaves the grid instead of moving between its cells, keeping to the tab order set below.
    gridSoldes->setTabKeyNavigation(false);
    openingForm->addRow(caption(cbSalarie, QStringLiteral("Salarié :")), cbSalarie);
    openingForm->addRow(caption(edtSoldeInitial, QStringLiteral("Solde initial (jours) :")), edtSoldeInitial);
    openingForm->addRow(caption(edtAnneeDebut, QStringLiteral("Au début de la période de l'année :")), edtAnneeDebut);
    openingForm->addRow(QString(), btnSaveSolde);
    openingForm->addRow(gridSoldes);
    body->addWidget(openings, 1);
    root->addLayout(body, 1);

    QWidget* strip = DialogChrome::panel(this, QStringLiteral("PanelBoutons"), DialogChrome::stripGreen());
    strip->setFixedHeight(60);
    auto* buttons = new QHBoxLayout(strip);
    BtnAnnuler = DialogChrome::button(strip, QStringLiteral("BtnAnnuler"), QStringLiteral("Annuler"));
    BtnEnregistrer = DialogChrome::button(strip, QStringLiteral("BtnEnregistrer"), QStringLiteral("Enregistrer"));
    buttons->addWidget(BtnAnnuler);
    buttons->addStretch(1);
    buttons->addWidget(BtnEnregistrer);
    root->addWidget(strip);

    connect(BtnAnnuler, &QPushButton::clicked, this, &TFormConges::BtnAnnulerClick);
    connect(BtnEnregistrer, &QPushButton::clicked, this, &TFormConges::BtnEnregistrerClick);
    connect(btnSaveSolde, &QPushButton::clicked, this, &TFormConges::btnSaveSoldeClick);
    // Any change of employee reloads that employee's opening balance into the two fields.
    connect(cbSalarie, &QComboBox::currentIndexChanged, this, &TFormConges::cbSalarieChange);
    // The tab order follows the form top to bottom, then the two bottom buttons.
    setTabOrder(edtJoursParMois, cbMoisDebut);
    setTabOrder(cbMoisDebut, lstNatures);
    setTabOrder(lstNatures, cbSalarie);
    setTabOrder(cbSalarie, edtSoldeInitial);
    setTabOrder(edtSoldeInitial, edtAnneeDebut);
    setTabOrder(edtAnneeDebut, btnSaveSolde);
    setTabOrder(btnSaveSolde, gridSoldes);
    setTabOrder(gridSoldes, BtnAnnuler);
    setTabOrder(BtnAnnuler, BtnEnregistrer);
}

void TFormConges::keyPressEvent(QKeyEvent* event) {
    // Enter in a box moves on rather than closing the window.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !qobject_cast<QPushButton*>(focusWidget())) {
        // A focused button is excluded, so Enter on it still goes to QDialog's own handling.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormConges::LoadSettings() {
    Connection* c = connection();
    if (!c) return;
    try {
        LeaveSettingsStore store(*c);
        const LeaveSettings s = store.read();
        // "0.##" drops trailing zeros, so 2.50 shows as 2.5 with the regional decimal sign.
        edtJoursParMois->setText(Regional::formatFloat(QStringLiteral("0.##"), s.daysPerMonth));
        // Items run from month 1 to 12, so the index is the month minus one, e.g. July at 6.
        cbMoisDebut->setCurrentIndex(s.firstMonth - 1);
        lstNatures->clear();
        for (const LeaveSettingsStore::Choice& n : store.natureChoices()) {
            auto* item = new QListWidgetItem(n.text, lstNatures);
            item->setData(Qt::UserRole, n.key);
            // Every nature is listed, checked when the stored settings count its code.
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(s.counts(n.key) ? Qt::Checked : Qt::Unchecked);
        }
        // The first nature is made current, so the keyboard lands on an item and Space toggles its
        // check.
        if (lstNatures->count() > 0) lstNatures->setCurrentRow(0);
        // Signals are blocked while the combo is refilled, so adding items loads no balance; one
        // explicit call then loads the first employee's balance.
        cbSalarie->blockSignals(true);
        cbSalarie->clear();
        for (const LeaveSettingsStore::Choice& e : store.employeeChoices()) cbSalarie->addItem(e.text, e.key);
        cbSalarie->setCurrentIndex(cbSalarie->count() > 0 ? 0 : -1);
        cbSalarie->blockSignals(false);
        cbSalarieChange();
        // Runs after the employee list is filled, because the grid looks up each matricule's
        // display text in it.
        loadOpenings();
    } catch (const AppError& e) {
        // An AppError here leaves the fields partly filled; it is reported and the dialog still
        // opens.
        Msg::show(QStringLiteral("Erreur lors du chargement: ") + e.text());
    }
}

void TFormConges::loadOpenings() {
    Connection* c = connection();
    if (!c) return;
    const QList<OpeningBalance> all = LeaveSettingsStore(*c).openings();
    gridSoldes->clear();
    gridSoldes->setColumnCount(3);
    gridSoldes->setHorizontalHeaderLabels({QStringLiteral("Salarié"), QStringLiteral("Solde initial"), QStringLiteral("Période")});
    gridSoldes->setRowCount(int(all.size()));
    for (int i = 0; i < all.size(); ++i) {
        // Falls back to the bare matricule for a balance whose employee is not in the list.
        const int index = cbSalarie->findData(all[i].matricule);
        gridSoldes->setItem(i, 0, new QTableWidgetItem(index >= 0 ? cbSalarie->itemText(index) : all[i].matricule));
        auto* days = new QTableWidgetItem(HistoryReport::amount(all[i].days));
        days->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        gridSoldes->setItem(i, 1, days);
        // Year 0 shows as the first period counted, matching the spin box's special text.
        gridSoldes->setItem(i, 2, new QTableWidgetItem(all[i].periodYear ? QString::number(all[i].periodYear)
                                                                           : QStringLiteral("Première période comptée")));
    }
    gridSoldes->resizeColumnsToContents();
}

void TFormConges::cbSalarieChange() {
    Connection* c = connection();
    const QString matricule = cbSalarie->currentData().toString();
    std::optional<OpeningBalance> o;
    try {
        if (c && !matricule.isEmpty()) o = LeaveSettingsStore(*c).opening(matricule);
    } catch (const AppError& e) {
        Msg::show(QStringLiteral("Erreur lors du chargement: ") + e.text());
    }
    // Without a stored balance, or after a load error, the fields reset to 0 and to the
    // first-period text.
    edtSoldeInitial->setValue(o ? o->days : 0);
    edtAnneeDebut->setValue(o && o->periodYear ? o->periodYear : edtAnneeDebut->minimum());
}

LeaveSettings TFormConges::readFields() const {
    LeaveSettings s;
    // Any result at or below zero is refused by problem() before anything is saved.
    s.daysPerMonth = edtJoursParMois->value(-1);
    s.firstMonth = cbMoisDebut->currentData().toInt();
    // Takes the codes of checked items from their data, not from the displayed "code - label"
    // text.
    for (int i = 0; i < lstNatures->count(); ++i)
        if (lstNatures->item(i)->checkState() == Qt::Checked) s.natures << lstNatures->item(i)->data(Qt::UserRole).toString();
    return s;
}

void TFormConges::BtnEnregistrerClick() {
    Connection* c = connection();
    if (!c) return;
    const LeaveSettings s = readFields();
    // Checked here so the message shows with focus back on the first field; save() checks again
    // and would throw.
    if (const auto problem = s.problem()) {
        Msg::show(*problem);
        edtJoursParMois->setFocus();
        return;
    }
    try {
        LeaveSettingsStore(*c).save(s);
    } catch (const AppError& e) {
        Msg::show(e.text());
        return;
    }
    Msg::show(QStringLiteral("Paramètres des congés enregistrés avec succès !"));
    // accept() closes the dialog only after a successful save; after an error it stays open with
    // its fields.
    accept();
}

void TFormConges::btnSaveSoldeClick() {
    Connection* c = connection();
    if (!c) return;
    OpeningBalance o;
    o.matricule = cbSalarie->currentData().toString();
    o.days = edtSoldeInitial->value();
    // Maps the minimum, 1899, back to year 0 so that problem() accepts it.
    o.periodYear = edtAnneeDebut->value() == edtAnneeDebut->minimum() ? 0 : edtAnneeDebut->value();
    if (const auto problem = o.problem()) {
        Msg::show(*problem);
        cbSalarie->setFocus();
        return;
    }
    try {
        LeaveSettingsStore(*c).saveOpening(o);
        // The grid is refreshed after any save, including one that removed a zero balance.
        loadOpenings();
    } catch (const AppError& e) {
        Msg::show(e.text());
        return;
    }
    Msg::show(QStringLiteral("Solde initial de %1 enregistré.").arg(cbSalarie->currentText()));
}

// Cancel discards edits to the parameters; opening balances already saved with their own button
// stay saved.
void TFormConges::BtnAnnulerClick() { reject(); }
