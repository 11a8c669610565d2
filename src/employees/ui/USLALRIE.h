#pragma once
#include "employees/EmployeeFilter.h"
#include "employees/EmployeeValidation.h"
#include "widgets/EditorChrome.h"
#include <QDialog>
#include <QStringList>

class CheckedDateEdit;
class Dataset;
class DatasetGrid;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStatusBar;
class QTabWidget;
struct EmployeeRecord;

// The employee register: the table SALARIES through the shared query FDTQuerySALARIES,
// listed active, departed or all, with a three-tab entry panel.
class TFormSLARIE : public QDialog, private EditorButtonBar {
    Q_OBJECT
    Q_PROPERTY(bool IsEditing READ isEditing WRITE SetIsEditing)
public:
    explicit TFormSLARIE(QWidget* parent = nullptr);
    ~TFormSLARIE() override;

    bool isEditing() const { return FIsEditing; }
    void SetIsEditing(bool value);
    const QString& currentMatricule() const { return FCurrentMatricule; }
    QString statusPanelText(int panel) const;

public Q_SLOTS:
    void FormCreate();
    void FormShow();
    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnSaveClick();
    void btnCancelClick();
    void btnRefreshClick();
    void btnCloseClick();
    void btnCentreFraisClick();
    void btnFonctionClick();
    void BtnContratClick();
    void edtSearchChange();
    void rbActifsClick();
    void rbInactifsClick();
    void rbTousClick();
    void DBGrid1CellClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Layout (USLALRIELayout.cpp).
    void buildLayout();
    QWidget* buildSearchStrip();
    QWidget* buildFrancaisTab();
    QWidget* buildArabeTab();
    QWidget* buildAutresTab();
    QWidget* buildButtonBar();
    void buildStatusBar();
    void connectHandlers();

    // Behaviour.
    Dataset* salaries() const;
    bool hasCurrentRow() const;
    QList<QWidget*> entryControls() const;
    void fillFixedLists();
    void fillLookupLists();
    void reloadList();
    void applyFilter();
    EmployeeFilter::Status selectedStatus() const;
    void writeStatus();
    void writeModePanel();
    void clearFields();
    void loadCurrentEmployee();
    EmployeeRecord readFields() const;
    bool validate();
    QWidget* controlOf(EmployeeValidation::Field field) const;
    QVariant DBGrid1DrawColumnCell(int row) const;
    template <class Editor> void openReferenceEditor();

    QLabel* pnlTitle = nullptr;
    QLineEdit* edtSearch = nullptr;
    QRadioButton* rbActifs = nullptr;
    QRadioButton* rbInactifs = nullptr;
    QRadioButton* rbTous = nullptr;

    QTabWidget* PageControl1 = nullptr;
    QWidget* tsFrancais = nullptr;
    QWidget* tsArabe = nullptr;
    QWidget* tsAutres = nullptr;

    QLineEdit* edtMatricule = nullptr;
    QLineEdit* edtNom = nullptr;
    QLineEdit* edtPrenom = nullptr;
    QDateEdit* dtpDateNaiss = nullptr;
    QLineEdit* edtLieuNaiss = nullptr;
    QComboBox* cbSexe = nullptr;
    QLineEdit* edtAdresse = nullptr;
    QDateEdit* dtpDateEntree = nullptr;
    CheckedDateEdit* dtpDateSortie = nullptr;
    QComboBox* cbSitFam = nullptr;
    QComboBox* cbRegime = nullptr;
    QComboBox* cbCentreFrais = nullptr;
    QPushButton* btnCentreFrais = nullptr;
    QComboBox* cbFonction = nullptr;
    QPushButton* btnFonction = nullptr;
    QComboBox* cbCategorie = nullptr;
    QComboBox* cbTypeContrat = nullptr;
    QPushButton* BtnContrat = nullptr;

    QLineEdit* edtNomA = nullptr;
    QLineEdit* edtPrenomA = nullptr;
    QLineEdit* edtLieuNaissA = nullptr;
    QLineEdit* edtAdresseA = nullptr;
    QLineEdit* edtVilleA = nullptr;

    QLineEdit* edtVille = nullptr;
    QLineEdit* edtNbrEnfScolarise = nullptr;
    QComboBox* cbBlock = nullptr;
    QComboBox* cbGroupeSanguin = nullptr;

    DatasetGrid* DBGrid1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QList<QLabel*> m_panels;

    bool FIsEditing = false;
    QString FCurrentMatricule;
    bool m_entryMode = false;   // entry controls enabled (a new employee or a modification)
};
