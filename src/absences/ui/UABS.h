#pragma once
#include "widgets/EditorChrome.h"
#include <QDateTime>
#include <QDialog>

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
class TFormABS : public QDialog, private EditorButtonBar {
    Q_OBJECT
public:
    explicit TFormABS(QWidget* parent = nullptr);
    ~TFormABS() override;

    bool isEditing() const { return FIsEditing; }

    void done(int result) override;

public Q_SLOTS:
    void FormShow();
    void FormClose();
    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnSaveClick();
    void btnCancelClick();
    void btnRefreshClick();
    void btnCloseClick();
    void edtSearchChange();
    void DBGrid1CellClick();
    void edtMatriculeChange();
    void edtMatriculeExit();
    void edtCodeNAChange();
    void edtCodeNAExit();
    void edtJourExit();
    void edtMoisExit();
    void edtAnneeExit();
    void btnMatriculeClick();
    void btnCodeNAClick();

protected:
    void FormCreate();
    // Form-level key preview: F9 to F12 press their buttons and never reach the control.
    bool FormKeyDown(QKeyEvent* event);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Layout (UABSLayout.cpp).
    void buildControls();
    QWidget* buildSearchStrip();
    QWidget* buildEntryPanel();
    QWidget* buildEmployeeGroup(QWidget* parent);
    QWidget* buildAbsenceGroup(QWidget* parent);
    QWidget* buildButtonBar();
    void connectHandlers();
    void bindList();

    void setEntryMode(bool on, QWidget* focus = nullptr);
    void clearFields();
    void readDateMemory();
    void loadSelectedAbsence();
    bool hasListRow() const;
    void reloadList();
    bool checkEntryFields(QString& matricule, QString& code, double& amount);
    QDate composeDate();
    bool rulesPass(const QString& matricule, const QString& code, const QDate& date);
    void rememberDate();
    bool writeAbsence(const QString& matricule, const QString& code, const QDate& date, double amount);
    void putFocusBack(QLineEdit* box);
    Connection* connection() const;
    QueryDataset* list() const;

    QLabel* pnlTitle = nullptr;
    QLineEdit* edtSearch = nullptr;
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
    DatasetGrid* DBGrid1 = nullptr;

    bool FIsEditing = false;
    QString FCurrentMatricule;
    QDateTime FCurrentDate;
    QString FLastMois;
    QString FLastAnnee;

    bool m_centred = false;
    bool m_closing = false;
};
