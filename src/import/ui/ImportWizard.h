#pragma once
#include "import/SheetData.h"
#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QVBoxLayout;
struct ImportTable;

// "Importer…": a wizard worked from the keyboard in three steps: the table and the file
// (and its sheet), the match of the sheet's columns to the table's (found by their
// headers, correctable), then a preview of the first rows with each row's verdict;
// "Importer" checks and writes every row (ImportRun, after the automatic backup), with
// progress and Cancel, and says what was imported and where the refused rows went.
class TFormImport : public QDialog {
    Q_OBJECT
public:
    explicit TFormImport(QWidget* parent = nullptr);

    // The rows the preview shows.
    static constexpr int kPreviewRows = 50;

    void btnParcourirClick();
    void btnModeleClick();
    void btnPrecedentClick();
    void btnSuivantClick();
    void btnImporterClick();

private:
    QWidget* buildFilePage();
    QWidget* buildColumnsPage();
    QWidget* buildPreviewPage();
    void fillSheets();
    bool readSheet();
    void fillColumns();
    QList<int> chosenMapping() const;
    void fillPreview();
    void showStep(int step);
    const ImportTable& table() const;

    QStackedWidget* pages = nullptr;
    QLabel* lblEtape = nullptr;
    QComboBox* cbTable = nullptr;
    QLineEdit* edtFichier = nullptr;
    QPushButton* btnParcourir = nullptr;
    QComboBox* cbFeuille = nullptr;
    QCheckBox* chkCreerCodes = nullptr;
    QPushButton* btnModele = nullptr;
    QVBoxLayout* columnsForm = nullptr;
    QWidget* columnsHost = nullptr;
    QList<QComboBox*> columnChoices;
    QLabel* lblApercu = nullptr;
    QTableWidget* gridApercu = nullptr;
    QPushButton* btnPrecedent = nullptr;
    QPushButton* btnSuivant = nullptr;
    QPushButton* btnImporter = nullptr;
    QPushButton* btnAnnuler = nullptr;

    SheetData m_sheet;
    QString m_sheetSource;   // file and sheet m_sheet was read from
};
