/*
 * Renders the monthly statement to PDF without the windows. The statement query and the
 * nature-totals query receive their loaders and parameters, are opened, and are linked to the
 * built template. The template's day columns, weekend shading and holidays are then set for that
 * month before write lays out the pages.
 */
#include "cli/StatementPdf.h"
#include "holidays/HolidayStore.h"
#include "monthly/StatementDatasets.h"
#include "monthly/StatementDayColumns.h"
#include "monthly/StatementSql.h"
#include "monthly/StatementTemplate.h"
#include "report/ReportPdf.h"

StatementPdf::StatementPdf(Connection& c, int month, int year, double allowance)
    : m_statement(&c, QStringLiteral("FDQuery_ETAT_MONSIEUL"), StatementSql::correlatedStatement()),
      m_totals(&c, QStringLiteral("FDQueryQ_Global_Absences"), StatementSql::natureTotals()),
      m_statementLink(QString::fromLatin1(StatementTemplate::kStatementSource), &m_statement),
      m_totalsLink(QString::fromLatin1(StatementTemplate::kNatureSource), &m_totals),
      m_template(StatementTemplate::build()) {
    m_statement.setLoader(StatementDatasets::statementLoader());
    // Month and Year go to both queries, so the totals cover the same month as the statement; only
    // the statement takes the allowance P_T.
    m_statement.setParam(QStringLiteral("Month"), month);
    m_statement.setParam(QStringLiteral("Year"), year);
    m_statement.setParam(QStringLiteral("P_T"), allowance);
    m_totals.setLoader(StatementDatasets::natureTotalsLoader());
    m_totals.setParam(QStringLiteral("Month"), month);
    m_totals.setParam(QStringLiteral("Year"), year);
    m_statement.open();
    m_totals.open();
    StatementDayColumns::configureDayColumns(m_template, year, month);
    StatementDayColumns::shadeWeekendColumns(m_template, year, month);
    const QDate first(year, month, 1);
    // The holiday range runs from the month's first day to the day before the next month's first,
    // for example days 1 to 28 of a 28-day February.
    StatementDayColumns::shadeHolidays(m_template, year, month, HolidayStore(c).between(first, first.addMonths(1).addDays(-1)));
}

int StatementPdf::write(const QString& path, const std::function<void(int)>& pageWritten) {
    return ReportPdf::write(path, m_template, sources(), pageWritten);
}
