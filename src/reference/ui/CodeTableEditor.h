#pragma once
#include "reference/CodeTableStore.h"
#include "widgets/EditorFormBase.h"
#include <QStringList>

// The texts that tell one code table editor's messages from another's.
struct CodeTableTexts {
    QString codeRequired;
    QString labelRequired;
    QString duplicateCode;
    QString selectRowToEdit;      // Modifier with no current row
    QString selectRowToDelete;    // Supprimer with no current row
    QString deleteQuestion;       // first line; the default question adds the code and the label
    QString deleted;
    QString saved;
    QString saveErrorPrefix;
    QString deleteErrorPrefix;
    QString refreshErrorPrefix;   // empty: a failed reload is left to the application's error box
    QString refreshCountWord;     // empty: Rafraichir reports nothing
};

// The few rules in which the code table editors differ.
struct CodeTableRules {
    bool confirmCancel = true;               // Annuler asks first
    bool clickLoadsWhileModifying = false;   // a click in the list loads even during a modification
    bool refreshAfterWrite = false;          // saves and deletes report, then reload the list
    bool refreshEndsModification = false;    // Rafraichir also resets FIsEditing
    bool refreshOnShow = false;              // every showing runs Rafraichir, message included
    bool consultationOnShow = true;          // false: the window opens as laid out, every control enabled
    bool codeFeedsLookupLists = false;       // the register lists the codes as "code - label"
};

struct CodeTableSetup {
    EditorFrame frame;
    QString table;
    QString codeField;
    QString labelField;
    QStringList searchFields;
    CodeTableTexts texts;
    CodeTableRules rules;
};

// An editor of a code table (a text code as key and a label) on a shared dataset of
// the data module: the handlers of the editor form pattern, shared by the job
// functions, cost centres, contract types and absence natures editors. Subclasses
// build the entry panel around edtCode and edtLibelle and map their other controls.
class CodeTableEditor : public EditorFormBase {
    Q_OBJECT
public:
    // Closing also switches the search filter off, so that the look-up lists read later
    // from the shared dataset are never cut short by an old search.
    void done(int result) override;

public Q_SLOTS:
    void btnAddClick() override;
    void btnEditClick() override;
    void btnDeleteClick() override;
    void btnSaveClick() override;
    void btnCancelClick() override;
    void btnRefreshClick() override;
    void edtSearchChange() override;
    void DBGrid1CellClick() override;

protected:
    CodeTableEditor(CodeTableSetup setup, QWidget* parent);

    // The controls besides the code and the label: emptied (or set to their defaults),
    // filled from the current row, and assigned to the row being written.
    virtual void clearExtraFields() {}
    virtual void loadExtraFields() {}
    virtual void extraColumns(CodeTableStore::Columns&) const {}
    // Checks after the required fields and the duplicate code; shows its own message.
    virtual bool validateMore() { return true; }
    virtual QString deleteQuestion();
    virtual QString savedMessage(bool modified) const;

    QWidget* keyControl() const override;
    void FormShow() override;

    void clearFields();
    void loadCurrentRow();
    bool hasCurrentRow() const;
    Dataset& ds() const;
    const CodeTableSetup& setup() const { return m_setup; }

    QLineEdit* edtCode = nullptr;
    QLineEdit* edtLibelle = nullptr;
    QString FCurrentCode;

private:
    bool validate();
    CodeTableStore store() const;
    void writeRow();
    void reloadList();
    void cancelPending();
    CodeTableSetup m_setup;
};
