#pragma once
#include "widgets/ShownNumber.h"
#include <QDialog>

class QLineEdit;
class QPushButton;

// Working-hours configuration: the monthly and yearly hours of the row of
// `configuration` whose ID is 1.
class TFormonig : public QDialog {
    Q_OBJECT
public:
    explicit TFormonig(QWidget* parent = nullptr);
    ~TFormonig() override;

    void LoadConfiguration();
    // Checks both boxes (WorkingHours::check reads each with WorkingHours::parseHours) and saves.
    void SaveConfiguration();

public Q_SLOTS:
    void FormShow();
    void BtnEnregistrerClick();
    void BtnAnnulerClick();
    // Key filters: a refused character is set to the null character.
    void EditHeuresMensuellesKeyPress(QChar& key);
    void EditHeuresAnnuellesKeyPress(QChar& key);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void filterKey(QLineEdit* edit, QChar& key);

    QLineEdit* EditHeuresMensuelles = nullptr;
    QLineEdit* EditHeuresAnnuelles = nullptr;
    QPushButton* BtnAnnuler = nullptr;
    QPushButton* BtnEnregistrer = nullptr;
    // The stored hours, which "0.00" may have rounded, kept while their boxes are left alone.
    ShownNumber m_shownMonthly;
    ShownNumber m_shownYearly;
};

// The instance made at start; the main window shows it the first time.
extern TFormonig* Formonig;
