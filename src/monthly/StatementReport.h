#pragma once
#include "data/QueryDataset.h"
#include "report/DatasetReportSource.h"
#include "report/ReportSources.h"
#include "report/ReportTemplate.h"
#include <functional>
#include <memory>

class Connection;
class PreparedDocument;

// The printed statement of one month without the program's windows: the two
// statement datasets loaded as the data module loads them (the statement's rows
// written out only as they are read), linked under their report names, and the
// template adjusted for the month as the statement dialog adjusts the data module's.
// tolve-cli writes it; the dialog's pages are checked against it.
class StatementReport {
public:
    // Opens both datasets; throws AppError.
    StatementReport(Connection& connection, int month, int year, double allowance);
    ~StatementReport();

    ReportSources sources() { return {&m_statementLink, &m_totalsLink}; }
    const ReportTemplate& reportTemplate() const { return m_template; }
    const QueryDataset& statement() const { return m_statement; }
    QueryDataset& statement() { return m_statement; }

    // The pages laid out as they are asked for. Throws AppError.
    std::unique_ptr<PreparedDocument> document();
    // Writes the PDF, replacing path only once it is complete. Returns the page count.
    int write(const QString& path, const std::function<void(int page)>& pageWritten = {});

private:
    QueryDataset m_statement;
    QueryDataset m_totals;
    DatasetReportSource m_statementLink;
    DatasetReportSource m_totalsLink;
    ReportTemplate m_template;
};
