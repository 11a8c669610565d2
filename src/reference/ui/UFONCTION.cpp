/*
 * Builds the job-functions reference editor entirely from one setup record: functionsSetup fills
 * the frame, table and field names, messages and rules, and the constructor hands the result to
 * ReferenceCodeEditor, so all behaviour beyond these values comes from that base class.
 */
#include "reference/ui/UFONCTION.h"
#include "dm/DM.h"

namespace {

ReferenceEditorSetup functionsSetup() {
    ReferenceEditorSetup s;
    CodeTableSetup& e = s.editor;
    EditorFrame& f = e.frame;
    f.caption = QStringLiteral("Gestion des Fonctions");
    f.searchHint = QStringLiteral("Code, Libellé...");
    // The dataset comes from DataModule1 only when that module exists; otherwise the frame
    // receives a null dataset.
    f.dataset = DataModule1 ? DataModule1->FDQueryFON : nullptr;
    e.table = QStringLiteral("FONCTIONS");
    e.codeField = QStringLiteral("CODE_FO");
    e.labelField = QStringLiteral("LIBELLE_FO");
    s.arabicField = QStringLiteral("LIBELLE_FO_A");
    // Search covers the code, the label and the Arabic label, the same three fields the list shows
    // as columns.
    e.searchFields = {e.codeField, e.labelField, s.arabicField};
    f.columns = {{e.codeField, QStringLiteral("Code"), 100},
                 {e.labelField, QStringLiteral("Libellé"), 200},
                 {s.arabicField, QStringLiteral("التسمية"), 150}};
    f.listName = QStringLiteral("Liste des fonctions");
    f.clientSize = QSize(800, 500);
    e.texts = ReferenceCodeEditor::familyTexts();
    // The family texts are the starting set, and only the messages set below are replaced with
    // wording about functions.
    e.texts.selectRowToEdit = e.texts.selectRowToDelete = QStringLiteral("Veuillez sélectionner une fonction");
    e.texts.deleteQuestion = QStringLiteral("Supprimer cette fonction ?");
    e.texts.deleted = QStringLiteral("Fonction supprimée avec succès");
    e.texts.refreshCountWord = QStringLiteral(" fonction(s)");
    // Opens as laid out: nothing runs at showing, every control enabled, no message.
    e.rules.consultationOnShow = false;
    e.rules.codeFeedsLookupLists = true;
    s.codeCaption = QStringLiteral("CODE FONCTION :");
    s.codeHint = QStringLiteral("Code de la fonction");
    s.labelCaption = QStringLiteral("LIBELLÉ FONCTION :");
    s.labelHint = QStringLiteral("Libellé de la fonction");
    return s;
}

} // namespace

TFormFONCTION::TFormFONCTION(QWidget* parent) : ReferenceCodeEditor(functionsSetup(), parent) {}
