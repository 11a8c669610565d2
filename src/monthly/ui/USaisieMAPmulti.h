#pragma once
#include <QDialog>
#include <array>

class ExportMonths;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The export to PC PAIE: a year, an allowance and the ticked months in, one workbook
// out, with the progress of its ten steps shown as they run.
class TFormSaisieMAPmulti : public QDialog {
    Q_OBJECT
public:
    explicit TFormSaisieMAPmulti(QWidget* parent = nullptr);

    static QString GetMonthName(int month);   // without accents; empty outside 1 to 12
    QString GetSelectedMonthNumbers() const;  // "1,3", calendar order
    QString GetSelectedMonthNames() const;    // "Janvier_Mars"
    // Shows "text (position/maximum)" over the bar and lets the window repaint.
    // Virtual so that the progress can be watched step by step.
    virtual void UpdateProgress(int position, int maximum, const QString& text);
    // The export itself; its end, good or bad, is reported in a message.
    void RunExport(int year, const QString& monthNumbers, double allowance);

public Q_SLOTS:
    void FormShow();
    void BtnValiderClick();
    void BtnAnnulerClick();
    void btnSelectAllClick();
    void btnClearAllClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildLayout();
    QGroupBox* buildMonths();
    ExportMonths selectedMonths() const;
    void setRunning(bool running);

    QLineEdit* EditAnnee = nullptr;
    QLineEdit* EditPanier = nullptr;
    QGroupBox* grpMois = nullptr;
    QCheckBox* chkJanvier = nullptr;
    QCheckBox* chkFevrier = nullptr;
    QCheckBox* chkMars = nullptr;
    QCheckBox* chkAvril = nullptr;
    QCheckBox* chkMai = nullptr;
    QCheckBox* chkJuin = nullptr;
    QCheckBox* chkJuillet = nullptr;
    QCheckBox* chkAout = nullptr;
    QCheckBox* chkSeptembre = nullptr;
    QCheckBox* chkOctobre = nullptr;
    QCheckBox* chkNovembre = nullptr;
    QCheckBox* chkDecembre = nullptr;
    std::array<QCheckBox*, 12> FMonthBoxes{};   // January first
    QPushButton* btnSelectAll = nullptr;
    QPushButton* btnClearAll = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QLabel* LabelProgress = nullptr;
    QPushButton* BtnAnnuler = nullptr;
    QPushButton* BtnValider = nullptr;

    int YearValue = 0;
    double PTValue = 0;
    bool FRunning = false;
};
