/*
 * Runs the absence quick-entry window: a list read through the data module's shared absence query,
 * and an entry panel whose employee, nature and date are looked up as they are typed and checked
 * when the focus leaves a box. A save runs checkEntryFields, composeDate, rulesPass, rememberDate
 * and writeAbsence in that order, stopping at the first refusal, then clears the panel and reads
 * the list again. btnEditClick sets FIsEditing, FCurrentMatricule and FCurrentDate through
 * loadSelectedAbsence, and these tell the rules and writeAbsence which stored absence is being
 * modified. Focus-outs reach the form through eventFilter, which m_closing silences while the
 * window goes.
 */
#include "absences/ui/UABS.h"
#include "absences/AbsenceDate.h"
#include "absences/AbsenceListQuery.h"
#include "absences/AbsenceLookup.h"
#include "absences/AbsenceRules.h"
#include "absences/AbsenceStore.h"
#include "absences/DateMemory.h"
#include "dm/DM.h"
#include "data/AppError.h"
#include "data/DatabaseRules.h"
#include "data/QueryDataset.h"
#include "data/Regional.h"
#include "employees/ui/USLALRIE.h"
#include "holidays/HolidayStore.h"
#include "reference/ui/UN_ABS.h"
#include "widgets/DatasetGrid.h"
#include "widgets/DecimalEdit.h"
#include "widgets/EnterChain.h"
#include "text/DecimalText.h"
#include "services/MessageService.h"
#include "services/ui/WindowService.h"
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
// Names the date column both when loading the selected row and when choosing the row to delete.
const QString kDate = QStringLiteral("DATE");
const QString kErrorPrefix = QStringLiteral("Erreur: ");
// A pause in typing this long (ms) starts the search.
constexpr int kSearchPauseMs = 250;

// Whether a box left with this text may stay: empty, no database, a look-up that failed
// (the save reports the database's error) or a value the database knows.
template <class Find>
bool knownOrUnchecked(Connection* c, const QString& text, Find find) {
    if (text.isEmpty() || !c) return true;
    try {
        AbsenceLookup lookup(*c);
        return find(lookup, text);
    } catch (const AppError&) {
        return true;
    }
}
} // namespace

TFormABS::TFormABS(QWidget* parent) : EditorFormBase(frame(), parent) {
    QFont f = font();
    f.setFamilies({QStringLiteral("Segoe UI")});
    setFont(f);
    btnHistorique = addBarButton("btnHistorique", QStringLiteral("Historique (F8)"));
    // buildEntryPanel sets the box pointers, which stay null until then. The EnterChain and
    // connectHandlers below must therefore come after it.
    buildLayout(buildEntryPanel());
    new EnterChain({edtMatricule, edtJour, edtMois, edtAnnee, edtCodeNA, edtABS, btnSave}, this);
    connectHandlers();
    // Runs last because readDateMemory writes into edtMois and edtAnnee, which exist only from
    // buildEntryPanel on.
    FormCreate();
}

TFormABS::~TFormABS() = default;

void TFormABS::FormCreate() {
    readDateMemory();
    // Only the month and year carry over from the memory; the day always starts empty.
    edtJour->clear();
    // A search read apart that failed (the database unreachable) leaves the list as it was;
    // the window on screen says so (the program keeps a hidden one as well).
    if (QueryDataset* q = list())
        connect(q, &QueryDataset::reloadFailed, this, [this](const QString& reason) {
            if (isVisible()) Msg::show(kErrorPrefix + reason);
        });
    // Key preview: every control's keys and departures pass through eventFilter first.
    setKeyPreview(true);
}

Connection* TFormABS::connection() const {
    // Returns null when the data module is missing or its connection is closed. The look-ups then
    // skip their check, while rulesPass throws instead.
    return DataModule1 && DataModule1->FDConnection1.isOpen() ? &DataModule1->FDConnection1 : nullptr;
}

QueryDataset* TFormABS::list() const { return DataModule1 ? DataModule1->FDQueryAbsence : nullptr; }

bool TFormABS::hasListRow() const {
    const QueryDataset* q = list();
    // An inactive or empty query counts as having no row, so Modifier and Supprimer refuse with a
    // message.
    return q && q->active() && !q->isEmpty();
}

// --- modes and fields ---------------------------------------------------------------

void TFormABS::readDateMemory() {
    const DateMemory::Values memory = DateMemory::read();
    FLastMois = memory.mois;
    FLastAnnee = memory.annee;
    edtMois->setText(FLastMois);
    edtAnnee->setText(FLastAnnee);
}

void TFormABS::clearFields() {
    const QList<QLineEdit*> boxes{edtMatricule, edtNom, edtPrenom, edtDateNaiss, edtRegime, edtCodeNA, edtLibNA, edtABS};
    for (QLineEdit* e : boxes) e->clear();
    // A cleared panel gets the remembered month and year back rather than blanks.
    readDateMemory();
    edtJour->clear();
    FCurrentMatricule.clear();
    FCurrentDate = QDateTime();
    FLoadedCode.clear();
    FLoadedAmount = 0;
    // Forgetting the shown amount makes the next save take the amount box as typed.
    m_shownAmount.forget();
}

void TFormABS::loadSelectedAbsence() {
    if (!hasListRow()) return;
    QueryDataset& q = *list();
    FCurrentMatricule = q.fieldByName(QStringLiteral("MATRICULE")).asString();
    edtMatricule->setText(FCurrentMatricule);
    FCurrentDate = q.fieldByName(kDate).asDateTime();
    // A row with a null date leaves the three date boxes showing what they had before.
    if (FCurrentDate.isValid()) {
        const QDate d = FCurrentDate.date();
        edtJour->setText(QString::number(d.day()));
        edtMois->setText(QString::number(d.month()));
        edtAnnee->setText(QString::number(d.year()));
    }
    FLoadedCode = q.fieldByName(QStringLiteral("CODE_NA")).asString();
    edtCodeNA->setText(FLoadedCode);
    const double amount = q.fieldByName(QStringLiteral("ABS")).asFloat();
    FLoadedAmount = amount;
    edtABS->setText(Regional::formatFloat(QStringLiteral("0.##"), amount));
    // A stored 0.333 shows with two decimals, as 0.33. m_shownAmount keeps both forms, so a box
    // left untouched still saves 0.333 in checkEntryFields.
    m_shownAmount.show(amount, edtABS->text());
}

bool TFormABS::reloadList() {
    QueryDataset* q = list();
    if (!q) return false;
    try {
        // The search runs on the window's thread here. On failure the list keeps its previous rows
        // and the caller learns of it through the false return.
        AbsenceListQuery::load(*q, edtSearch->text());
        return true;
    } catch (const AppError& e) {
        Msg::show(kErrorPrefix + e.text());
        return false;
    }
}

// --- look-ups -----------------------------------------------------------------------

void TFormABS::edtMatriculeChange() {
    std::optional<AbsenceLookup::Employee> found;
    Connection* c = connection();
    // Trimmed, as the save checks and stores it.
    const QString matricule = edtMatricule->text().trimmed();
    if (c && !matricule.isEmpty()) {
        try {
            found = AbsenceLookup(*c).employee(matricule);
        } catch (const AppError&) {
            // Shown as not found; the save reports the database's error.
        }
    }
    // When the look-up finds nothing, fails, or has nothing to look up, all four info boxes are
    // emptied together.
    edtNom->setText(found ? found->nom : QString());
    edtPrenom->setText(found ? found->prenom : QString());
    edtDateNaiss->setText(found ? found->dateNaissance : QString());
    edtRegime->setText(found ? found->regime : QString());
}

void TFormABS::edtCodeNAChange() {
    std::optional<AbsenceLookup::Nature> found;
    Connection* c = connection();
    const QString code = edtCodeNA->text().trimmed();
    if (c && !code.isEmpty()) {
        try {
            found = AbsenceLookup(*c).nature(code);
        } catch (const AppError&) {
        }
    }
    edtLibNA->setText(found ? found->libelle : QString());
}

void TFormABS::showHolidayOfDate() {
    QString text;
    Connection* c = connection();
    const AbsenceDate::Composition date = AbsenceDate::compose(edtJour->text(), edtMois->text(), edtAnnee->text());
    // A partial or refused date looks nothing up, and the empty text then clears status panel 0.
    if (c && date.accepted()) {
        try {
            const QString holidays = HolidayStore::describe(HolidayStore(*c).on(date.date));
            if (!holidays.isEmpty()) text = QStringLiteral("Jour férié : ") + holidays;
        } catch (const AppError&) {
            // Nothing to say: the save reports the database's error.
        }
    }
    setStatusPanelText(0, text);
}

void TFormABS::putFocusBack(QLineEdit* box) {
    // After the focus change under way has finished.
    QTimer::singleShot(0, box, [box] { box->setFocus(Qt::OtherFocusReason); });
}

void TFormABS::edtMatriculeExit() {
    // Trimmed exactly as the save trims, so the box is judged by the same text that would be
    // stored.
    if (knownOrUnchecked(connection(), edtMatricule->text().trimmed(),
                         [](AbsenceLookup& l, const QString& m) { return l.employee(m).has_value(); }))
        return;
    Msg::show(QStringLiteral("Matricule non trouvé ! Veuillez vérifier."));
    // Once the focus is back, leaving the box again repeats this check until the matricule is
    // known or erased.
    putFocusBack(edtMatricule);
}

void TFormABS::edtCodeNAExit() {
    if (knownOrUnchecked(connection(), edtCodeNA->text().trimmed(),
                         [](AbsenceLookup& l, const QString& code) { return l.nature(code).has_value(); }))
        return;
    Msg::show(QStringLiteral("Code Nature Absence non trouvé ! Veuillez vérifier."));
    putFocusBack(edtCodeNA);
}

void TFormABS::edtJourExit() { edtJour->setText(AbsenceDate::leftDay(edtJour->text())); }
void TFormABS::edtMoisExit() { edtMois->setText(AbsenceDate::leftMonth(edtMois->text())); }
void TFormABS::edtAnneeExit() { edtAnnee->setText(AbsenceDate::leftYear(edtAnnee->text())); }

// --- saving -------------------------------------------------------------------------

bool TFormABS::checkEntryFields(QString& matricule, QString& code, double& amount) {
    matricule = edtMatricule->text().trimmed();
    code = edtCodeNA->text().trimmed();
    auto refuse = [](const QString& message, QWidget* focus) {
        Msg::show(message);
        if (focus->isEnabled()) focus->setFocus();
        return false;
    };
    std::optional<double> typed;
    // An empty box reaches entryRefusal as no amount at all, not as zero.
    if (!edtABS->text().trimmed().isEmpty()) typed = DecimalText::parse(edtABS->text(), -1);
    if (const QString refusal = AbsenceRules::entryRefusal(matricule, code, typed); !refusal.isEmpty())
        return refuse(refusal, matricule.isEmpty() ? edtMatricule : code.isEmpty() ? static_cast<QWidget*>(edtCodeNA) : edtABS);
    amount = *typed;
    // An amount left as it was shown keeps its stored value, which "0.##" may have rounded.
    amount = m_shownAmount.untouched(edtABS->text()).value_or(amount);
    return true;
}

QDate TFormABS::composeDate() {
    const AbsenceDate::Composition c = AbsenceDate::compose(edtJour->text(), edtMois->text(), edtAnnee->text());
    if (c.accepted()) return c.date;
    Msg::show(c.message);
    switch (c.focus) {
    case AbsenceDate::Box::Day: edtJour->setFocus(); break;
    case AbsenceDate::Box::Month: edtMois->setFocus(); break;
    case AbsenceDate::Box::Year: edtAnnee->setFocus(); break;
    case AbsenceDate::Box::None: break;
    }
    // An invalid QDate is how btnSaveClick learns that the date was refused.
    return QDate();
}

bool TFormABS::rulesPass(const QString& matricule, const QString& code, const QDate& date) {
    Connection* c = connection();
    // Throws rather than returning false, so btnSaveClick shows the missing database with
    // Msg::error.
    if (!c) throw AppError(QStringLiteral("Aucune base de données n'est ouverte"));
    AbsenceRules::Absence a;
    a.matricule = matricule;
    a.code = code;
    a.date = date;
    // When adding, clearFields has left the old matricule empty and the old date invalid. When
    // modifying, they hold the key of the stored absence under change.
    a.modifying = FIsEditing;
    a.oldMatricule = FCurrentMatricule;
    a.oldDate = FCurrentDate;
    const AbsenceRules::Verdict v = AbsenceRules(*c).check(a);
    if (v.passed()) return true;
    Msg::show(v.message);
    // Only an unknown employee moves the focus, and not in modify mode, where the matricule box is
    // disabled.
    if (v.refusal == AbsenceRules::Refusal::UnknownEmployee && edtMatricule->isEnabled()) edtMatricule->setFocus();
    return false;
}

void TFormABS::rememberDate() {
    QString error;
    if (!DateMemory::write({edtMois->text(), edtAnnee->text()}, &error))
        Msg::show(QStringLiteral("Le mois et l'année n'ont pas pu être mémorisés : ") + error);
}

bool TFormABS::writeAbsence(const QString& matricule, const QString& code, const QDate& date, double amount) {
    AbsenceStore store(*DataModule1->FDTableABSSENCE);
    const AbsenceStore::Absence absence{matricule, code, date, amount};
    try {
        if (!FIsEditing) {
            store.add(absence);
        } else if (!store.modify(FCurrentMatricule, FCurrentDate, absence)) {
            Msg::show(QStringLiteral("Enregistrement non trouvé pour modification"));
            return false;
        }
        return true;
    } catch (const RuleRefusal& e) {
        Msg::show(e.text());
        return false;
    } catch (const AppError& e) {
        Msg::show(QStringLiteral("Erreur lors de la sauvegarde: ") + e.text());
        return false;
    }
}

void TFormABS::btnSaveClick() {
    QString matricule, code;
    double amount = 0;
    if (!checkEntryFields(matricule, code, amount)) return;
    const QDate date = composeDate();
    if (!date.isValid()) return;
    try {
        if (!rulesPass(matricule, code, date)) return;
    } catch (const AppError& e) {
        Msg::error(e.text());
        return;
    }
    if (!DataModule1 || !DataModule1->FDTableABSSENCE) return;
    // Runs before writing, so the month and year are remembered even if the write then fails.
    rememberDate();
    // The trimmed texts the rules checked are the ones stored, so the absence is always
    // found again by its employee and nature.
    if (!writeAbsence(matricule, code, date, amount)) return;
    // Computed before clearFields empties the panel.
    const QString leave = leaveWarningAfterSave(matricule, code);
    clearFields();
    setEntryMode(false);
    FIsEditing = false;
    // A failed reread shows its own error, and the success message still follows.
    reloadList();
    Msg::show(QStringLiteral("Absence sauvegardée avec succès") + (leave.isEmpty() ? QString() : u'\n' + leave));
}

// --- other buttons ------------------------------------------------------------------

void TFormABS::btnAddClick() {
    clearFields();
    setEntryMode(true);
    FIsEditing = false;
    edtJour->clear();
}

void TFormABS::btnEditClick() {
    if (!hasListRow()) {
        Msg::show(QStringLiteral("Veuillez sélectionner une absence"));
        return;
    }
    // loadSelectedAbsence sets FCurrentMatricule and FCurrentDate, which become the key that
    // writeAbsence modifies.
    loadSelectedAbsence();
    setEntryMode(true, edtJour);
    FIsEditing = true;
    edtMatricule->setEnabled(false);   // the employee of a saved absence never changes
}

void TFormABS::btnDeleteClick() {
    if (!hasListRow()) {
        Msg::show(QStringLiteral("Veuillez sélectionner une absence"));
        return;
    }
    QueryDataset& q = *list();
    const QString matricule = q.fieldByName(QStringLiteral("MATRICULE")).asString();
    // The deletion is keyed by the row's matricule and its full date-time, not by the panel's
    // boxes.
    const QDateTime date = q.fieldByName(kDate).asDateTime();
    if (!Msg::confirm(QStringLiteral("Supprimer cette absence ?\nMatricule: ") + matricule + QStringLiteral("\nDate: ")
                      + Regional::shortDate(date.date())))
        return;
    try {
        // On failure the panel and the list stay as they were.
        AbsenceStore(*DataModule1->FDTableABSSENCE).remove(matricule, date);
        clearFields();
        setEntryMode(false);
        reloadList();
        Msg::show(QStringLiteral("Absence supprimée avec succès"));
    } catch (const AppError& e) {
        Msg::show(kErrorPrefix + e.text());
    }
}

void TFormABS::btnCancelClick() {
    clearFields();
    setEntryMode(false);
    FIsEditing = false;
}

void TFormABS::btnRefreshClick() {
    // A list that could not be read again is not said refreshed (nor empty).
    if (!reloadList()) return;
    clearFields();
    setEntryMode(false);
    FIsEditing = false;
    const QueryDataset* q = list();
    // An inactive query reports 0 absences.
    const int count = q && q->active() ? q->recordCount() : 0;
    Msg::show(QStringLiteral("Données rafraîchies - ") + QString::number(count) + QStringLiteral(" absence(s)"));
}

// Typing goes on while the list is read: the search runs once typing pauses, on the text
// then in the box, read apart from the window's thread; a keystroke cancels the search
// under way, and the list shows the rows of the last text searched.
void TFormABS::edtSearchChange() {
    // The timer is created on the first keystroke and found again by its object name. As a child
    // of the form, it goes when the form goes.
    auto* timer = findChild<QTimer*>(QStringLiteral("tmrSearch"));
    if (!timer) {
        timer = new QTimer(this);
        timer->setObjectName(QStringLiteral("tmrSearch"));
        timer->setSingleShot(true);
        timer->setInterval(kSearchPauseMs);
        connect(timer, &QTimer::timeout, this, [this] {
            // Reads the box at timeout, so typing "DUP" quickly gives a single search for "DUP",
            // 250 ms after the last key.
            if (QueryDataset* q = list()) AbsenceListQuery::loadInBackground(*q, edtSearch->text());
        });
    }
    // Each keystroke cancels the read under way and restarts the 250 ms wait.
    if (QueryDataset* q = list()) q->cancelReload();
    timer->start();
}

void TFormABS::DBGrid1CellClick() { loadSelectedAbsence(); }

void TFormABS::btnMatriculeClick() {
    Windows::openModal<TFormSLARIE>(this);
    // Once the modal window has closed, the look-up runs again on whatever text the box now holds.
    edtMatriculeChange();
}

void TFormABS::btnCodeNAClick() {
    Windows::openModal<TFormNATURE_ABS>(this);
    edtCodeNAChange();
}

// --- window events ------------------------------------------------------------------

void TFormABS::FormShow() {
    // Reset because the same form may be shown again after a close.
    m_closing = false;
    clearFields();
    setEntryMode(false);
    FIsEditing = false;
    reloadList();
}

void TFormABS::FormClose() {
    // Leaving boxes while the window goes checks nothing. The grid's binding to the
    // shared list goes with the window, which its caller destroys on closing; a search
    // under way goes with it.
    m_closing = true;
    if (auto* timer = findChild<QTimer*>(QStringLiteral("tmrSearch"))) timer->stop();
    if (QueryDataset* q = list()) q->cancelReload();
}

void TFormABS::done(int result) {
    // Closing through accept or reject also sets m_closing and stops the search, before the base
    // class closes the window.
    FormClose();
    EditorFormBase::done(result);
}

bool TFormABS::FormKeyDown(QKeyEvent* event) {
    // F8 counts only without modifiers and H only with Ctrl alone. Every other key is offered to
    // pressFunctionKey, whose result says whether it was consumed.
    if (event->key() == Qt::Key_F8 && event->modifiers() == Qt::NoModifier) {
        btnHistoriqueClick();
        return true;
    }
    if (event->key() == Qt::Key_H && event->modifiers() == Qt::ControlModifier) {
        showJournalHistory();
        return true;
    }
    return pressFunctionKey(event->key());
}

bool TFormABS::eventFilter(QObject* watched, QEvent* event) {
    // Focus-outs while closing or hidden run no check, so no message box pops up over a window
    // that is going away.
    if (event->type() == QEvent::FocusOut && !m_closing && isVisible()) {
        // Leaving a box for another control of the window, not the window itself.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == edtMatricule) edtMatriculeExit();
            else if (watched == edtCodeNA) edtCodeNAExit();
            else if (watched == edtJour) edtJourExit();
            else if (watched == edtMois) edtMoisExit();
            else if (watched == edtAnnee) edtAnneeExit();
        }
    }
    return EditorFormBase::eventFilter(watched, event);
}
