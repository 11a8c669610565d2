#pragma once
#include "report/ReportSources.h"
#include "report/TemplateEditor.h"
#include <QDialog>

class DesignCanvas;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

// The report designer: a template's page at scale, drawn as it prints, its text boxes
// selected, moved and resized with the mouse or the keyboard, added and deleted, and
// the selected box's text (literals and fields of the data sources), font, alignment,
// direction, frame and fill set in the panel on the right; the last changes can be
// undone. The designer works on its own copy: whoever opened it takes reportTemplate()
// when it closes, however it was closed. "Enregistrer" writes the template to its file
// (asking where when it has none). On a template the program keeps in memory, the
// boxes the program looks up are neither deleted nor renamed, and "Modèle d'origine"
// goes back to the template as the program makes it.
// Keys: Ctrl+Z undo, Ctrl+S save, Insert adds a box, and the sheet's own keys
// (DesignCanvas).
class ReportDesigner : public QDialog {
    Q_OBJECT
public:
    ReportDesigner(const ReportTemplate& reportTemplate, const ReportSources& sources, QWidget* parent = nullptr);
    ~ReportDesigner() override;

    const ReportTemplate& reportTemplate() const { return m_editor.reportTemplate(); }
    TemplateEditor& editor() { return m_editor; }

    void setFilePath(const QString& path);
    // The boxes the program needs and the way back to its template; shows "Modèle d'origine".
    void setGuard(const TemplateGuard& guard);
    const QString& filePath() const { return m_filePath; }

    void addText();
    void deleteText();
    void undo();
    void save();
    void insertField();
    void restoreOriginal();

private:
    void buildLayout();
    QWidget* buildPanel();
    void connectPanel();
    // The panel and the title follow the selection and the template.
    void refreshPanel();
    void refreshObjects();
    void updateTitle();
    void templateChanged();
    void selectionMoved();
    void applyText();
    void applyName();
    void applyGeometry();
    void fillFields();
    void showStatus();

    TemplateEditor m_editor;
    ReportSources m_sources;
    QString m_filePath;
    bool m_refreshing = false;
    QString m_textProblem;

    QPushButton* btnAddText;
    QPushButton* btnDeleteText;
    QPushButton* btnUndo;
    QPushButton* btnSave;
    QPushButton* btnRestore;
    QPushButton* btnClose;
    QComboBox* cbZoom;
    QScrollArea* scrollArea;
    DesignCanvas* canvas;
    QComboBox* cbObject;
    QLineEdit* edtName;
    QPlainTextEdit* mmoText;
    QComboBox* cbSource;
    QComboBox* cbField;
    QPushButton* btnInsertField;
    QComboBox* cbFont;
    QDoubleSpinBox* spnSize;
    QCheckBox* chkBold;
    QComboBox* cbHAlign;
    QComboBox* cbVAlign;
    QCheckBox* chkRightToLeft;
    QCheckBox* chkFrame;
    QComboBox* cbFill;
    QDoubleSpinBox* spnLeft;
    QDoubleSpinBox* spnTop;
    QDoubleSpinBox* spnWidth;
    QDoubleSpinBox* spnHeight;
    QLabel* lblStatus;
};
