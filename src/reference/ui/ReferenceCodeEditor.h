#pragma once
#include "reference/ui/CodeTableEditor.h"

class QPlainTextEdit;
class QTabWidget;

// How one code table's editor is made: the pattern's setup plus the columns and
// captions of its two tabs.
struct ReferenceEditorSetup {
    CodeTableSetup editor;
    QString arabicField;
    QString descriptionField;   // empty: the table has no description
    QString codeCaption;
    QString codeHint;
    QString labelCaption;
    QString labelHint;
};

// The editors of the code tables with a label in two scripts (job functions, cost
// centres, contract types): a page control with the tabs "Français" and "العربية".
class ReferenceCodeEditor : public CodeTableEditor {
    Q_OBJECT
public:
    // The messages the job functions and cost centres editors share.
    static CodeTableTexts familyTexts();

protected:
    ReferenceCodeEditor(const ReferenceEditorSetup& setup, QWidget* parent);

    QList<QWidget*> entryControls() const override;
    QList<QWidget*> tabOrder() const override;
    void clearExtraFields() override;
    void loadExtraFields() override;
    void extraColumns(CodeTableStore::Columns& columns) const override;

    QTabWidget* PageControl1 = nullptr;
    QWidget* tsFrancais = nullptr;
    QWidget* tsArabe = nullptr;
    QLineEdit* edtLibelleA = nullptr;
    QPlainTextEdit* mmoDescription = nullptr;

private:
    QString m_arabicField;
    QString m_descriptionField;
};
