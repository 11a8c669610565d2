#pragma once
#include "reference/ui/CodeTableEditor.h"
#include "widgets/ShownNumber.h"

class DecimalEdit;
class QCheckBox;
class QComboBox;

// Absence natures editor (table NATURE_ABS, shared table FDTablenatureabsence): the
// rules every absence of a nature follows. Keyboard driven: F9 to F12 press the
// buttons, Enter moves along the entry panel.
class TFormNATURE_ABS : public CodeTableEditor {
    Q_OBJECT
public:
    explicit TFormNATURE_ABS(QWidget* parent = nullptr);

public Q_SLOTS:
    void edtSeuilPanierExit();

protected:
    void FormCreate();
    bool FormKeyDown(QKeyEvent* event) override;

    QList<QWidget*> entryControls() const override;
    void clearExtraFields() override;
    void loadExtraFields() override;
    void extraColumns(CodeTableStore::Columns& columns) const override;
    bool validateMore() override;

    QLineEdit* edtRub = nullptr;
    QComboBox* cbDuplicate = nullptr;
    QCheckBox* cbPanierTransport = nullptr;
    DecimalEdit* edtSeuilPanier = nullptr;
    QComboBox* cbUnite = nullptr;
    QComboBox* cbEstVraiAbsence = nullptr;

private:
    QWidget* buildEntryPanel();
    ShownNumber m_shownThreshold;
};
