#pragma once
#include "leave/EmployeeHistory.h"
#include "leave/HistoryRows.h"
#include "report/ReportSources.h"
#include "report/ReportTemplate.h"
#include <memory>

// The individual statement ("Relevé individuel"): one employee's history on A4 pages,
// names also in Arabic where the register has them. The rows are the history's, written
// as they print (dates and amounts in the regional format); the window shows the same.
class HistoryReport {
public:
    static constexpr const char* kEmployeeSource = "frxDBDatasetSALARIE";
    static constexpr const char* kAbsenceSource = "frxDBDatasetHISTORIQUE";
    static constexpr const char* kLeaveSource = "frxDBDatasetCONGES";
    static constexpr const char* kMissionSource = "frxDBDatasetMISSIONS";

    HistoryReport(const EmployeeHistory& history, const QDate& printedOn);
    HistoryReport(const HistoryReport&) = delete;
    HistoryReport& operator=(const HistoryReport&) = delete;

    static ReportTemplate buildTemplate();
    ReportTemplate& reportTemplate() { return m_template; }
    ReportSources sources();

    const HistoryRows& absences() const { return m_absences; }
    const HistoryRows& leave() const { return m_leave; }
    const HistoryRows& missions() const { return m_missions; }

    static QString amount(double value);   // "0.##", regional separator
    static QString monthName(int month);   // "Janvier"... ; "Total" for 0

private:
    HistoryRows m_employee, m_absences, m_leave, m_missions;
    ReportTemplate m_template;
};
