#pragma once
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "widgets/EditorChrome.h"
#include <QDialog>
#include <QMargins>
#include <QPointer>
#include <QSize>

class DatasetGrid;
class QLabel;
class QLineEdit;
class QStatusBar;

// How one editor window is laid out.
struct EditorFrame {
    QString caption;                          // window caption
    QString banner;                           // banner text; the caption when empty
    QString searchHint;
    Dataset* dataset = nullptr;               // the list's dataset (a shared one of the data module)
    QList<DatasetModel::Column> columns;
    QString listName;                         // the list's accessible name
    struct YesNoColumn {
        QString field, yes, no;
    };
    QList<YesNoColumn> yesNoColumns;          // yes/no columns shown as the entry lists write them
    bool fitColumnsToList = false;            // narrow the columns so that the last one stays in view
    QSize clientSize;
    int entryPanelWidth = 280;                // 0: the panel and the list share the width (splitter)
    bool lockNavigationWhileEntering = true;  // Ajouter, Modifier, Supprimer and the search strip follow the mode
    EditorButtonCaptions buttonCaptions;
    QList<int> statusPanels;                  // widths of the status line's panels; none when empty
    bool statusLineAboveButtons = false;      // the status line under the panels, the bar at the very bottom
    int searchStripHeight = 0;                // 0: as high as its contents
    int buttonBarHeight = 0;
    QMargins bodyMargins{8, 0, 8, 0};
    QMargins buttonBarMargins{8, 8, 8, 8};
};

// The editor form pattern: a banner with the caption, the search strip "Rechercher :",
// an entry panel on the left, the read-only list on the right, the bottom bar
// "Ajouter" ... "Rafraichir" with "Fermer" at the right end and, for some windows, a
// status line; consultation and entry modes; optional form-level key preview. Each
// editor derives from it, builds its entry panel and implements the handlers, which
// the frame binds to its controls.
class EditorFormBase : public QDialog, protected EditorButtonBar {
    Q_OBJECT
public:
    ~EditorFormBase() override;

    bool isEditing() const { return FIsEditing; }
    Dataset* dataset() const { return m_ds; }
    // The text of a panel of the status line (empty without one).
    QString statusPanelText(int panel) const;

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

    // A button of the bar besides the seven, placed before Fermer; made before buildLayout().
    QPushButton* addBarButton(const char* name, const QString& caption);

    // Places the entry panel, the controls to go beside the search box and the list,
    // and binds the list and the handlers; the subclass calls it once its controls exist.
    void buildLayout(QWidget* entryPanel, const QList<QWidget*>& besideSearch = {});

    // The controls that entry mode enables, in the order of the panel.
    virtual QList<QWidget*> entryControls() const = 0;
    // The window's Tab order: by default the search strip, the entry controls, the list,
    // then the bar from the left.
    virtual QList<QWidget*> tabOrder() const;
    // The control that takes the focus when entry mode starts: the first one by default.
    virtual QWidget* keyControl() const;
    // Entry (on) or consultation (off): the entry controls, Sauvegarder and Annuler
    // follow the mode, and with lockNavigationWhileEntering Ajouter, Modifier,
    // Supprimer and the search strip go the other way. Entering puts the focus on
    // `focus`, or on keyControl().
    void setEntryMode(bool on, QWidget* focus = nullptr);

    void setStatusPanelText(int panel, const QString& text);

    // Runs at every showing of the window.
    virtual void FormShow() {}
    // Form-level key preview: FormKeyDown sees every key before the focused control.
    void setKeyPreview(bool on);
    virtual bool FormKeyDown(QKeyEvent* event);   // true when the key was used
    // Which focused controls Enter clicks.
    void setEnterClicks(EditorChrome::EnterClicks clicks) { m_enterClicks = clicks; }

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
    QStatusBar* StatusBar1 = nullptr;

    bool FIsEditing = false;

private:
    QWidget* buildBody(QWidget* entryPanel);
    void buildStatusBar();

    QPointer<Dataset> m_ds;
    QList<QWidget*> m_besideSearch;
    QList<QLabel*> m_statusPanels;
    bool m_keyPreview = false;
    bool m_centred = false;
    EditorChrome::EnterClicks m_enterClicks = EditorChrome::EnterClicks::AnyButton;
};
