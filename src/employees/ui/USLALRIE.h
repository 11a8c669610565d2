#pragma once
#include "employees/EmployeeFilter.h"
#include "employees/EmployeeValidation.h"
#include "widgets/EditorFormBase.h"
#include <QStringList>

class TickedDateEdit;
class Dataset;
class OptionalDateEdit;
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
class TFormSLARIE : public EditorFormBase {
    Q_OBJECT
    Q_PROPERTY(bool IsEditing READ isEditing WRITE SetIsEditing)
public:
    explicit TFormSLARIE(QWidget* parent = nullptr);
    ~TFormSLARIE() override;

    void SetIsEditing(bool value);
    const QString& currentMatricule() const { return FCurrentMatricule; }

public Q_SLOTS:
    void FormCreate();
    void FormShow() override;
    void btnAddClick() override;
    void btnEditClick() override;
    void btnDeleteClick() override;
    void btnSaveClick() override;
    void btnCancelClick() override;
    void btnRefreshClick() override;
    void btnCentreFraisClick();
    void btnFonctionClick();
    void BtnContratClick();
    void edtSearchChange() override;
    void rbActifsClick();
    void rbInactifsClick();
    void rbTousClick();
    void DBGrid1CellClick() override;
    // The history of the employee shown (F8).
    void btnHistoriqueClick();

protected:
    QList<QWidget*> entryControls() const override;
    // The page tabs before the entry panel, the departure's tick box and date as two stops.
    QList<QWidget*> tabOrder() const override;
    void keyPressEvent(QKeyEvent* event) override;
    // None: entering leaves the focus where it is (Ajouter puts it on the matricule).
    QWidget* keyControl() const override { return nullptr; }

private:
    // Layout (USLALRIELayout.cpp).
    static EditorFrame frame();
    QWidget* buildEntryPanel();
    QList<QWidget*> buildStatusFilter();
    QWidget* buildFrancaisTab();
    QWidget* buildArabeTab();
    QWidget* buildAutresTab();
    void connectHandlers();

    // Behaviour.
    Dataset* salaries() const;
    bool hasCurrentRow() const;
    void fillFixedLists();
    void fillLookupLists();
    void reloadList();
    void applyFilter();
    EmployeeFilter::Status selectedStatus() const;
    void writeStatus();
    void writeModePanel();
    // The annual leave balance of the employee shown, when natures count as leave (USLALRIELeave.cpp).
    QLabel* buildLeaveBalance();
    void showLeaveBalance();
    void clearFields();
    void resetDates();
    void loadCurrentEmployee();
    EmployeeRecord readFields() const;
    bool validate();
    QWidget* controlOf(EmployeeValidation::Field field) const;
    QVariant DBGrid1DrawColumnCell(int row) const;
    template <class Editor> void openReferenceEditor();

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
    OptionalDateEdit* dtpDateNaiss = nullptr;
    QLineEdit* edtLieuNaiss = nullptr;
    QComboBox* cbSexe = nullptr;
    QLineEdit* edtAdresse = nullptr;
    OptionalDateEdit* dtpDateEntree = nullptr;
    TickedDateEdit* dtpDateSortie = nullptr;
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

    QPushButton* btnHistorique = nullptr;
    QLabel* lblSoldeConges = nullptr;

    QString FCurrentMatricule;
    bool m_entryMode = false;   // entry controls enabled (a new employee or a modification)
    bool m_filtering = false;   // the filter is being rebuilt: the list passes through rows it will not show
};
