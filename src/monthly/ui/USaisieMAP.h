#pragma once
#include "holidays/Holiday.h"
#include <QDialog>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;

// The monthly statement dialog: month, year and transport allowance in, the month's
// attendance statement shown in the preview, from which it is printed.
class TFormSaisieMAP : public QDialog {
    Q_OBJECT
public:
    explicit TFormSaisieMAP(QWidget* parent = nullptr);

    // The checks of Valider; the first failure is shown and false returned.
    bool ValidateParameters();
    // MonthValue, YearValue and PTValue from the boxes (which passed the checks).
    void StoreParameters();
    // Days 29 to 31 shown only when the month has them.
    void ConfigureDayColumns(int year, int month);
    // Fridays and Saturdays of the stored month shaded.
    void ShadeWeekendColumns();
    // The confirmed public holidays of the stored month shaded over them, named in the
    // legend at the foot of each page; returns them for the designer's original.
    std::vector<Holiday> ShadeHolidays();
    // Reopens the statement, adjusts the template and shows the preview; an error is
    // reported. Either way the dialog then closes.
    void ShowMonthlyReport();

    int monthValue() const { return MonthValue; }
    int yearValue() const { return YearValue; }
    double ptValue() const { return PTValue; }

public Q_SLOTS:
    void FormShow();
    void BtnValiderClick();
    void BtnAnnulerClick();
    void PanelBottomClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    int chosenMonthIndex() const;
    // Opens both datasets for the stored values; false (and the error shown) when the
    // database fails.
    bool OpenStatementData();

    QWidget* PanelTop = nullptr;
    QWidget* PanelBottom = nullptr;
    QComboBox* CBMois = nullptr;
    QLineEdit* EditAnnee = nullptr;
    QLineEdit* EditPanier = nullptr;
    QPushButton* BtnAnnuler = nullptr;
    QPushButton* BtnValider = nullptr;

    int MonthValue = 0;
    int YearValue = 0;
    double PTValue = 0;
};
