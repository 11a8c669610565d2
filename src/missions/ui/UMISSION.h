#pragma once
#include "missions/MissionPeriod.h"
#include "missions/MissionValidation.h"
#include "widgets/EditorFormBase.h"

class QDateEdit;
class QDateTimeEdit;
class QGroupBox;
class QPlainTextEdit;
class QTimeEdit;
class TickedDateEdit;
class TableDataset;
struct MissionRecord;

// Mission orders: the table MISSION_ORDERS through the shared FDTableMISSION. Unlike
// the other editors the window is modeless and kept for the whole run: Fermer only
// hides it, and it comes back as it was left. The number of a new order is proposed
// from the day's orders; an order is printed from here.
class TFormMISSION : public EditorFormBase {
    Q_OBJECT
    Q_PROPERTY(bool IsEditing READ isEditing WRITE SetIsEditing)
public:
    explicit TFormMISSION(QWidget* parent = nullptr);
    ~TFormMISSION() override;

    // Entry mode (true, a new order or a modification) or consultation mode.
    void SetIsEditing(bool value);
    const QString& currentMissionNum() const { return FCurrentMissionNum; }

public Q_SLOTS:
    void btnAddClick() override;
    void btnEditClick() override;
    void btnDeleteClick() override;
    void btnSaveClick() override;
    void btnCancelClick() override;
    void btnRefreshClick() override;
    void btnCloseClick() override;
    void btnPrintClick();
    void Button1Click();
    void btnMatriculeClick();
    void edtSearchChange() override;
    void DBGrid1CellClick() override;
    void dtpDateDebutChange();
    void dtpDateFinChange();
    void dtpHeureDebutChange();
    void dtpHeureFinChange();

protected:
    void FormCreate();
    // Form-level key preview: Escape and F12 in entry mode, F9 to F11 in consultation mode.
    bool FormKeyDown(QKeyEvent* event) override;
    void edtMatriculeKeyPress(QKeyEvent* event);

    bool eventFilter(QObject* watched, QEvent* event) override;
    QList<QWidget*> entryControls() const override;
    QList<QWidget*> tabOrder() const override;

private:
    // Layout (UMISSIONLayout.cpp).
    static EditorFrame frame();
    QWidget* buildEntryPanel();
    void connectHandlers();
    void letTheModePanelRunOn();

    // Behaviour.
    TableDataset* missions() const;
    bool databaseOpen() const;
    void proposeNumber();
    void clearFields();
    void loadCurrentMission();
    MissionRecord readFields() const;
    MissionPeriod period() const;
    void keepPeriodConsistent();
    bool validate();
    QWidget* controlOf(MissionValidation::Field field) const;
    void reloadList();
    void writeStatus();
    void writePosition();
    void writeModePanel();

    QGroupBox* grpMission = nullptr;
    QLineEdit* edtNumMission = nullptr;
    QLineEdit* edtMatricule = nullptr;
    QPushButton* btnMatricule = nullptr;
    QDateTimeEdit* dtpDateCreation = nullptr;
    QDateEdit* dtpDateDebut = nullptr;
    TickedDateEdit* dtpDateFin = nullptr;
    QLineEdit* edtLieu = nullptr;
    QPlainTextEdit* mmoObjet = nullptr;
    QPlainTextEdit* mmoMoyens = nullptr;
    QTimeEdit* dtpHeureDebut = nullptr;
    TickedDateEdit* dtpHeureFin = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* Button1 = nullptr;

    QString FCurrentMissionNum;
    bool m_modifying = false;   // entry mode over the loaded order rather than a new one
    bool m_templateProblemShown = false;
    int m_filling = 0;          // the program, not the user, is setting the pickers
};
