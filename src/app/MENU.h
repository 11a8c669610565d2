#pragma once
#include <QMainWindow>
#include <QPointer>

class QAction;
class QGroupBox;
class QLabel;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class TFormMISSION;

// The main window: menu, clock, headcount dashboard and quick actions.
class TForm5 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);
    ~TForm5() override;

    // Reads the three headcounts and writes them with the shares; does nothing
    // without an open database.
    void LoadDashboard();

    // The mission window, modeless and one for the run: the hidden instance made at
    // start-up, or one made by the menu if there is none.
    QPointer<TFormMISSION> FormMISSION;

public Q_SLOTS:
    void FormShow();
    void Timer_ClockTimer();

    void Menu_QuitterClick();
    void Menu_SalariesClick();
    void Menu_CentresFraisClick();
    void Menu_FonctionsClick();
    void Menu_AbsencesClick();
    void Menu_NaturesAbsClick();
    void Menu_JoursFeriesClick();
    void Menu_MissionsClick();
    void Menu_VersPCPaieClick();
    void Menu_EtatMensuelClick();
    void Menu_BackupClick();
    void Menu_RestoreClick();
    void Configuration1Click();
    void Menu_CongesClick();
    void Menu_JournalClick();
    void Menu_AboutClick();
    void Menu_AideUtilClick();

    void Btn_ExportClick();
    void Btn_EtatClick();
    void Btn_NouvelleAbsenceClick();
    void Btn_NouveauSalarieClick();
    void Btn_RefreshClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenu();
    QWidget* buildBanner();
    QWidget* buildBottomStrip();
    QTabWidget* buildPages();
    QGroupBox* buildStats();
    QGroupBox* buildActivities();
    QGroupBox* buildActions();
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption, void (TForm5::*handler)());

    QMenuBar* MainMenu1 = nullptr;
    QWidget* Panel_Top = nullptr;
    QLabel* Label_Title = nullptr;
    QLabel* Label_Date = nullptr;
    QWidget* Panel_Bottom = nullptr;
    QTabWidget* PageControl_Main = nullptr;
    QGroupBox* GroupBox_Stats = nullptr;
    QLabel* Lbl_Total_Value = nullptr;
    QLabel* Lbl_Hommes_Value = nullptr;
    QLabel* Lbl_Femmes_Value = nullptr;
    QLabel* Lbl_Pct_H = nullptr;
    QLabel* Lbl_Pct_F = nullptr;
    QPushButton* Btn_Refresh = nullptr;
    QGroupBox* GroupBox_Activites = nullptr;
    QPlainTextEdit* Memo_Activites = nullptr;
    QGroupBox* GroupBox_Actions = nullptr;
    QPushButton* Btn_Export = nullptr;
    QPushButton* Btn_Etat = nullptr;
    QPushButton* Btn_NouvelleAbsence = nullptr;
    QPushButton* Btn_NouveauSalarie = nullptr;
    QPushButton* Btn_Config = nullptr;
    QTimer* Timer_Clock = nullptr;
};

// The application's main window (null until created, and again once destroyed).
extern TForm5* Form5;
