#pragma once
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "widgets/EditorChrome.h"
#include <QDialog>
#include <QPointer>
#include <QSize>

class DatasetGrid;
class QLabel;
class QLineEdit;

// How one editor window is laid out.
struct EditorFrame {
    QString caption;                          // window caption and banner text
    QString searchHint;
    Dataset* dataset = nullptr;               // the list's dataset (a shared one of the data module)
    QList<DatasetModel::Column> columns;
    QSize clientSize;
    int entryPanelWidth = 280;
    bool lockNavigationWhileEntering = true;  // Ajouter, Modifier, Supprimer and the search box follow the mode
    EditorButtonCaptions buttonCaptions;
};

// The editor form pattern: a banner with the caption, the search strip "Rechercher :",
// an entry panel on the left, the read-only list on the right and the bottom bar
// "Ajouter" ... "Rafraichir" with "Fermer" at the right end; consultation and entry
// modes; optional form-level key preview. Each editor derives from it, builds its entry
// panel and implements the handlers, which the frame binds to its controls.
class EditorFormBase : public QDialog, protected EditorButtonBar {
    Q_OBJECT
public:
    ~EditorFormBase() override;

    bool isEditing() const { return FIsEditing; }
    Dataset* dataset() const { return m_ds; }

public Q_SLOTS:
    virtual void btnAddClick() = 0;
    virtual void btnEditClick() = 0;
    virtual void btnDeleteClick() = 0;
    virtual void btnSaveClick() = 0;
    virtual void btnCancelClick() = 0;
    virtual void btnRefreshClick() = 0;
    virtual void btnCloseClick();
    virtual void edtSearchChange() = 0;
    virtual void DBGrid1CellClick() = 0;

protected:
    EditorFrame m_frame;

    EditorFormBase(EditorFrame frame, QWidget* parent);

    // Places the entry panel and binds the list and the handlers; the subclass calls it
    // once its controls exist.
    void buildLayout(QWidget* entryPanel);

    // The controls that entry mode enables, in the order of the panel (also the tab order).
    virtual QList<QWidget*> entryControls() const = 0;
    // The control that takes the focus when entry mode starts: the first one by default.
    virtual QWidget* keyControl() const;
    // Entry (on) or consultation (off): the entry controls, Sauvegarder and Annuler
    // follow the mode, and with lockNavigationWhileEntering Ajouter, Modifier,
    // Supprimer and the search box go the other way.
    void setEntryMode(bool on);

    // Runs at every showing of the window.
    virtual void FormShow() {}
    // Form-level key preview: FormKeyDown sees every key before the focused control.
    void setKeyPreview(bool on);
    virtual bool FormKeyDown(QKeyEvent* event);   // true when the key was used

    // A caption for a control, set as its buddy; drawn red where the window wants it.
    static QLabel* captionFor(QWidget* control, const QString& text, bool red = false) {
        return EditorChrome::captionFor(control, text, red);
    }

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QLabel* pnlTitle = nullptr;
    QLabel* lblSearch = nullptr;
    QLineEdit* edtSearch = nullptr;
    DatasetGrid* DBGrid1 = nullptr;

    bool FIsEditing = false;

private:
    QPointer<Dataset> m_ds;
    bool m_keyPreview = false;
    bool m_centred = false;
};
