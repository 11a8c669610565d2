#pragma once
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include <QDialog>
#include <QPointer>
#include <QSize>
#include <QStringList>

class DatasetGrid;
class QLabel;
class QLineEdit;
class QPushButton;

// The texts that tell one editor's messages from another's.
struct EditorTexts {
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

// The few rules in which the editors differ.
struct EditorRules {
    bool confirmCancel = true;                // Annuler asks first
    bool lockNavigationWhileEntering = true;  // Ajouter, Modifier, Supprimer and the search box follow the mode
    bool clickLoadsWhileModifying = false;    // a click in the list loads even during a modification
    bool refreshAfterWrite = false;           // saves and deletes report, then reload the list
    bool refreshEndsModification = false;     // Rafraichir also resets FIsEditing
    bool refreshOnShow = false;               // every showing runs Rafraichir, message included
};

struct EditorSetup {
    QString caption;                          // window caption and banner text
    QString searchHint;
    Dataset* dataset = nullptr;               // a shared dataset of the data module
    QString codeField;
    QString labelField;
    QStringList searchFields;
    QList<DatasetModel::Column> columns;
    QSize clientSize;
    EditorTexts texts;
    EditorRules rules;
};

// The editor form pattern: banner, search strip, entry panel, read-only list of a
// shared dataset and bottom bar, in consultation or entry mode. Subclasses build the
// entry panel around edtCode and edtLibelle and map their controls to the columns.
class EditorFormBase : public QDialog {
    Q_OBJECT
public:
    ~EditorFormBase() override;

    bool isEditing() const { return FIsEditing; }
    const QString& currentCode() const { return FCurrentCode; }
    Dataset* dataset() const { return m_ds; }

    // Closing also switches the search filter off, so that look-up lists read later
    // from the shared dataset are never cut short by an old search.
    void done(int result) override;

public Q_SLOTS:
    void FormShow();
    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnSaveClick();
    void btnCancelClick();
    void btnRefreshClick();
    void btnCloseClick();
    void edtSearchChange();
    void DBGrid1CellClick();

protected:
    EditorFormBase(EditorSetup setup, QWidget* parent);

    // Places the entry panel, then binds the list; the subclass calls it once its
    // controls exist.
    void buildLayout(QWidget* entryPanel);

    // The controls that entry mode enables, edtCode and edtLibelle included, in the
    // order of the panel (it is also the tab order).
    virtual QList<QWidget*> entryControls() const = 0;
    // The controls besides the code and the label: emptied (or set to their defaults),
    // filled from the current row, and assigned to the row being written.
    virtual void clearExtraFields() {}
    virtual void loadExtraFields() {}
    virtual void assignExtraColumns() {}
    // Checks after the required fields and the duplicate code; shows its own message.
    virtual bool validateMore() { return true; }
    virtual QString deleteQuestion();
    virtual QString savedMessage(bool modified) const;
    // Form-level key preview (setKeyPreview); true when the key was used.
    virtual bool FormKeyDown(QKeyEvent* event);

    void setKeyPreview(bool on);
    void setEntryMode(bool on);
    void clearFields();
    void loadCurrentRow();
    bool hasCurrentRow() const;
    bool codeExists(const QString& code);
    void writeRow();
    void reloadList();
    Dataset& ds() const;
    const EditorSetup& setup() const { return m_setup; }

    // A caption for a control, as its buddy; red for the required-looking ones.
    static QLabel* captionFor(QWidget* control, const QString& text, bool red = false);

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QLabel* pnlTitle = nullptr;
    QLabel* lblSearch = nullptr;
    QLineEdit* edtSearch = nullptr;
    QLineEdit* edtCode = nullptr;
    QLineEdit* edtLibelle = nullptr;
    DatasetGrid* DBGrid1 = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnEdit = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnRefresh = nullptr;
    QPushButton* btnClose = nullptr;

    bool FIsEditing = false;
    QString FCurrentCode;

private:
    bool validate();
    void cancelPending();
    EditorSetup m_setup;
    QPointer<Dataset> m_ds;
    bool m_keyPreview = false;
    bool m_centred = false;
};
