/*
 * Builds the cost centres editor's setup (table, list columns, search fields, messages and rules)
 * and hands it to the two-script editor at construction.
 */
#include "reference/ui/UCF.h"
#include "dm/DM.h"

namespace {

ReferenceEditorSetup costCentresSetup() {
    ReferenceEditorSetup s;
    CodeTableSetup& e = s.editor;
    EditorFrame& f = e.frame;
    f.caption = QStringLiteral("Gestion des Centres de Frais");
    f.searchHint = QStringLiteral("Code, Libellé...");
    // Without the data module the dataset stays null: hasCurrentRow is then false and calls to
    // ds() raise AppError.
    f.dataset = DataModule1 ? DataModule1->FDQueryCF : nullptr;
    e.table = QStringLiteral("CENTRE_DE_FRAIS");
    e.codeField = QStringLiteral("CODE_CF");
    e.labelField = QStringLiteral("LIBELLE_CF");
    s.arabicField = QStringLiteral("LIBELLE_CF_A");
    e.searchFields = {e.codeField, e.labelField, s.arabicField};
    f.columns = {{e.codeField, QStringLiteral("Code"), 100},
                 {e.labelField, QStringLiteral("Libellé"), 180},
                 {s.arabicField, QStringLiteral("التسمية"), 150}};
    f.listName = QStringLiteral("Liste des centres de frais");
    f.clientSize = QSize(800, 500);
    // The family texts also bring refreshErrorPrefix, so a failed Rafraichir shows a message here.
    e.texts = ReferenceCodeEditor::familyTexts();
    e.texts.selectRowToEdit = e.texts.selectRowToDelete = QStringLiteral("Veuillez sélectionner un centre de frais");
    e.texts.deleteQuestion = QStringLiteral("Supprimer ce centre de frais ?");
    e.texts.deleted = QStringLiteral("Centre de frais supprimé avec succès");
    // Non-empty, so each reload reports its row count.
    e.texts.refreshCountWord = QStringLiteral(" centre(s) de frais");
    // Opens as laid out: nothing runs at showing, every control enabled, no message.
    e.rules.consultationOnShow = false;
    // New codes are checked against the look-up lists' separator before saving.
    e.rules.codeFeedsLookupLists = true;
    s.codeCaption = QStringLiteral("CODE CF :");
    s.codeHint = QStringLiteral("Code du centre de frais");
    s.labelCaption = QStringLiteral("LIBELLÉ CF :");
    s.labelHint = QStringLiteral("Libellé du centre de frais");
    return s;
}

} // namespace

TFormcentredefrais::TFormcentredefrais(QWidget* parent) : ReferenceCodeEditor(costCentresSetup(), parent) {}
