/*
 * Drives one code table's editor form over the shared dataset named by its CodeTableSetup. The
 * button and list handlers move the form between consultation and entry, and every write goes
 * through a CodeTableStore built anew on each call. FIsEditing tells a modification from an
 * addition, and FCurrentCode keeps the code of the row loaded for a modification, which writeRow
 * hands to modify. The setup's rules and texts select where editors differ: message wording,
 * reloads after writes, what showing the window does and the look-up list check on new codes.
 */
#include "reference/ui/CodeTableEditor.h"
#include "data/AppError.h"
#include "data/DatabaseRules.h"
#include "text/EditorFilter.h"
#include "reference/LookupEntries.h"
#include "services/MessageService.h"
#include "widgets/TextColumnLimit.h"
#include <QLineEdit>

namespace {
const QString kCodeCutByLookups = QStringLiteral(
    "Le code ne peut pas contenir \" - \" (espace, tiret, espace) ni finir par \" -\" : "
    "les listes du registre des salariés séparent ainsi le code du libellé.");
}

CodeTableEditor::CodeTableEditor(CodeTableSetup setup, QWidget* parent)
    : EditorFormBase(setup.frame, parent), m_setup(std::move(setup)) {
    edtCode = new QLineEdit(this);
    edtCode->setObjectName(QStringLiteral("edtCode"));
    edtLibelle = new QLineEdit(this);
    edtLibelle->setObjectName(QStringLiteral("edtLibelle"));
    TextColumnLimit::apply(edtCode);
    TextColumnLimit::apply(edtLibelle);
}

QWidget* CodeTableEditor::keyControl() const { return edtCode; }

// Throws AppError when no dataset is set. Handlers that catch AppError show it as a message; the
// others let it reach their caller.
Dataset& CodeTableEditor::ds() const {
    if (!dataset()) throw AppError(QStringLiteral("Aucune base de données n'est ouverte"));
    return *dataset();
}

bool CodeTableEditor::hasCurrentRow() const { return dataset() && dataset()->active() && !dataset()->isEmpty(); }

void CodeTableEditor::clearFields() {
    edtCode->clear();
    edtLibelle->clear();
    clearExtraFields();
    // Cleared with the boxes, so it always names the row they were last filled from, or nothing.
    FCurrentCode.clear();
}

void CodeTableEditor::loadCurrentRow() {
    if (!hasCurrentRow()) return;
    // Kept as read, so a modification finds its row by this value even after the list's cursor has
    // moved.
    FCurrentCode = ds().fieldByName(m_setup.codeField).asString();
    edtCode->setText(FCurrentCode);
    edtLibelle->setText(ds().fieldByName(m_setup.labelField).asString());
    loadExtraFields();
}

void CodeTableEditor::cancelPending() {
    Dataset* d = dataset();
    // Only Edit and Insert hold a pending row; in any other state there is nothing to cancel.
    if (d && (d->state() == Dataset::State::Edit || d->state() == Dataset::State::Insert)) d->cancel();
}

CodeTableStore CodeTableEditor::store() const { return CodeTableStore(ds(), m_setup.table, m_setup.codeField); }

// Checks run in a fixed order and stop at the first failure, showing the message and focusing the
// box at fault. The order is code, look-up list cut, label, duplicate code, then the subclass's
// validateMore.
bool CodeTableEditor::validate() {
    const CodeTableTexts& t = m_setup.texts;
    if (edtCode->text().trimmed().isEmpty()) {
        Msg::show(t.codeRequired);
        edtCode->setFocus();
        return false;
    }
    // A code the register's look-up lists would cut would be saved there as another code.
    if (!FIsEditing && m_setup.rules.codeFeedsLookupLists && !LookupEntries::codeSurvivesEntry(edtCode->text())) {
        Msg::show(kCodeCutByLookups);
        edtCode->setFocus();
        return false;
    }
    if (edtLibelle->text().trimmed().isEmpty()) {
        Msg::show(t.labelRequired);
        edtLibelle->setFocus();
        return false;
    }
    if (!FIsEditing) {
        // The duplicate test leaves the list showing every row, the search box keeping its text.
        ds().setFiltered(false);
    }
    // Only additions are tested: a modification keeps its code, whose box btnEditClick disables.
    if (!FIsEditing && store().codeExists(edtCode->text())) {
        Msg::show(t.duplicateCode);
        edtCode->setFocus();
        return false;
    }
    return validateMore();
}

void CodeTableEditor::writeRow() {
    // Code and label come first, then whatever the subclass appends.
    CodeTableStore::Columns columns{{m_setup.codeField, edtCode->text()}, {m_setup.labelField, edtLibelle->text()}};
    extraColumns(columns);
    if (FIsEditing) store().modify(FCurrentCode, columns);   // always the row that was loaded
    else store().add(columns);
}

// Closing and opening re-reads the rows, then the form returns to consultation with the search box
// emptied and the filter off. With 12 rows and the count word " centre(s) de frais", the message
// reads "Données rafraîchies - 12 centre(s) de frais".
void CodeTableEditor::reloadList() {
    Dataset& d = ds();
    d.close();
    d.open();
    clearFields();
    setEntryMode(false);
    if (m_setup.rules.refreshEndsModification) FIsEditing = false;
    edtSearch->clear();
    d.setFiltered(false);
    if (!m_setup.texts.refreshCountWord.isEmpty())
        Msg::show(QStringLiteral("Données rafraîchies - ") + QString::number(d.recordCount()) + m_setup.texts.refreshCountWord);
}

// Reads the current row, so it must run while the row to delete is current.
QString CodeTableEditor::deleteQuestion() {
    return m_setup.texts.deleteQuestion + QStringLiteral("\nCode: ") + ds().fieldByName(m_setup.codeField).asString()
           + QStringLiteral("\nLibellé: ") + ds().fieldByName(m_setup.labelField).asString();
}

QString CodeTableEditor::savedMessage(bool) const { return m_setup.texts.saved; }

// consultationOnShow or refreshOnShow first puts the form back in consultation; refreshOnShow then
// reloads through btnRefreshClick.
void CodeTableEditor::FormShow() {
    if (m_setup.rules.consultationOnShow || m_setup.rules.refreshOnShow) {
        clearFields();
        setEntryMode(false);
        FIsEditing = false;
    }
    if (m_setup.rules.refreshOnShow) {
        btnRefreshClick();
    } else {
        // The list matches the empty search box, whatever an earlier search left on the shared dataset.
        edtSearch->clear();
        if (dataset()) dataset()->setFiltered(false);
    }
}

void CodeTableEditor::btnAddClick() {
    clearFields();
    setEntryMode(true);
    FIsEditing = false;
    edtCode->setFocus();
}

void CodeTableEditor::btnEditClick() {
    if (!hasCurrentRow()) {
        Msg::show(m_setup.texts.selectRowToEdit);
        return;
    }
    loadCurrentRow();
    setEntryMode(true);
    FIsEditing = true;
    edtCode->setEnabled(false);   // a saved code never changes
}

void CodeTableEditor::btnDeleteClick() {
    if (!hasCurrentRow()) {
        Msg::show(m_setup.texts.selectRowToDelete);
        return;
    }
    // A code still in use is refused before any question: its employees or absences
    // would be left pointing at nothing.
    try {
        const QString refusal = store().deleteRefusal(ds().fieldByName(m_setup.codeField).asString());
        if (!refusal.isEmpty()) {
            Msg::show(refusal);
            return;
        }
    } catch (const AppError& e) {
        Msg::show(m_setup.texts.deleteErrorPrefix + e.text());
        return;
    }
    // The question comes only once the usage check has passed; a refusal ends the click without
    // asking.
    if (!Msg::confirm(deleteQuestion())) return;
    try {
        store().removeCurrent();
        // With refreshAfterWrite the deleted message comes before the reload, whose count message,
        // when set, follows it.
        if (m_setup.rules.refreshAfterWrite) {
            Msg::show(m_setup.texts.deleted);
            clearFields();
            reloadList();
        } else {
            clearFields();
            setEntryMode(false);
            Msg::show(m_setup.texts.deleted);
        }
    } catch (const AppError& e) {
        Msg::show(m_setup.texts.deleteErrorPrefix + e.text());
    }
}

void CodeTableEditor::btnSaveClick() {
    if (!validate()) return;
    // Captured first because the success branches reset FIsEditing, the first one before
    // savedMessage reads the mode.
    const bool modified = FIsEditing;
    try {
        writeRow();
        if (m_setup.rules.refreshAfterWrite) {
            Msg::show(savedMessage(modified));
            FIsEditing = false;
            setEntryMode(false);
            clearFields();
            reloadList();
        } else {
            clearFields();
            setEntryMode(false);
            FIsEditing = false;
            Msg::show(savedMessage(modified));
        }
    } catch (const AppError& e) {
        // The pending row goes first, so the list and the database keep their state
        // while the message is up; the typed values stay for another try.
        cancelPending();
        // Another clerk saved the same code first: the database kept theirs.
        if (const BrokenRule broken = brokenRule(e); broken.rule == DatabaseRule::KeyTaken)
            Msg::show(withServerDetail(m_setup.texts.duplicateCode, broken));
        else
            Msg::show(m_setup.texts.saveErrorPrefix + e.text());
    }
}

// cancelPending checks the dataset state itself, so this is harmless when nothing is pending.
void CodeTableEditor::btnCancelClick() {
    if (m_setup.rules.confirmCancel && !Msg::confirm(QStringLiteral("Annuler les modifications?"))) return;
    cancelPending();
    clearFields();
    setEntryMode(false);
    FIsEditing = false;
}

void CodeTableEditor::btnRefreshClick() {
    // With an empty refreshErrorPrefix the AppError leaves this handler.
    if (m_setup.texts.refreshErrorPrefix.isEmpty()) {
        reloadList();   // a failure reaches the application's error box
        return;
    }
    try {
        reloadList();
    } catch (const AppError& e) {
        Msg::show(m_setup.texts.refreshErrorPrefix + e.text());
    }
}

void CodeTableEditor::edtSearchChange() {
    Dataset* d = dataset();
    if (!d) return;
    // An empty filter text, as for an empty search box, switches filtering off so every row shows.
    const QString filter = EditorFilter::contains(m_setup.searchFields, edtSearch->text());
    if (filter.isEmpty()) {
        d->setFiltered(false);
        return;
    }
    d->setFilter(filter);
    d->setFiltered(true);
}

void CodeTableEditor::DBGrid1CellClick() {
    // During a modification a click leaves the boxes alone unless clickLoadsWhileModifying is set,
    // so typed values are not overwritten.
    if (FIsEditing && !m_setup.rules.clickLoadsWhileModifying) return;
    loadCurrentRow();
}

void CodeTableEditor::done(int result) {
    // The pending row is cancelled and the filter turned off before the base class closes the
    // form.
    cancelPending();
    edtSearch->clear();
    if (dataset()) dataset()->setFiltered(false);
    EditorFormBase::done(result);
}
