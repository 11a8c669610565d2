/*
 * Edits mission orders: a grid over FDTableMISSION, entry fields, and the mode shown in the status
 * bar. In browsing mode a grid click copies the current row into the fields and records its number
 * in FCurrentMissionNum, which modify, delete and the Ctrl+H history act on; Add or Edit enters
 * editing mode, with m_modifying choosing at save between MissionStore's modify and add. A save
 * that passes validation leaves editing mode, clears the fields, reloads the list and proposes the
 * next number. The m_filling depth, raised through Filling, marks the program's own fills of the
 * fields. Keys press the buttons allowed in the current mode.
 */
#include "missions/ui/UMISSION.h"
#include "journal/ui/UJournal.h"
#include "missions/ui/UGestionDrapports.h"
#include "widgets/TickedDateEdit.h"
#include "data/AppError.h"
#include "data/Clock.h"
#include "data/TableDataset.h"
#include "dm/DM.h"
#include "employees/ui/USLALRIE.h"
#include "missions/MissionNumber.h"
#include "missions/MissionPrint.h"
#include "missions/MissionRecord.h"
#include "missions/MissionSearch.h"
#include "missions/MissionStore.h"
#include "missions/MissionTemplate.h"
#include "report/ui/ReportPreview.h"
#include "services/MessageService.h"
#include "services/ui/WindowService.h"
#include "widgets/DatasetGrid.h"
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

namespace {
// The pickers are being set by the program: their change handlers stay quiet.
class Filling {
public:
    // A depth rather than a flag, so a fill started inside another goes from 1 to 2 and back to 1,
    // not to 0, leaving the outer one still marked.
    explicit Filling(int& depth) : m_depth(depth) { ++m_depth; }
    ~Filling() { --m_depth; }
    // Not copyable: a copy would decrement the depth a second time.
    Filling(const Filling&) = delete;
    Filling& operator=(const Filling&) = delete;

private:
    int& m_depth;
};
} // namespace

// FormCreate comes last, once the bar buttons, the panels and the handlers exist, since it fills
// the fields and the status bar.
TFormMISSION::TFormMISSION(QWidget* parent) : EditorFormBase(frame(), parent) {
    setObjectName(QStringLiteral("FormMISSION"));
    QFont f = font();
    f.setFamilies({QStringLiteral("Segoe UI")});
    setFont(f);
    btnPrint = addBarButton("btnPrint", QStringLiteral("Impression Mission"));
    // Opens the browser of the mission report files.
    Button1 = addBarButton("Button1", QStringLiteral("Rapports de missions…"));
    buildLayout(buildEntryPanel());
    letTheModePanelRunOn();
    connectHandlers();
    FormCreate();
}

TFormMISSION::~TFormMISSION() = default;

// --- state --------------------------------------------------------------------------

TableDataset* TFormMISSION::missions() const { return DataModule1 ? DataModule1->FDTableMISSION : nullptr; }

// A missing data module, a dataset without connection or a closed connection all count as no
// database.
bool TFormMISSION::databaseOpen() const {
    const TableDataset* ds = missions();
    return ds && ds->connection() && ds->connection()->isOpen();
}

void TFormMISSION::SetIsEditing(bool value) {
    // Stored before writeModePanel, which reads it to label the mode.
    FIsEditing = value;
    setEntryMode(value);
    writeModePanel();
}

void TFormMISSION::writeStatus() {
    const TableDataset* ds = missions();
    const int count = ds && ds->active() ? ds->recordCount() : 0;
    setStatusPanelText(0, QStringLiteral("Total: %1 missions").arg(count));
    writePosition();
    writeModePanel();
}

void TFormMISSION::writePosition() {
    // Left as it was while the list is closed or empty.
    const TableDataset* ds = missions();
    if (ds && ds->active() && !ds->isEmpty())
        setStatusPanelText(1, QStringLiteral("Position: %1 / %2").arg(ds->recNo()).arg(ds->recordCount()));
}

void TFormMISSION::writeModePanel() {
    setStatusPanelText(2, FIsEditing ? QStringLiteral("Mode: Edition") : QStringLiteral("Mode: Consultation"));
}

void TFormMISSION::reloadList() {
    // Without a database the list stays empty rather than failing at every action.
    if (TableDataset* ds = missions(); ds && databaseOpen()) {
        ds->close();
        ds->open();   // the search filter stays on the dataset
    }
    writeStatus();
}

void TFormMISSION::proposeNumber() {
    if (!databaseOpen()) return;
    // The number is built from FDQuery1 and the present time; without a database the field keeps
    // what it had.
    edtNumMission->setText(MissionNumber::propose(*DataModule1->FDQuery1, Clock::now()));
}

// --- fields -------------------------------------------------------------------------

void TFormMISSION::clearFields() {
    Filling filling(m_filling);
    // Held across the whole reset, so every picker set below happens as the program's fill.
    for (QLineEdit* e : {edtNumMission, edtMatricule, edtLieu}) e->clear();
    mmoObjet->clear();
    mmoMoyens->clear();
    const QDateTime now = Clock::now();
    dtpDateCreation->setDateTime(now);
    dtpDateDebut->setDate(now.date());
    dtpDateFin->setDate(now.date());
    // A blank order has no end date until the user ticks it; its hours default to 8:00 to 17:00.
    dtpDateFin->setChecked(false);
    dtpHeureDebut->setTime(QTime(8, 0));
    dtpHeureFin->setTime(QTime(17, 0));
    // With no order loaded, edit and delete refuse, and modify has no number to write over.
    FCurrentMissionNum.clear();
}

void TFormMISSION::loadCurrentMission() {
    TableDataset* ds = missions();
    // With a closed or empty list the fields keep what they hold.
    if (!ds || !ds->active() || ds->isEmpty()) return;
    const MissionRecord r = MissionRecord::fromCurrentRow(*ds);
    Filling filling(m_filling);
    FCurrentMissionNum = r.number;
    edtNumMission->setText(r.number);
    edtMatricule->setText(r.matricule);
    edtLieu->setText(r.place);
    mmoObjet->setPlainText(r.purpose);
    mmoMoyens->setPlainText(r.means);
    dtpDateCreation->setDateTime(r.created);
    dtpDateDebut->setDate(r.startDate);
    dtpHeureDebut->setTime(r.startTime);
    dtpHeureFin->setTime(r.endTime);
    // Without an end date the unticked picker holds the start date, not the one it was
    // left with: the save compares the end date even unticked, and must not refuse the
    // order over a date nobody sees.
    dtpDateFin->setDate(r.endDate.value_or(r.startDate));
    dtpDateFin->setChecked(r.endDate.has_value());
}

MissionRecord TFormMISSION::readFields() const {
    MissionRecord r;
    r.number = edtNumMission->text();
    r.matricule = edtMatricule->text();
    r.created = dtpDateCreation->dateTime();
    r.startDate = dtpDateDebut->date();
    // An unticked end date leaves endDate empty, whatever date the picker holds.
    if (dtpDateFin->isChecked()) r.endDate = dtpDateFin->date();
    r.place = edtLieu->text();
    r.purpose = mmoObjet->toPlainText();
    r.means = mmoMoyens->toPlainText();
    r.startTime = dtpHeureDebut->time();
    r.endTime = dtpHeureFin->time();
    return r;
}

MissionPeriod TFormMISSION::period() const {
    // The end date is read whatever its tick, so validation and adjustment always see a date.
    return {dtpDateDebut->date(), dtpDateFin->date(), dtpHeureDebut->time(), dtpHeureFin->time()};
}

void TFormMISSION::keepPeriodConsistent() {
    const MissionPeriod::Adjusted a = period().keptConsistent();
    // The notice comes before the pickers move, and only for the end date; a moved end time passes
    // silently.
    if (a.endDateMoved) Msg::show(MissionPeriod::endDateMovedMessage());
    Filling filling(m_filling);
    if (a.endDateMoved) dtpDateFin->setDate(a.period.endDate);
    if (a.endTimeMoved) dtpHeureFin->setTime(a.period.endTime);
}

QWidget* TFormMISSION::controlOf(MissionValidation::Field field) const {
    using F = MissionValidation::Field;
    switch (field) {
    case F::Matricule: return edtMatricule;
    case F::Lieu: return edtLieu;
    case F::DateDebut: return dtpDateDebut;
    case F::HeureDebut: return dtpHeureDebut;
    }
    // Reached only for a value outside the enum; the matricule then takes the focus.
    return edtMatricule;
}

bool TFormMISSION::validate() {
    // Only the first failing check is shown, and its control takes the focus so the user lands
    // where to correct.
    const auto failure = MissionValidation::firstFailure({edtMatricule->text(), edtLieu->text(), period()});
    if (!failure) return true;
    Msg::show(failure->message);
    controlOf(failure->field)->setFocus();
    return false;
}

// --- handlers -----------------------------------------------------------------------

void TFormMISSION::FormCreate() {
    FIsEditing = false;
    FCurrentMissionNum.clear();
    // Set directly and then through SetIsEditing, so the entry panel and the mode label agree from
    // the start.
    SetIsEditing(false);
    // The instance made at start-up must not stop the program over a database error.
    try {
        reloadList();
        clearFields();
        proposeNumber();
    } catch (const AppError& e) {
        Msg::error(e.text());
    }
    setKeyPreview(true);
}

void TFormMISSION::btnAddClick() {
    // The fields keep what they hold: an order loaded just before serves as a model.
    m_modifying = false;
    SetIsEditing(true);
    proposeNumber();
    edtMatricule->setFocus();
}

void TFormMISSION::btnEditClick() {
    // An empty FCurrentMissionNum means no order was loaded since the last clearFields.
    if (FCurrentMissionNum.isEmpty()) {
        Msg::show(QStringLiteral("Sélectionnez une mission à modifier"));
        return;
    }
    m_modifying = true;
    SetIsEditing(true);
}

void TFormMISSION::btnDeleteClick() {
    if (FCurrentMissionNum.isEmpty()) {
        Msg::show(QStringLiteral("Veuillez sélectionner une mission à supprimer"));
        return;
    }
    if (!Msg::confirm(QStringLiteral("Supprimer la mission %1?").arg(FCurrentMissionNum))) return;
    try {
        MissionStore(*missions()).remove(FCurrentMissionNum);
    } catch (const AppError& e) {
        Msg::show(QStringLiteral("Erreur: ") + e.text());
        return;
    }
    Msg::show(QStringLiteral("Mission supprimée avec succès!"));
    clearFields();
    proposeNumber();
    reloadList();
}

void TFormMISSION::btnSaveClick() {
    if (!validate()) return;
    // Read once, so the store call and the success message follow the same choice.
    const bool modifying = m_modifying;
    try {
        // A missing dataset is turned into an AppError so it meets the same message as a store
        // failure.
        if (!missions()) throw AppError(QStringLiteral("La base de données n'est pas ouverte"));
        MissionStore store(*missions());
        if (modifying) store.modify(FCurrentMissionNum, readFields());
        else store.add(readFields());
    } catch (const AppError& e) {
        // After a failure the form stays in editing mode with the fields as typed, so the user can
        // correct and save again.
        Msg::show(QStringLiteral("Erreur lors de la sauvegarde: ") + e.text());
        return;
    }
    Msg::show(modifying ? QStringLiteral("Mission modifiée avec succès!") : QStringLiteral("Mission ajoutée avec succès!"));
    m_modifying = false;
    SetIsEditing(false);
    clearFields();
    reloadList();
    proposeNumber();
}

void TFormMISSION::btnCancelClick() {
    // Cancelling discards the typed values: the fields are cleared rather than restored from the
    // loaded order.
    if (!Msg::confirm(QStringLiteral("Annuler les modifications?"))) return;
    m_modifying = false;
    SetIsEditing(false);
    reloadList();
    clearFields();
    proposeNumber();
}

void TFormMISSION::btnRefreshClick() {
    // The mode stays; a modification under way has no loaded order any more, and its
    // save is refused (MissionStore::modify) rather than written into another order.
    reloadList();
    clearFields();
    proposeNumber();
    writeStatus();
}

void TFormMISSION::btnCloseClick() { hide(); }

void TFormMISSION::btnPrintClick() {
    TableDataset* ds = missions();
    if (!ds || !ds->active() || ds->isEmpty()) {
        Msg::show(QStringLiteral("Veuillez sélectionner une mission à imprimer"));
        return;
    }
    // The order under the list's cursor, as stored.
    const QString number = ds->currentValue(ds->fieldIndex(QStringLiteral("N_MISSION"))).toString();
    try {
        TDataModule1& dm = *DataModule1;
        const auto prepared = MissionPrint::prepare(*dm.FDQueryMISSION, number, dm.frxReportMISSION, dm.reportSources());
        if (!prepared) {
            Msg::show(MissionPrint::noDataMessage(number));
            return;
        }
        // Printed with the built-in template in place of an unreadable file: said once.
        if (!dm.frxReportMISSIONProblem.isEmpty() && !m_templateProblemShown) {
            StatusBar1->showMessage(dm.frxReportMISSIONProblem);
            m_templateProblemShown = true;
        }
        ReportPreview preview(*prepared, this);
        // The designer, opened from the preview, changes the run's template.
        preview.setTemplateSource(&dm.frxReportMISSION, dm.reportSources(), MissionTemplate::guard());
        WindowService::instance().showModal(preview);
    } catch (const AppError& e) {
        Msg::show(QStringLiteral("Erreur lors de l'impression: ") + e.text());
    }
}

void TFormMISSION::Button1Click() { TFormReportBrowser::ShowMissionReports(); }

void TFormMISSION::btnMatriculeClick() { Windows::openModal<TFormSLARIE>(this); }

void TFormMISSION::edtSearchChange() {
    if (TableDataset* ds = missions()) {
        // Filtering is switched off first, so a search for which MissionSearch gives no filter
        // shows every row.
        ds->setFiltered(false);
        const QString filter = MissionSearch::filter(edtSearch->text());
        if (!filter.isEmpty()) {
            ds->setFilter(filter);
            ds->setFiltered(true);
        }
    }
    writeStatus();
}

void TFormMISSION::DBGrid1CellClick() {
    // Ignored while editing, so a click on the list cannot overwrite an entry in progress.
    if (FIsEditing) return;
    loadCurrentMission();
}

// All four pickers lead to the same adjustment, whichever of them moved.
void TFormMISSION::dtpDateDebutChange() { keepPeriodConsistent(); }
void TFormMISSION::dtpDateFinChange() { keepPeriodConsistent(); }
void TFormMISSION::dtpHeureDebutChange() { keepPeriodConsistent(); }
void TFormMISSION::dtpHeureFinChange() { keepPeriodConsistent(); }

// --- keys ---------------------------------------------------------------------------

bool TFormMISSION::FormKeyDown(QKeyEvent* event) {
    // The journal's history of the mission shown.
    if (event->key() == Qt::Key_H && event->modifiers() == Qt::ControlModifier) {
        // With no order loaded the number is empty and passed on as it is.
        TFormJournal::ShowHistory(QStringLiteral("MISSION_ORDERS"), FCurrentMissionNum, this);
        return true;
    }
    QPushButton* button = nullptr;
    switch (event->key()) {
    // Escape and F12 act only in editing mode, F9 to F11 only in browsing mode, as the buttons of
    // each mode.
    case Qt::Key_Escape: button = FIsEditing ? btnCancel : nullptr; break;
    case Qt::Key_F12: button = FIsEditing ? btnSave : nullptr; break;
    case Qt::Key_F9: button = FIsEditing ? nullptr : btnDelete; break;
    case Qt::Key_F10: button = FIsEditing ? nullptr : btnEdit; break;
    case Qt::Key_F11: button = FIsEditing ? nullptr : btnAdd; break;
    default: return false;
    }
    // A mapped key in the wrong mode returns false, so it goes on like any other key.
    if (!button) return false;
    button->click();
    // Used once: a key no control takes would otherwise climb to every parent's filter.
    return true;
}

void TFormMISSION::edtMatriculeKeyPress(QKeyEvent* event) {
    // The key is not consumed: eventFilter still passes it on to the base class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) edtLieu->setFocus();
}

bool TFormMISSION::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses of the matricule field are looked at; everything, those included, then goes
    // to the base filter.
    if (watched == edtMatricule && event->type() == QEvent::KeyPress) edtMatriculeKeyPress(static_cast<QKeyEvent*>(event));
    return EditorFormBase::eventFilter(watched, event);
}
