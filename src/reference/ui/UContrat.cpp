/*
 * Builds the contract types editor's setup with its own texts and rules, and overrides the base
 * editor's delete question and saved message. Unlike the cost centres it has a description column,
 * and saves and deletes reload the list.
 */
#include "reference/ui/UContrat.h"
#include "dm/DM.h"

namespace {

ReferenceEditorSetup contractTypesSetup() {
    ReferenceEditorSetup s;
    CodeTableSetup& e = s.editor;
    EditorFrame& f = e.frame;
    f.caption = QStringLiteral("Gestion des Types de Contrats");
    f.searchHint = QStringLiteral("Code, Libellé...");
    f.dataset = DataModule1 ? DataModule1->FDTable_TypesContrats : nullptr;
    e.table = QStringLiteral("TYPES_CONTRATS");
    e.codeField = QStringLiteral("CODE");
    e.labelField = QStringLiteral("LIBELLE");
    s.arabicField = QStringLiteral("LIBELLE_A");
    s.descriptionField = QStringLiteral("DESCRIPTION");
    e.searchFields = {e.codeField, e.labelField, s.arabicField};   // the description is not searched
    // The description is shown in the list though not searched.
    f.columns = {{e.codeField, QStringLiteral("Code"), 80},
                 {e.labelField, QStringLiteral("Libellé"), 170},
                 {s.arabicField, QStringLiteral("التسمية"), 120},
                 {s.descriptionField, QStringLiteral("Description"), 150}};
    f.listName = QStringLiteral("Liste des types de contrats");
    f.clientSize = QSize(894, 500);
    // Filled here rather than from familyTexts; refreshErrorPrefix and refreshCountWord stay
    // empty.
    CodeTableTexts& t = e.texts;
    t.codeRequired = QStringLiteral("Le code est obligatoire!");
    t.labelRequired = QStringLiteral("Le libellé est obligatoire!");
    t.duplicateCode = QStringLiteral("Ce code existe déjà!");
    t.selectRowToEdit = QStringLiteral("Veuillez sélectionner un type de contrat!");
    t.selectRowToDelete = QStringLiteral("Aucun enregistrement à supprimer!");
    t.deleted = QStringLiteral("Type de contrat supprimé avec succès!");
    t.saveErrorPrefix = t.deleteErrorPrefix = QStringLiteral("Erreur: ");
    // Rafraichir reports nothing and leaves its errors to the application's error box.
    e.rules.refreshAfterWrite = true;
    // Rafraichir also ends a modification in progress.
    e.rules.refreshEndsModification = true;
    e.rules.codeFeedsLookupLists = true;
    s.codeCaption = QStringLiteral("CODE :");
    s.codeHint = QStringLiteral("Ex: CDI, CDD, P...");
    s.labelCaption = QStringLiteral("LIBELLÉ :");
    s.labelHint = QStringLiteral("Libellé du contrat");
    return s;
}

} // namespace

TFormTypesContrats::TFormTypesContrats(QWidget* parent) : ReferenceCodeEditor(contractTypesSetup(), parent) {}

// Sets the flag and the entry mode together so they cannot disagree.
void TFormTypesContrats::SetIsEditing(bool value) {
    FIsEditing = value;
    setEntryMode(value);
}

// Quotes the current row's label alone; "LIBELLE" is the labelField set above.
QString TFormTypesContrats::deleteQuestion() {
    return QStringLiteral("Supprimer le type de contrat \"") + ds().fieldByName(QStringLiteral("LIBELLE")).asString()
           + QStringLiteral("\" ?");
}

// btnSaveClick passes the mode captured before the form was reset: a modification gives "Type de
// contrat modifié avec succès!".
QString TFormTypesContrats::savedMessage(bool modified) const {
    return QStringLiteral("Type de contrat ") + (modified ? QStringLiteral("modifié") : QStringLiteral("ajouté"))
           + QStringLiteral(" avec succès!");
}
