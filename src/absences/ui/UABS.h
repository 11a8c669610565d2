#pragma once
#include "widgets/EditorFormBase.h"
#include "widgets/ShownNumber.h"
#include <QDateTime>

class Connection;
class DatasetGrid;
class DecimalEdit;
class QLabel;
class QLineEdit;
class QueryDataset;
class TableDataset;

// Absence quick entry: one absence after another from the keyboard. Enter walks from box
// to box, F9 to F12 press the buttons, the employee and the nature are looked up while
// they are typed, and the month and year of the last saved absence come back for the
// next one (date_memory.ini). Every absence passes the absence rules before it is written.
// Open it with `TFormABS form(parent); form.exec();`.
class TFormABS : public EditorFormBase {
    Q_OBJECT
public:
    explicit TFormABS(QWidget* parent = nullptr);
    ~TFormABS() override;

    void done(int result) override;

public Q_SLOTS:
    void FormShow() override;
    void FormClose();
    void btnAddClick() override;
    void btnEditClick() override;
    void btnDeleteClick() override;
    void btnSaveClick() override;
    void btnCancelClick() override;
    void btnRefreshClick() override;
    void edtSearchChange() override;
    void DBGrid1CellClick() override;
    void edtMatriculeChange();
    void edtMatriculeExit();
    void edtCodeNAChange();
    void edtCodeNAExit();
    void edtJourExit();
    void edtMoisExit();
    void edtAnneeExit();
    void btnMatriculeClick();
    void btnCodeNAClick();
    // The status line names the public holiday of the date the three boxes make, if any.
    void showHolidayOfDate();
    // The employee's history (F8), for the matricule typed.
    void btnHistoriqueClick();
    // The journal's history of the absence loaded (Ctrl+H).
    void showJournalHistory();
    // The status line's leave panel: the balance when the nature typed is annual leave.
    void showLeaveBalance();

protected:
    void FormCreate();
    // Form-level key preview: F9 to F12 press their buttons and never reach the control.
    bool FormKeyDown(QKeyEvent* event) override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    QList<QWidget*> entryControls() const override;
    QList<QWidget*> tabOrder() const override;

private:
    // Layout (UABSLayout.cpp).
    static EditorFrame frame();
    QWidget* buildEntryPanel();
    QWidget* buildEmployeeGroup(QWidget* parent);
    QWidget* buildAbsenceGroup(QWidget* parent);
    void connectHandlers();

    void clearFields();
    void readDateMemory();
    void loadSelectedAbsence();
    bool hasListRow() const;
    // False when the list could not be read again (it then keeps what it showed).
    bool reloadList();
    bool checkEntryFields(QString& matricule, QString& code, double& amount);
    QDate composeDate();
    bool rulesPass(const QString& matricule, const QString& code, const QDate& date);
    void rememberDate();
    bool writeAbsence(const QString& matricule, const QString& code, const QDate& date, double amount);
    void putFocusBack(QLineEdit* box);
    Connection* connection() const;
    // After a save: the warning to add to its message when leave went below zero.
    QString leaveWarningAfterSave(const QString& matricule, const QString& code);
    QueryDataset* list() const;

    QLineEdit* edtMatricule = nullptr;
    QPushButton* btnMatricule = nullptr;
    QLineEdit* edtNom = nullptr;
    QLineEdit* edtPrenom = nullptr;
    QLineEdit* edtDateNaiss = nullptr;
    QLineEdit* edtRegime = nullptr;
    QLineEdit* edtJour = nullptr;
    QLineEdit* edtMois = nullptr;
    QLineEdit* edtAnnee = nullptr;
    QLineEdit* edtCodeNA = nullptr;
    QPushButton* btnCodeNA = nullptr;
    QLineEdit* edtLibNA = nullptr;
    DecimalEdit* edtABS = nullptr;

    QPushButton* btnHistorique = nullptr;

    QString FCurrentMatricule;
    QDateTime FCurrentDate;
    QString FLoadedCode;   // the nature and amount of the absence loaded, as stored
    double FLoadedAmount = 0;
    QString FLastMois;
    QString FLastAnnee;

    ShownNumber m_shownAmount;   // the amount of the absence loaded, as stored
    bool m_closing = false;
};
