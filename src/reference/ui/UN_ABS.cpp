/*
 * Edits absence natures on top of CodeTableEditor: naturesSetup describes the table, list columns
 * and messages, and buildEntryPanel places the extra controls beside the base class's code and
 * label edits. The overrides move those controls to and from the current row: loadExtraFields
 * fills them, validateMore checks them, extraColumns turns them into the columns saved, and
 * clearExtraFields restores the new-record defaults. m_shownThreshold is shared by loading, typing
 * and saving; it remembers the threshold as displayed so that an untouched value is saved at full
 * precision. Enter moves through the controls in panel order, and keys reach the buttons through
 * FormKeyDown.
 */
#include "reference/ui/UN_ABS.h"
#include "dm/DM.h"
#include "reference/NatureAbsRules.h"
#include "widgets/DecimalEdit.h"
#include "widgets/EnterChain.h"
#include "widgets/TextColumnLimit.h"
#include "services/MessageService.h"
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

// These two strings are both the combo entries and the list's display of the yes/no columns, and
// saving compares the combo text against kOui exactly.
const QString kNon = QStringLiteral("NON");
const QString kOui = QStringLiteral("OUI");

CodeTableSetup naturesSetup() {
    CodeTableSetup e;
    EditorFrame& f = e.frame;
    f.caption = QStringLiteral("Gestion des Natures d'Absence");
    f.searchHint = QStringLiteral("Tapez votre recherche...");
    f.dataset = DataModule1 ? DataModule1->FDTablenatureabsence : nullptr;
    e.table = QStringLiteral("NATURE_ABS");
    e.codeField = QStringLiteral("CODE_NA");
    e.labelField = QStringLiteral("LIBELLE_NA");
    // RUB_NA can be searched as well as the code and the label.
    e.searchFields = {e.codeField, e.labelField, QStringLiteral("RUB_NA")};
    f.columns = {{e.codeField, QStringLiteral("Code"), 80},
                 {e.labelField, QStringLiteral("Libellé"), 150},
                 {QStringLiteral("RUB_NA"), QStringLiteral("Rubrique"), 100},
                 {QStringLiteral("DUPLICATE"), QStringLiteral("Duplication"), 80},
                 {QStringLiteral("RETIRE_PANIER"), QStringLiteral("Retire Panier"), 90},
                 {QStringLiteral("SEUIL_PANIER"), QStringLiteral("Seuil Panier"), 80},
                 {QStringLiteral("UNITE"), QStringLiteral("Unité"), 60},
                 {QStringLiteral("EST_VRAI_ABSENCE"), QStringLiteral("Absence Réelle"), 100}};
    f.listName = QStringLiteral("Liste des natures d'absence");
    // The yes/no columns read as the entry lists write them.
    for (const char* field : {"DUPLICATE", "RETIRE_PANIER", "EST_VRAI_ABSENCE"})
        f.yesNoColumns.append({QLatin1String(field), kOui, kNon});
    f.clientSize = QSize(961, 634);
    f.fitColumnsToList = true;   // the last column, "Absence Réelle", stays in view
    f.buttonCaptions.add = QStringLiteral("Ajouter (F11)");
    f.buttonCaptions.edit = QStringLiteral("Modifier (F10)");
    f.buttonCaptions.remove = QStringLiteral("Supprimer (F9)");
    f.buttonCaptions.save = QStringLiteral("Sauvegarder (F12)");
    CodeTableTexts& t = e.texts;
    t.codeRequired = QStringLiteral("Le code est obligatoire");
    t.labelRequired = QStringLiteral("Le libellé est obligatoire");
    t.duplicateCode = QStringLiteral("Ce code existe déjà");
    t.selectRowToEdit = t.selectRowToDelete = QStringLiteral("Veuillez sélectionner une nature d'absence");
    t.deleteQuestion = QStringLiteral("Supprimer cette nature d'absence ?");
    t.deleted = QStringLiteral("Nature d'absence supprimée avec succès");
    t.saved = QStringLiteral("Nature d'absence sauvegardée avec succès");
    // Save, delete and refresh errors all share this one prefix.
    t.saveErrorPrefix = t.deleteErrorPrefix = t.refreshErrorPrefix = QStringLiteral("Erreur: ");
    t.refreshCountWord = QStringLiteral(" nature(s) d'absence");
    e.rules.confirmCancel = false;
    f.lockNavigationWhileEntering = false;   // F9, F10 and F11 always act
    e.rules.clickLoadsWhileModifying = true;
    e.rules.refreshOnShow = true;
    return e;
}

// Returns a named combo holding the given entries; cbUnite and cbEstVraiAbsence are created empty
// here and filled later in FormCreate.
QComboBox* makeList(QWidget* parent, const char* name, const QStringList& entries) {
    auto* cb = new QComboBox(parent);
    cb->setObjectName(QLatin1String(name));
    cb->addItems(entries);
    return cb;
}

// The same text serves both as the tooltip and as the placeholder shown while the edit is empty.
void setHint(QLineEdit* edit, const QString& hint) {
    edit->setToolTip(hint);
    edit->setPlaceholderText(hint);
}

} // namespace

// The order matters: buildEntryPanel must create edtRub, the combos, the checkbox and
// edtSeuilPanier before EnterChain and the connects use them, and FormCreate fills the two empty
// combos after that. edtCode and edtLibelle come from the base class and are only placed here.
TFormNATURE_ABS::TFormNATURE_ABS(QWidget* parent) : CodeTableEditor(naturesSetup(), parent) {
    buildLayout(buildEntryPanel());
    new EnterChain({edtCode, edtLibelle, edtRub, cbDuplicate, cbPanierTransport, edtSeuilPanier, cbUnite,
                    cbEstVraiAbsence, btnSave},
                   this);
    connect(edtSeuilPanier, &DecimalEdit::exited, this, &TFormNATURE_ABS::edtSeuilPanierExit);
    // Only user typing emits textEdited, so a keystroke marks the threshold as touched while the
    // setText calls in loading and on exit do not.
    connect(edtSeuilPanier, &QLineEdit::textEdited, this, [this] { m_shownThreshold.touch(); });
    FormCreate();
}

QWidget* TFormNATURE_ABS::buildEntryPanel() {
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    // Reparents each control to the panel and stacks its caption from captionFor, the control
    // itself and 4 pixels of space.
    auto add = [&](QWidget* control, const QString& caption) {
        control->setParent(panel);
        column->addWidget(captionFor(control, caption));
        column->addWidget(control);
        column->addSpacing(4);
    };
    setHint(edtCode, QStringLiteral("Code (Enter → Libellé)"));
    add(edtCode, QStringLiteral("CODE :"));
    setHint(edtLibelle, QStringLiteral("Libellé (Enter → Rubrique)"));
    add(edtLibelle, QStringLiteral("LIBELLE :"));
    edtRub = new QLineEdit(panel);
    edtRub->setObjectName(QStringLiteral("edtRub"));
    TextColumnLimit::apply(edtRub);
    setHint(edtRub, QStringLiteral("Rubrique (Enter → Duplication)"));
    add(edtRub, QStringLiteral("RUB :"));
    cbDuplicate = makeList(panel, "cbDuplicate", {kNon, kOui});
    add(cbDuplicate, QStringLiteral("Autoriser duplication :"));

    // The checkbox does not go through add because its heading is made bold before it is stacked.
    cbPanierTransport = new QCheckBox(QStringLiteral("Retirer PANIER TRANSPORT"), panel);
    cbPanierTransport->setObjectName(QStringLiteral("cbPanierTransport"));
    QLabel* heading = captionFor(cbPanierTransport, QStringLiteral("PANIER TRANSPORT :"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    column->addWidget(heading);
    column->addWidget(cbPanierTransport);
    column->addSpacing(4);
    edtSeuilPanier = new DecimalEdit(panel);
    edtSeuilPanier->setObjectName(QStringLiteral("edtSeuilPanier"));
    setHint(edtSeuilPanier, QStringLiteral("Ex: 0,5 ou 1"));
    add(edtSeuilPanier, QStringLiteral("Valeur seuil (début P/T) :"));

    cbUnite = makeList(panel, "cbUnite", {});
    add(cbUnite, QStringLiteral("Unité de mesure :"));
    cbEstVraiAbsence = makeList(panel, "cbEstVraiAbsence", {});
    add(cbEstVraiAbsence, QStringLiteral("Considérer comme absence :"));
    column->addStretch(1);
    return panel;
}

// Sets the defaults a new record starts from (Jours, OUI), the same ones clearExtraFields
// restores.
void TFormNATURE_ABS::FormCreate() {
    cbUnite->addItems({QStringLiteral("Jours"), QStringLiteral("Heures")});
    cbUnite->setCurrentIndex(0);
    cbEstVraiAbsence->addItems({kNon, kOui});
    cbEstVraiAbsence->setCurrentText(kOui);
    setKeyPreview(true);
}

// Returns whether pressFunctionKey acted on the key.
bool TFormNATURE_ABS::FormKeyDown(QKeyEvent* event) { return pressFunctionKey(event->key()); }

// These are the controls EnterChain walks, without btnSave.
QList<QWidget*> TFormNATURE_ABS::entryControls() const {
    return {edtCode, edtLibelle, edtRub, cbDuplicate, cbPanierTransport, edtSeuilPanier, cbUnite, cbEstVraiAbsence};
}

// Forgetting the shown threshold matters: without it, the previous record's number could be saved
// again as if the value were untouched.
void TFormNATURE_ABS::clearExtraFields() {
    edtRub->clear();
    edtSeuilPanier->clear();
    m_shownThreshold.forget();
    cbDuplicate->setCurrentText(kNon);
    cbPanierTransport->setChecked(false);
    cbUnite->setCurrentIndex(0);
    cbEstVraiAbsence->setCurrentText(kOui);
}

// Booleans become OUI or NON, UNITE goes through unitOf to pick a combo entry, and the threshold
// is displayed through thresholdForDisplay while m_shownThreshold keeps both the stored number and
// the displayed text for extraColumns to compare.
void TFormNATURE_ABS::loadExtraFields() {
    Dataset& d = ds();
    edtRub->setText(d.fieldByName(QStringLiteral("RUB_NA")).asString());
    cbDuplicate->setCurrentText(d.fieldByName(QStringLiteral("DUPLICATE")).asBoolean() ? kOui : kNon);
    cbPanierTransport->setChecked(d.fieldByName(QStringLiteral("RETIRE_PANIER")).asBoolean());
    const double threshold = d.fieldByName(QStringLiteral("SEUIL_PANIER")).asFloat();
    edtSeuilPanier->setText(NatureAbsRules::thresholdForDisplay(threshold));
    m_shownThreshold.show(threshold, edtSeuilPanier->text());
    cbUnite->setCurrentText(NatureAbsRules::unitOf(d.fieldByName(QStringLiteral("UNITE")).asString()));
    cbEstVraiAbsence->setCurrentText(d.fieldByName(QStringLiteral("EST_VRAI_ABSENCE")).asBoolean() ? kOui : kNon);
}

// The stored number is written back unchanged only when the box is checked and the text still
// equals what was shown; an edited text, or an unchecked box, goes through thresholdToStore
// instead.
void TFormNATURE_ABS::extraColumns(CodeTableStore::Columns& columns) const {
    const bool retirePanier = cbPanierTransport->isChecked();
    // A threshold left as it was shown keeps its stored value, which "0.##" may have rounded.
    const std::optional<double> untouched = m_shownThreshold.untouched(edtSeuilPanier->text());
    const double threshold = retirePanier && untouched ? *untouched
                                                       : NatureAbsRules::thresholdToStore(retirePanier, edtSeuilPanier->text());
    columns << qMakePair(QStringLiteral("RUB_NA"), QVariant(edtRub->text()))
            << qMakePair(QStringLiteral("DUPLICATE"), QVariant(cbDuplicate->currentText() == kOui))
            << qMakePair(QStringLiteral("RETIRE_PANIER"), QVariant(retirePanier))
            << qMakePair(QStringLiteral("SEUIL_PANIER"), QVariant(threshold))
            << qMakePair(QStringLiteral("UNITE"), QVariant(cbUnite->currentIndex() == 1 ? QStringLiteral("Heures") : QStringLiteral("Jours")))
            << qMakePair(QStringLiteral("EST_VRAI_ABSENCE"), QVariant(cbEstVraiAbsence->currentText() == kOui));
}

// An empty message from thresholdError means the entry is accepted; otherwise it is shown, focus
// returns to the threshold for correction, and false refuses the record.
bool TFormNATURE_ABS::validateMore() {
    const QString refusal = NatureAbsRules::thresholdError(cbPanierTransport->isChecked(), edtSeuilPanier->text());
    if (refusal.isEmpty()) return true;
    Msg::show(refusal);
    edtSeuilPanier->setFocus();
    return false;
}

// Leaving the edit rewrites its text through thresholdOnExit; because this uses setText, it does
// not count as a touch.
void TFormNATURE_ABS::edtSeuilPanierExit() { edtSeuilPanier->setText(NatureAbsRules::thresholdOnExit(edtSeuilPanier->text())); }
