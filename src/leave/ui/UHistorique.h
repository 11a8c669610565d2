#pragma once
#include "leave/EmployeeHistory.h"
#include <QDialog>
#include <memory>

class HistoryReport;
class HistoryRows;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

// "Historique du salarié": one employee's absences by year and month with each year's
// totals by nature, the leave periods' rights, leave taken and balance, and the mission
// orders; "Imprimer" shows the individual statement in the preview (print, PDF).
// Opened from the register and from absence entry for the employee they show.
class TFormHistorique : public QDialog {
    Q_OBJECT
public:
    TFormHistorique(const QString& matricule, QWidget* parent = nullptr);
    ~TFormHistorique() override;

    // Opens the window for that employee; says so when no employee is chosen or found.
    static void ShowFor(const QString& matricule, QWidget* parent);

    const EmployeeHistory* history() const { return m_history ? &*m_history : nullptr; }

public Q_SLOTS:
    void LoadHistory();
    void btnPrintClick();
    void edtFromChange();

private:
    void buildLayout();
    void fill(QTableWidget* table, const HistoryRows& rows, const QStringList& headings, const QList<int>& amounts);

    QString FCurrentMatricule;
    std::optional<EmployeeHistory> m_history;
    std::unique_ptr<HistoryReport> m_report;

    QLabel* lblSalarie = nullptr;
    QLabel* lblSalarieA = nullptr;
    QLabel* lblSolde = nullptr;
    QSpinBox* edtFrom = nullptr;
    QTableWidget* gridAbsences = nullptr;
    QTableWidget* gridConges = nullptr;
    QTableWidget* gridMissions = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnClose = nullptr;
};
