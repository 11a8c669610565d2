/*
 * Builds one month's statement without windows. The constructor opens the two named queries, links
 * them under the template's source names, builds the template and adjusts it with the month's
 * holidays. document and write then lay out that template from the same two sources.
 */
#include "monthly/StatementReport.h"
#include "holidays/HolidayStore.h"
#include "monthly/StatementDatasets.h"
#include "monthly/StatementDayColumns.h"
#include "monthly/StatementTemplate.h"
#include "report/PreparedDocument.h"
#include "report/ReportPdf.h"

StatementReport::StatementReport(Connection& c, int month, int year, double allowance)
    : m_statement(&c, QStringLiteral("FDQuery_ETAT_MONSIEUL")),
      m_totals(&c, QStringLiteral("FDQueryQ_Global_Absences")),
      m_statementLink(QString::fromLatin1(StatementTemplate::kStatementSource), &m_statement),
      m_totalsLink(QString::fromLatin1(StatementTemplate::kNatureSource), &m_totals),
      m_template(StatementTemplate::build()) {
    // Deferred loaders are set before the datasets are opened with the month's parameters.
    StatementDatasets::setDeferredLoaders(m_statement, m_totals);
    StatementDatasets::open(m_statement, m_totals, month, year, allowance);
    const QDate first(year, month, 1);
    // Holidays from the first day through the last day of the month, whatever its length: one
    // month on, minus one day.
    StatementDayColumns::adjustForMonth(m_template, year, month, HolidayStore(c).between(first, first.addMonths(1).addDays(-1)));
}

StatementReport::~StatementReport() = default;

std::unique_ptr<PreparedDocument> StatementReport::document() { return std::make_unique<PreparedDocument>(m_template, sources()); }

int StatementReport::write(const QString& path, const std::function<void(int)>& pageWritten) {
    return ReportPdf::write(path, m_template, sources(), pageWritten);
}
