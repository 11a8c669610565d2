/*
 * A window listing one year's public holidays from JOURS_FERIES and editing them through
 * HolidayStore. The list is a QueryDataset bound to the year in the spin box; reloadList reopens
 * it with that year's bounds and reapplies the search text. Add and Edit open the entry panel, and
 * Save calls insert or update according to FIsEditing. For an update, FCurrentHoliday holds the
 * row as it was read, for the store to compare against. Edit, delete and grid clicks read the
 * selected row again from the database by its ID.
 */
#include "holidays/ui/UJoursFeries.h"
#include "text/EditorFilter.h"
#include "data/AppError.h"
#include "data/Clock.h"
#include "data/QueryDataset.h"
#include "data/Regional.h"
#include "dm/DM.h"
#include "widgets/DatePicker.h"
#include "holidays/HolidayProposal.h"
#include "holidays/HolidayStore.h"
#include "holidays/HolidayValidation.h"
#include "services/MessageService.h"
#include "widgets/DatasetGrid.h"
#include "widgets/EnterChain.h"
#include "widgets/TextColumnLimit.h"
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace {

const QString kFixe = QStringLiteral("Fixe");
const QString kReligieux = QStringLiteral("Religieux");
const QString kNoDatabase = QStringLiteral("Aucune base de données n'est ouverte");

// Null when no database is open; m_list then stays null and every list operation returns early.
QueryDataset* makeList() {
    if (!DataModule1 || !DataModule1->FDConnection1.isOpen()) return nullptr;
    return new QueryDataset(&DataModule1->FDConnection1, QStringLiteral("FDQueryJoursFeries"),
                            QStringLiteral("SELECT * FROM JOURS_FERIES WHERE [DATE] >= :Debut AND [DATE] < :Fin ORDER BY [DATE], ID"));
}

} // namespace

// Static, because it runs before the base class is constructed; the dataset it gets may be null.
EditorFrame TFormJoursFeries::frame(QueryDataset* list) {
    EditorFrame f;
    f.caption = QStringLiteral("Jours fériés");
    f.banner = QStringLiteral("Jours fériés");
    f.searchHint = QStringLiteral("Libellé...");
    f.dataset = list;
    f.columns = {{QStringLiteral("DATE"), QStringLiteral("Date"), 90},
                 {QStringLiteral("LIBELLE"), QStringLiteral("Libellé"), 230},
                 {QStringLiteral("LIBELLE_A"), QStringLiteral("التسمية"), 170},
                 {QStringLiteral("RELIGIEUX"), QStringLiteral("Type"), 80},
                 {QStringLiteral("CONFIRME"), QStringLiteral("Confirmé"), 90}};
    // Each entry gives a column, the text shown for true and the text shown for false.
    f.yesNoColumns = {{QStringLiteral("RELIGIEUX"), kReligieux, kFixe},
                      {QStringLiteral("CONFIRME"), QStringLiteral("Oui"), QStringLiteral("À confirmer")}};
    f.listName = QStringLiteral("Liste des jours fériés");
    f.fitColumnsToList = true;
    f.clientSize = QSize(960, 560);
    f.entryPanelWidth = 300;
    f.buttonCaptions.add = QStringLiteral("Ajouter (F11)");
    f.buttonCaptions.edit = QStringLiteral("Modifier (F10)");
    f.buttonCaptions.remove = QStringLiteral("Supprimer (F9)");
    f.buttonCaptions.save = QStringLiteral("Sauvegarder (F12)");
    f.statusPanels = {520};
    return f;
}

TFormJoursFeries::TFormJoursFeries(QWidget* parent) : EditorFormBase(frame(makeList()), parent) {
    // The base class hands the dataset back. Parenting it to the window makes Qt delete it with
    // the window; qobject_cast gives null when makeList returned none.
    m_list = qobject_cast<QueryDataset*>(dataset());
    if (m_list) m_list->setParent(this);
    setObjectName(QStringLiteral("FormJoursFeries"));

    edtAnnee = new QSpinBox(this);
    edtAnnee->setObjectName(QStringLiteral("edtAnnee"));
    edtAnnee->setRange(HolidayProposal::kFirstYear, HolidayProposal::kLastYear);
    // Today's year is clamped into the spin box's range, so a clock year of 2101 starts the box on
    // 2100.
    edtAnnee->setValue(std::clamp(Clock::today().year(), HolidayProposal::kFirstYear, HolidayProposal::kLastYear));
    edtAnnee->setToolTip(QStringLiteral("L'année dont la liste montre les jours fériés"));
    QLabel* yearCaption = captionFor(edtAnnee, QStringLiteral("Année :"));
    btnProposer = addBarButton("btnProposer", QStringLiteral("Proposer l'année"));
    btnProposer->setToolTip(QStringLiteral("Enregistre les jours fériés du pays pour l'année affichée ; "
                                           "les fêtes religieuses restent à confirmer"));

    buildLayout(buildEntryPanel(), {yearCaption, edtAnnee});
    // The order in which Enter moves from one control to the next, ending on Save.
    new EnterChain({dtpDate, edtLibelle, edtLibelleA, cbType, chkConfirme, btnSave}, this);
    connect(btnProposer, &QPushButton::clicked, this, &TFormJoursFeries::btnProposerClick);
    // A change of year reloads the list. btnSaveClick blocks this signal while it moves the year
    // itself.
    connect(edtAnnee, &QSpinBox::valueChanged, this, &TFormJoursFeries::edtAnneeChange);
    setKeyPreview(true);
    // Comes after buildLayout because clearFields uses dtpDate, built there, and shownYear.
    clearFields();
    showEntry(false);
}

TFormJoursFeries::~TFormJoursFeries() = default;

QWidget* TFormJoursFeries::buildEntryPanel() {
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    auto add = [&](QWidget* control, const QString& caption, bool required = false) {
        column->addWidget(captionFor(control, caption, required));
        column->addWidget(control);
        column->addSpacing(4);
    };
    dtpDate = makeDatePicker(panel, "dtpDate");
    // The last day of kLastYear, the same upper bound the validation enforces.
    dtpDate->setMaximumDate(QDate(HolidayProposal::kLastYear, 12, 31));
    dtpDate->setToolTip(QStringLiteral("JJ/MM/AAAA (Enter → Libellé)"));
    add(dtpDate, QStringLiteral("Date :"), true);
    edtLibelle = EditorChrome::makeEdit(panel, "edtLibelle", QStringLiteral("Libellé en français (Enter → التسمية)"));
    TextColumnLimit::apply(edtLibelle);
    add(edtLibelle, QStringLiteral("Libellé :"), true);
    edtLibelleA = EditorChrome::makeEdit(panel, "edtLibelleA", QStringLiteral("التسمية بالعربية"));
    edtLibelleA->setLayoutDirection(Qt::RightToLeft);   // Arabic reads from the right
    TextColumnLimit::apply(edtLibelleA);
    add(edtLibelleA, QStringLiteral("التسمية :"));
    cbType = new QComboBox(panel);
    cbType->setObjectName(QStringLiteral("cbType"));
    cbType->addItems({kFixe, kReligieux});
    cbType->setToolTip(QStringLiteral("Fixe : une date du calendrier civil ; religieux : une date du calendrier hégirien"));
    add(cbType, QStringLiteral("Type :"));
    chkConfirme = new QCheckBox(QStringLiteral("Date confirmée"), panel);
    chkConfirme->setObjectName(QStringLiteral("chkConfirme"));
    chkConfirme->setToolTip(QStringLiteral("Une fête religieuse proposée reste « à confirmer » jusqu'à l'observation de la lune ; "
                                           "seuls les jours confirmés sont grisés sur l'état mensuel"));
    add(chkConfirme, QStringLiteral("Confirmation :"));
    column->addStretch(1);
    return panel;
}

QList<QWidget*> TFormJoursFeries::entryControls() const { return {dtpDate, edtLibelle, edtLibelleA, cbType, chkConfirme}; }

void TFormJoursFeries::showEntry(bool on, QWidget* focus) {
    setEntryMode(on, focus);
    // A proposal reads the list again: not while a holiday is being typed.
    btnProposer->setEnabled(!on);
}

// Returns whether a function key was handled.
bool TFormJoursFeries::FormKeyDown(QKeyEvent* event) { return pressFunctionKey(event->key()); }

Connection* TFormJoursFeries::connection() const {
    return DataModule1 && DataModule1->FDConnection1.isOpen() ? &DataModule1->FDConnection1 : nullptr;
}

int TFormJoursFeries::shownYear() const { return edtAnnee->value(); }

// False when there is no database (m_list null) or the year has no holiday.
bool TFormJoursFeries::hasCurrentRow() const { return m_list && m_list->active() && !m_list->isEmpty(); }

// Null without a connection, without a selected row, or when that row has since been deleted.
std::optional<Holiday> TFormJoursFeries::currentHoliday() const {
    Connection* c = connection();
    if (!c || !hasCurrentRow()) return std::nullopt;
    // As it is now in the database: the list may have been read before another desk wrote.
    return HolidayStore(*c).byId(m_list->fieldByName(QStringLiteral("ID")).asInteger());
}

Holiday TFormJoursFeries::typedHoliday() const {
    Holiday h;
    h.date = dtpDate->date();
    h.label = edtLibelle->text();
    h.labelArabic = edtLibelleA->text();
    // Religious only when the combo shows kReligieux. The id and code stay empty; update keeps the
    // stored code.
    h.religious = cbType->currentText() == kReligieux;
    h.confirmed = chkConfirme->isChecked();
    return h;
}

void TFormJoursFeries::clearFields() {
    const QDate today = Clock::today();
    // Today's date when the shown year is the current one, else 1 January of the shown year:
    // showing 2026 during 2025 gives 01/01/2026.
    dtpDate->setDate(today.year() == shownYear() ? today : QDate(shownYear(), 1, 1));
    edtLibelle->clear();
    edtLibelleA->clear();
    cbType->setCurrentText(kFixe);
    chkConfirme->setChecked(true);
    // Reset, so a later update cannot compare against a holiday read earlier.
    FCurrentHoliday = Holiday{};
}

void TFormJoursFeries::loadHoliday(const Holiday& h) {
    dtpDate->setDate(h.date);
    edtLibelle->setText(h.label);
    edtLibelleA->setText(h.labelArabic);
    cbType->setCurrentText(h.religious ? kReligieux : kFixe);
    chkConfirme->setChecked(h.confirmed);
}

void TFormJoursFeries::reloadList(qint64 id) {
    if (!m_list) return;
    m_list->close();
    // The bounds are half-open: for 2025 the list runs from 1 January 2025 up to, but not
    // including, 1 January 2026.
    m_list->setParam(QStringLiteral("Debut"), QDateTime(QDate(shownYear(), 1, 1), QTime(0, 0)));
    m_list->setParam(QStringLiteral("Fin"), QDateTime(QDate(shownYear() + 1, 1, 1), QTime(0, 0)));
    m_list->open();
    // Reopening drops the filter state, so the current search text is applied again.
    edtSearchChange();
    // A positive id moves the grid onto that row, such as the holiday just saved.
    if (id > 0) m_list->locate(QStringLiteral("ID"), id);
    showCounts();
}

// Counts come from HolidayStore over the whole year, not from the filtered list, so a search does
// not change them.
void TFormJoursFeries::showCounts() {
    Connection* c = connection();
    if (!c) {
        setStatusPanelText(0, kNoDatabase);
        return;
    }
    const std::vector<Holiday> year = HolidayStore(*c).ofYear(shownYear());
    // For proposed holidays, only the religious ones start unconfirmed.
    const auto toConfirm = std::count_if(year.begin(), year.end(), [](const Holiday& h) { return !h.confirmed; });
    QString text = year.empty() ? QStringLiteral("Aucun jour férié en %1").arg(shownYear())
                                : QStringLiteral("%1 jour(s) férié(s) en %2").arg(year.size()).arg(shownYear());
    if (toConfirm > 0) text += QStringLiteral(", dont %1 à confirmer").arg(toConfirm);
    setStatusPanelText(0, text);
}

void TFormJoursFeries::FormShow() {
    clearFields();
    showEntry(false);
    FIsEditing = false;
    edtSearch->clear();
    try {
        reloadList();
    } catch (const AppError& e) {
        Msg::show(QStringLiteral("Erreur: ") + e.text());
    }
    // The grid gets focus even when the list failed to load.
    DBGrid1->setFocus();
}

void TFormJoursFeries::edtAnneeChange() {
    try {
        reloadList();
    } catch (const AppError& e) {
        Msg::show(QStringLiteral("Erreur: ") + e.text());
    }
}

void TFormJoursFeries::edtSearchChange() {
    if (!m_list) return;
    // Matches the text in either label column; an empty result means no search, and the filter is
    // removed.
    const QString filter = EditorFilter::contains({QStringLiteral("LIBELLE"), QStringLiteral("LIBELLE_A")}, edtSearch->text());
    if (filter.isEmpty()) {
        m_list->setFiltered(false);
        return;
    }
    m_list->setFilter(filter);
    m_list->setFiltered(true);
}

void TFormJoursFeries::DBGrid1CellClick() {
    if (isEditing() || btnSave->isEnabled()) return;   // an entry under way keeps what was typed
    try {
        if (const auto h = currentHoliday()) loadHoliday(*h);
    } catch (const AppError& e) {
        Msg::show(QStringLiteral("Erreur: ") + e.text());
    }
}

void TFormJoursFeries::btnAddClick() {
    // Without a database there is nothing to save into, so the panel is not opened.
    if (!connection()) {
        Msg::show(kNoDatabase);
        return;
    }
    clearFields();
    FIsEditing = false;
    showEntry(true, dtpDate);
}

std::optional<Holiday> TFormJoursFeries::selectedHoliday() {
    try {
        // A value means a row exists now. Otherwise no row is selected, or another desk deleted
        // it, and the clerk is told.
        if (std::optional<Holiday> h = currentHoliday()) return h;
        Msg::show(QStringLiteral("Veuillez sélectionner un jour férié"));
    } catch (const AppError& e) {
        Msg::show(QStringLiteral("Erreur: ") + e.text());
    }
    return std::nullopt;
}

void TFormJoursFeries::btnEditClick() {
    const std::optional<Holiday> h = selectedHoliday();
    if (!h) return;
    loadHoliday(*h);
    // Kept as read, for update to detect a change made by another desk before Save.
    FCurrentHoliday = *h;
    FIsEditing = true;
    showEntry(true, dtpDate);
}

void TFormJoursFeries::btnDeleteClick() {
    const std::optional<Holiday> h = selectedHoliday();
    if (!h) return;
    if (!Msg::confirm(QStringLiteral("Supprimer le jour férié « %1 » du %2 ?").arg(h->label, Regional::shortDate(h->date)))) return;
    try {
        // selectedHoliday gave a value, which currentHoliday returns only with an open connection,
        // so connection() is not null here.
        HolidayStore(*connection()).remove(*h);
        clearFields();
        reloadList();
        Msg::show(QStringLiteral("Jour férié supprimé avec succès"));
    } catch (const AppError& e) {
        Msg::show(QStringLiteral("Erreur lors de la suppression: ") + e.text());
    }
}

void TFormJoursFeries::btnSaveClick() {
    Connection* c = connection();
    if (!c) {
        Msg::show(kNoDatabase);
        return;
    }
    const Holiday typed = typedHoliday();
    // The store validates again. Checking here as well lets the focus go to the box named by the
    // failure.
    if (const auto failure = HolidayValidation::firstFailure(typed)) {
        Msg::show(failure->message);
        (failure->field == HolidayValidation::Field::Date ? static_cast<QWidget*>(dtpDate) : edtLibelle)->setFocus();
        return;
    }
    try {
        HolidayStore store(*c);
        // FIsEditing picks the operation. An update compares against FCurrentHoliday; an insert
        // gets a new id.
        const Holiday saved = FIsEditing ? store.update(FCurrentHoliday, typed) : store.insert(typed);
        FIsEditing = false;
        showEntry(false);
        clearFields();
        // The list follows the holiday into its year, moved across New Year or entered for another.
        const QSignalBlocker quiet(edtAnnee);
        // With signals blocked, edtAnneeChange does not reload; the reload below does it once and
        // also selects the saved row.
        edtAnnee->setValue(saved.date.year());
        reloadList(saved.id);
        DBGrid1->setFocus();
        Msg::show(QStringLiteral("Jour férié sauvegardé avec succès"));
    } catch (const AppError& e) {
        // The typed values stay for another try; nothing was written.
        Msg::show(QStringLiteral("Erreur lors de la sauvegarde: ") + e.text());
    }
}

void TFormJoursFeries::btnCancelClick() {
    clearFields();
    FIsEditing = false;
    showEntry(false);
    DBGrid1->setFocus();
}

void TFormJoursFeries::btnRefreshClick() {
    // Refreshing discards any entry under way, like Cancel.
    clearFields();
    FIsEditing = false;
    showEntry(false);
    try {
        reloadList();
    } catch (const AppError& e) {
        Msg::show(QStringLiteral("Erreur de rafraîchissement: ") + e.text());
    }
}

void TFormJoursFeries::btnProposerClick() {
    Connection* c = connection();
    if (!c) {
        Msg::show(kNoDatabase);
        return;
    }
    const int year = shownYear();
    try {
        const std::vector<Holiday> added = HolidayStore(*c).propose(year);
        // The first holiday added is the earliest by date, since propose returns them in date
        // order.
        reloadList(added.empty() ? 0 : added.front().id);
        // Proposals set confirmed only for civil holidays, so this counts the religious ones
        // added.
        const auto toConfirm = std::count_if(added.begin(), added.end(), [](const Holiday& h) { return !h.confirmed; });
        if (added.empty())
            Msg::show(QStringLiteral("Les jours fériés proposés pour %1 sont déjà tous dans la liste.").arg(year));
        else
            Msg::show(QStringLiteral("%1 jour(s) férié(s) ajouté(s) pour %2, dont %3 fête(s) religieuse(s) à confirmer "
                                     "selon l'observation de la lune.").arg(added.size()).arg(year).arg(toConfirm));
    } catch (const AppError& e) {
        Msg::show(QStringLiteral("Erreur lors de la proposition: ") + e.text());
    }
}
