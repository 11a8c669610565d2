#pragma once
#include "leave/LeaveSettings.h"
#include <QDialog>

class DecimalEdit;
class QComboBox;
class QDoubleSpinBox;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;

// "Congés annuels" (menu Outils): which natures count as annual leave, the rights earned
// a month worked, the first month of the reference period, and each employee's opening
// balance. Saved through LeaveSettingsStore, each save in one transaction.
class TFormConges : public QDialog {
    Q_OBJECT
public:
    explicit TFormConges(QWidget* parent = nullptr);
    ~TFormConges() override;

public Q_SLOTS:
    void LoadSettings();
    void BtnEnregistrerClick();
    void BtnAnnulerClick();
    void cbSalarieChange();
    void btnSaveSoldeClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildLayout();
    void loadOpenings();
    LeaveSettings readFields() const;

    DecimalEdit* edtJoursParMois = nullptr;
    QComboBox* cbMoisDebut = nullptr;
    QListWidget* lstNatures = nullptr;
    QComboBox* cbSalarie = nullptr;
    QDoubleSpinBox* edtSoldeInitial = nullptr;
    QSpinBox* edtAnneeDebut = nullptr;
    QPushButton* btnSaveSolde = nullptr;
    QTableWidget* gridSoldes = nullptr;
    QPushButton* BtnAnnuler = nullptr;
    QPushButton* BtnEnregistrer = nullptr;
};
