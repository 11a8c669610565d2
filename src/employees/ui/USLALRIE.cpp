/*
 * Runs the employee register window: a filtered grid over the shared SALARIES query beside an
 * entry panel whose fields are loaded from the grid's current row and saved through EmployeeStore.
 * FIsEditing tells a save whether to modify the loaded matricule held in FCurrentMatricule or add
 * a new employee, and it also stops grid clicks from replacing a loaded employee. Every search or
 * status change reapplies the whole filter. The list is reopened on show, save, delete, cancel and
 * refresh, and the status panels are rewritten each time. Reference editors opened from the panel
 * reread the look-up lists when they close.
 */
#include "employees/ui/USLALRIE.h"
#include "services/ui/WindowService.h"
#include "data/Clock.h"
#include "dm/DM.h"
#include "data/AppError.h"
#include "widgets/TickedDateEdit.h"
#include "employees/EmployeeChoices.h"
#include "employees/EmployeeRecord.h"
#include "employees/EmployeeStore.h"
#include "reference/LookupEntries.h"
#include "reference/ui/UCF.h"
#include "reference/ui/UContrat.h"
#include "reference/ui/UFONCTION.h"
#include "widgets/DatasetGrid.h"
#include "widgets/OptionalDateEdit.h"
#include "services/MessageService.h"
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QTabWidget>

namespace {

// Copies a combo's entries into a list so the LookupEntries matchers can return an index into it.
QStringList itemsOf(const QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
    return items;
}

void fill(QComboBox* list, const QStringList& entries) {
    list->clear();
    list->addItems(entries);
    list->setCurrentIndex(-1);   // a list starts with nothing selected
}

// Index -1 gives an empty string, so an unselected list is written as empty text.
QString selectedText(const QComboBox* list) { return list->currentIndex() < 0 ? QString() : list->currentText(); }

QString selectedCode(const QComboBox* list) {
    // Only the code part of a "code - label" entry is stored, which is what indexOfCode matches
    // against when the employee is loaded again.
    return list->currentIndex() < 0 ? QString() : LookupEntries::codeOf(list->currentText());
}

} // namespace

TFormSLARIE::TFormSLARIE(QWidget* parent) : EditorFormBase(frame(), parent) {
    setObjectName(QStringLiteral("FormSLARIE"));
    btnHistorique = addBarButton("btnHistorique", QStringLiteral("Historique (F8)"));
    buildLayout(buildEntryPanel(), buildStatusFilter() << buildLeaveBalance());
    findChild<QSplitter*>(QStringLiteral("Splitter1"))->setSizes({450, 1000});
    // Enter on a radio button of the search strip leaves the list as it is.
    setEnterClicks(EditorChrome::EnterClicks::PushButtonsOnly);
    setWindowState(Qt::WindowMaximized);
    // Without the shared query the grid gets no row colouring and no position updates.
    if (Dataset* ds = salaries()) {
        DBGrid1->datasetModel()->setRowBackground([this](int row) { return DBGrid1DrawColumnCell(row); });
        // The position panel follows the list's cursor, clicks included.
        connect(ds, &Dataset::currentRowChanged, this, [this](int) {
            Dataset* d = salaries();
            // m_filtering stays true while applyFilter changes the filter, so the cursor moves it
            // causes write no position; writeStatus writes the position once afterwards.
            if (!m_filtering && d && d->active() && !d->isEmpty())
                setStatusPanelText(1, QStringLiteral("Position: %1 / %2").arg(d->recNo()).arg(d->recordCount()));
        });
    }
    connectHandlers();
    FormCreate();
}

TFormSLARIE::~TFormSLARIE() = default;

// --- state ------------------------------------------------------------------------

Dataset* TFormSLARIE::salaries() const { return DataModule1 ? DataModule1->FDTQuerySALARIES : nullptr; }

bool TFormSLARIE::hasCurrentRow() const {
    Dataset* ds = salaries();
    return ds && ds->active() && !ds->isEmpty();
}

QList<QWidget*> TFormSLARIE::entryControls() const {
    return {edtMatricule, edtNom,        edtPrenom,  dtpDateNaiss,   edtLieuNaiss, cbSexe,
            edtAdresse,   dtpDateEntree, dtpDateSortie, cbSitFam,    cbRegime,     cbCentreFrais,
            btnCentreFrais, cbFonction,  btnFonction, cbCategorie,   cbTypeContrat, BtnContrat,
            edtNomA,      edtPrenomA,    edtLieuNaissA, edtAdresseA, edtVilleA,    edtVille,
            edtNbrEnfScolarise, cbBlock, cbGroupeSanguin};
}

// FIsEditing is set here, but add and edit set it again right after, because entry mode alone does
// not tell a new employee from a modification.
void TFormSLARIE::SetIsEditing(bool value) {
    FIsEditing = value;
    m_entryMode = value;
    setEntryMode(value);
    writeModePanel();
}

void TFormSLARIE::writeStatus() {
    Dataset* ds = salaries();
    const bool open = ds && ds->active();
    const int count = open ? ds->recordCount() : 0;
    setStatusPanelText(0, QStringLiteral("Total: %1 salariés").arg(count));
    // A list that shows nobody leaves the last position written.
    if (open && count > 0) setStatusPanelText(1, QStringLiteral("Position: %1 / %2").arg(ds->recNo()).arg(count));
    writeModePanel();
}

void TFormSLARIE::writeModePanel() {
    setStatusPanelText(2, m_entryMode ? QStringLiteral("Mode: Edition") : QStringLiteral("Mode: Consultation"));
}

// --- lists ------------------------------------------------------------------------

void TFormSLARIE::fillFixedLists() {
    fill(cbSexe, EmployeeChoices::sexes());
    fill(cbSitFam, EmployeeChoices::familySituations());
    fill(cbRegime, EmployeeChoices::regimes());
    fill(cbCategorie, EmployeeChoices::categories());
    fill(cbBlock, EmployeeChoices::blockChoices());
    fill(cbGroupeSanguin, EmployeeChoices::bloodGroups());
}

void TFormSLARIE::fillLookupLists() {
    TDataModule1* dm = DataModule1;
    // A missing data module passes null datasets, which LookupEntries::read turns into empty
    // lists.
    fill(cbFonction, LookupEntries::read(dm ? dm->FDQueryFON : nullptr, QStringLiteral("CODE_FO"), QStringLiteral("LIBELLE_FO")));
    fill(cbCentreFrais, LookupEntries::read(dm ? dm->FDQueryCF : nullptr, QStringLiteral("CODE_CF"), QStringLiteral("LIBELLE_CF")));
    fill(cbTypeContrat, LookupEntries::read(dm ? dm->FDTable_TypesContrats : nullptr, QStringLiteral("CODE"), QStringLiteral("LIBELLE")));
}

void TFormSLARIE::reloadList() {
    Dataset* ds = salaries();
    // Without a database the list stays empty rather than failing at every opening.
    if (ds && ds->connection() && ds->connection()->isOpen()) {
        // Closing and reopening queries the table again, so the list shows the rows as they are
        // stored after a write.
        ds->close();
        ds->open();
    }
    writeStatus();
}

EmployeeFilter::Status TFormSLARIE::selectedStatus() const {
    if (rbInactifs->isChecked()) return EmployeeFilter::Status::Inactive;
    if (rbTous->isChecked()) return EmployeeFilter::Status::All;
    // Active is the fallback whenever neither of the other two buttons is checked.
    return EmployeeFilter::Status::Active;
}

void TFormSLARIE::applyFilter() {
    if (Dataset* ds = salaries()) {
        // The rollback restores m_filtering when the scope ends, even if a dataset call throws.
        const QScopedValueRollback filtering(m_filtering, true);
        // Filtering is switched off first and switched back on only when build returns something,
        // so Tous with an empty search shows the whole table.
        ds->setFiltered(false);
        const QString filter = EmployeeFilter::build(edtSearch->text(), selectedStatus());
        if (!filter.isEmpty()) {
            ds->setFilter(filter);
            ds->setFiltered(true);
        }
    }
    writeStatus();
}

QVariant TFormSLARIE::DBGrid1DrawColumnCell(int row) const {
    Dataset* ds = salaries();
    const int column = ds ? ds->fieldIndex(QStringLiteral("DATE_SORTIE")) : -1;
    // When the query has no DATE_SORTIE column, no row is coloured.
    if (column < 0) return {};
    const QVariant& departure = ds->visibleValue(row, column);
    // A departure value that is null or shows as empty text keeps the default background; any
    // other value colours the row.
    if (departure.isNull() || departure.toString().isEmpty()) return {};
    return QColor(255, 221, 221);   // departed employees in light red
}

// --- fields -----------------------------------------------------------------------

void TFormSLARIE::clearFields() {
    for (QLineEdit* e : {edtMatricule, edtNom, edtPrenom, edtLieuNaiss, edtAdresse, edtNomA, edtPrenomA, edtLieuNaissA,
                         edtAdresseA, edtVilleA, edtVille, edtNbrEnfScolarise})
        e->clear();
    resetDates();
    dtpDateSortie->setChecked(false);
    for (QComboBox* c : {cbSexe, cbSitFam, cbRegime, cbCentreFrais, cbFonction, cbCategorie, cbTypeContrat, cbBlock, cbGroupeSanguin})
        c->setCurrentIndex(-1);
    // An empty FCurrentMatricule means no employee is loaded.
    FCurrentMatricule.clear();
    showLeaveBalance();
}

void TFormSLARIE::resetDates() {
    const QDate today = Clock::today();
    // The birth date starts 7300 days back, about twenty years before today, and the entry date
    // starts at today, as the defaults for a new employee.
    dtpDateNaiss->setStartDate(today.addDays(-7300));
    dtpDateNaiss->setValue(today.addDays(-7300));
    dtpDateEntree->setStartDate(today);
    dtpDateEntree->setValue(today);
}

void TFormSLARIE::loadCurrentEmployee() {
    // With no current row the fields keep whatever they held.
    if (!hasCurrentRow()) return;
    const EmployeeRecord r = EmployeeRecord::fromCurrentRow(*salaries());
    // FCurrentMatricule keeps the loaded key for modify, even if the grid's cursor moves
    // afterwards.
    FCurrentMatricule = r.matricule;
    edtMatricule->setText(r.matricule);
    edtNom->setText(r.nom);
    edtPrenom->setText(r.prenom);
    edtNomA->setText(r.nomA);
    edtPrenomA->setText(r.prenomA);
    // An empty date shows empty and stays so unless the user sets one: never the date of
    // the employee shown before.
    dtpDateNaiss->setValue(r.dateNaissance);
    edtLieuNaiss->setText(r.lieuNaissance);
    edtLieuNaissA->setText(r.lieuNaissanceA);
    edtAdresse->setText(r.adresse);
    edtAdresseA->setText(r.adresseA);
    edtVille->setText(r.ville);
    edtVilleA->setText(r.villeA);
    dtpDateEntree->setValue(r.dateEntree);
    // The departure picker always gets a date, today when none is stored, and its tick tells
    // whether that date counts.
    dtpDateSortie->setDate(r.dateSortie.value_or(Clock::today()));
    dtpDateSortie->setChecked(r.dateSortie.has_value());
    // Fixed lists match the stored text while ignoring ASCII case, whereas the look-up lists below
    // match the exact code. A stored value found in no entry selects nothing (index -1).
    auto select = [](QComboBox* list, const QString& stored) {
        list->setCurrentIndex(LookupEntries::indexIgnoringAsciiCase(itemsOf(list), stored));
    };
    select(cbSexe, r.sexe);
    select(cbSitFam, r.sitFam);
    select(cbRegime, r.regime);
    select(cbCategorie, r.categorie);
    select(cbGroupeSanguin, r.groupeSanguin);
    cbCentreFrais->setCurrentIndex(LookupEntries::indexOfCode(itemsOf(cbCentreFrais), r.centreDeFrais));
    cbFonction->setCurrentIndex(LookupEntries::indexOfCode(itemsOf(cbFonction), r.fonction));
    cbTypeContrat->setCurrentIndex(LookupEntries::indexOfCode(itemsOf(cbTypeContrat), r.typeContrat));
    edtNbrEnfScolarise->setText(r.nbrEnfScolarise);
    // Index 0 is the first entry of blockChoices and index 1 the second; a null BLOCK selects
    // nothing.
    cbBlock->setCurrentIndex(r.block ? (*r.block ? 0 : 1) : -1);
    showLeaveBalance();
}

EmployeeRecord TFormSLARIE::readFields() const {
    EmployeeRecord r;
    r.matricule = edtMatricule->text();
    r.nom = edtNom->text();
    r.prenom = edtPrenom->text();
    r.nomA = edtNomA->text();
    r.prenomA = edtPrenomA->text();
    r.dateNaissance = dtpDateNaiss->value();
    r.lieuNaissance = edtLieuNaiss->text();
    r.lieuNaissanceA = edtLieuNaissA->text();
    r.sexe = selectedText(cbSexe);
    r.adresse = edtAdresse->text();
    r.adresseA = edtAdresseA->text();
    r.ville = edtVille->text();
    r.villeA = edtVilleA->text();
    r.dateEntree = dtpDateEntree->value();
    r.dateSortie = dtpDateSortie->checkedDate();
    r.sitFam = selectedText(cbSitFam);
    r.regime = selectedText(cbRegime);
    r.centreDeFrais = selectedCode(cbCentreFrais);
    r.fonction = selectedCode(cbFonction);
    r.categorie = selectedText(cbCategorie);
    r.typeContrat = selectedCode(cbTypeContrat);
    r.nbrEnfScolarise = edtNbrEnfScolarise->text();
    // With no selection block stays empty, which assignTo stores as false.
    if (cbBlock->currentIndex() >= 0) r.block = cbBlock->currentIndex() == 0;
    r.groupeSanguin = selectedText(cbGroupeSanguin);
    return r;
}

QWidget* TFormSLARIE::controlOf(EmployeeValidation::Field field) const {
    using F = EmployeeValidation::Field;
    switch (field) {
    case F::Matricule: return edtMatricule;
    case F::Nom: return edtNom;
    case F::Prenom: return edtPrenom;
    case F::Sexe: return cbSexe;
    case F::DateEntree: return dtpDateEntree;
    case F::DateSortie: return dtpDateSortie->editor();
    case F::SitFam: return cbSitFam;
    case F::Regime: return cbRegime;
    case F::CentreDeFrais: return cbCentreFrais;
    case F::Fonction: return cbFonction;
    case F::Categorie: return cbCategorie;
    case F::TypeContrat: return cbTypeContrat;
    }
    // Reached only for a value outside the enum; the matricule box is the fallback.
    return edtMatricule;
}

bool TFormSLARIE::validate() {
    EmployeeValidation::Input in;
    in.matricule = edtMatricule->text();
    in.nom = edtNom->text();
    in.prenom = edtPrenom->text();
    in.sexeChosen = cbSexe->currentIndex() >= 0;
    // A missing date becomes an invalid QDate, which the validation reads as no date.
    in.dateEntree = dtpDateEntree->value().value_or(QDate());
    in.dateSortie = dtpDateSortie->checkedDate().value_or(QDate());
    in.sitFamChosen = cbSitFam->currentIndex() >= 0;
    in.regimeChosen = cbRegime->currentIndex() >= 0;
    in.centreDeFraisChosen = cbCentreFrais->currentIndex() >= 0;
    in.fonctionChosen = cbFonction->currentIndex() >= 0;
    in.categorieChosen = cbCategorie->currentIndex() >= 0;
    in.typeContratChosen = cbTypeContrat->currentIndex() >= 0;
    const auto failure = EmployeeValidation::firstFailure(in, Clock::today());
    // On a failure the message is shown, the control's tab is brought forward, the control takes
    // the focus and the save stops.
    if (!failure) return true;
    Msg::show(failure->message);
    QWidget* control = controlOf(failure->field);
    // The control may sit on a tab that is not shown.
    for (int i = 0; i < PageControl1->count(); ++i)
        if (PageControl1->widget(i)->isAncestorOf(control)) PageControl1->setCurrentIndex(i);
    control->setFocus();
    return false;
}

// --- handlers ---------------------------------------------------------------------

void TFormSLARIE::FormCreate() {
    FIsEditing = false;
    FCurrentMatricule.clear();
    fillFixedLists();
    SetIsEditing(false);
    fillLookupLists();
    // The list is read when the window shows (FormShow): the hidden instance made at
    // start-up does not query the employees a second time.
    writeStatus();
    resetDates();
    dtpDateSortie->setDate(Clock::today());   // shown greyed until the box is ticked
}

void TFormSLARIE::FormShow() {
    // The list always matches the selected status, whatever an earlier opening left on
    // the shared query.
    applyFilter();
    // The filter is set before the reopen, so the reopened query shows only the matching rows.
    reloadList();
}

void TFormSLARIE::btnAddClick() {
    clearFields();
    SetIsEditing(true);
    // SetIsEditing(true) also set FIsEditing; it is cleared here so that the save adds rather than
    // modifies.
    FIsEditing = false;   // a new employee
    PageControl1->setCurrentWidget(tsFrancais);
    edtMatricule->setFocus();
}

void TFormSLARIE::btnEditClick() {
    if (!hasCurrentRow()) {
        Msg::show(QStringLiteral("Aucun salarié à modifier!"));
        return;
    }
    // Loading comes before entering edit mode, so FCurrentMatricule holds the key that modify will
    // look up.
    loadCurrentEmployee();
    SetIsEditing(true);
    FIsEditing = true;
    edtMatricule->setEnabled(false);   // a saved matricule never changes
}

void TFormSLARIE::btnDeleteClick() {
    if (!hasCurrentRow()) {
        Msg::show(QStringLiteral("Aucun salarié à supprimer!"));
        return;
    }
    // hasCurrentRow above ensures salaries() is not null here.
    Dataset& ds = *salaries();
    const QString question = QStringLiteral("Supprimer le salarié %1 %2?")
                                 .arg(ds.fieldByName(QStringLiteral("NOM")).asString(),
                                      ds.fieldByName(QStringLiteral("PRENOM")).asString());
    if (!Msg::confirm(question)) return;
    try {
        // Only AppError is caught; the fields and the list are reset only once the delete has
        // succeeded.
        ds.deleteRecord();
        Msg::show(QStringLiteral("Salarié supprimé avec succès!"));
        clearFields();
        reloadList();
    } catch (const AppError& e) {
        Msg::show(QStringLiteral("Erreur: ") + e.text());
    }
}

void TFormSLARIE::btnSaveClick() {
    if (!validate()) return;
    Dataset* ds = salaries();
    // Captured before the write so the message after it names the action that was actually taken.
    const bool modifying = FIsEditing;
    try {
        // Raised inside the try so it is reported like any error from the store.
        if (!ds) throw AppError(QStringLiteral("Aucune base de données n'est ouverte"));
        EmployeeStore store(*ds);
        if (modifying) store.modify(FCurrentMatricule, readFields());
        else store.add(readFields());
        // The names are read from the boxes before clearFields empties them.
        Msg::show(QStringLiteral("Salarié %1 %2 %3 avec succès!")
                      .arg(edtNom->text(), edtPrenom->text(),
                           modifying ? QStringLiteral("modifié") : QStringLiteral("ajouté")));
        SetIsEditing(false);
        clearFields();
        reloadList();   // writes the status line
    } catch (const AppError& e) {
        // The pending row goes first; the typed values stay for another try.
        if (ds && ds->state() != Dataset::State::Browse && ds->active()) ds->cancel();
        Msg::show(QStringLiteral("Erreur: ") + e.text());
    }
}

void TFormSLARIE::btnCancelClick() {
    if (!Msg::confirm(QStringLiteral("Annuler les modifications?"))) return;
    Dataset* ds = salaries();
    // Any pending edit on the shared query is dropped before the list is reopened.
    if (ds && ds->active()) ds->cancel();
    SetIsEditing(false);
    reloadList();
    // The fields are cleared after the reopen, so the cancelled entry leaves nothing in the panel.
    clearFields();
}

void TFormSLARIE::btnRefreshClick() {
    reloadList();   // writes the status line
    clearFields();
    // The look-up lists are reread as well, picking up codes changed through the reference
    // editors.
    fillLookupLists();
}

template <class Editor>
void TFormSLARIE::openReferenceEditor() {
    // The editor runs modally, so the lists are reread only after it closes, with whatever it
    // saved.
    Windows::openModal<Editor>(this);
    fillLookupLists();
}

void TFormSLARIE::btnCentreFraisClick() { openReferenceEditor<TFormcentredefrais>(); }
void TFormSLARIE::btnFonctionClick() { openReferenceEditor<TFormFONCTION>(); }
void TFormSLARIE::BtnContratClick() { openReferenceEditor<TFormTypesContrats>(); }

// Each change to the search text reapplies the whole filter.
void TFormSLARIE::edtSearchChange() { applyFilter(); }
void TFormSLARIE::rbActifsClick() { applyFilter(); }
void TFormSLARIE::rbInactifsClick() { applyFilter(); }
void TFormSLARIE::rbTousClick() { applyFilter(); }

void TFormSLARIE::DBGrid1CellClick() {
    if (FIsEditing) return;   // a modification keeps the loaded employee
    loadCurrentEmployee();
}
