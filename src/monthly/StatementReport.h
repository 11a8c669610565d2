#pragma once
#include "data/QueryDataset.h"
#include "report/DatasetReportSource.h"
#include "report/ReportSources.h"
#include "report/ReportTemplate.h"
#include <functional>

class Connection;

// The printed statement of one month without the program's windows: the two
// statement datasets loaded as the data module loads them, linked under their report
// names, and the template adjusted for the month as the statement dialog does.
class StatementPdf {
public:
    // Opens both datasets; throws AppError.
    StatementPdf(Connection& connection, int month, int year, double allowance);

    ReportSources sources() { return {&m_statementLink, &m_totalsLink}; }
    const ReportTemplate& reportTemplate() const { return m_template; }
    const QueryDataset& statement() const { return m_statement; }

    // Writes the PDF, replacing path only once it is complete. Returns the page count.
    int write(const QString& path, const std::function<void(int page)>& pageWritten = {});

private:
    QueryDataset m_statement;
    QueryDataset m_totals;
    DatasetReportSource m_statementLink;
    DatasetReportSource m_totalsLink;
    ReportTemplate m_template;
};
