/*
 * Builds a mission order's PDF without the windows. The constructor sets up the print query and
 * its report link, and loads the template. write prepares the order by its number through
 * MissionPrint and hands the prepared report to ReportPdf.
 */
#include "cli/MissionPdf.h"
#include "data/AppError.h"
#include "missions/MissionPrint.h"
#include "missions/MissionPrintSql.h"
#include "missions/MissionTemplate.h"
#include "report/ReportPdf.h"
#include <cstdio>

MissionPdf::MissionPdf(Connection& c, const QString& number)
    : m_number(number),
      m_query(&c, QStringLiteral("FDQueryMISSION"), MissionPrintSql::text()),
      m_link(QString::fromLatin1(MissionTemplate::kSource), &m_query) {
    // The order still prints, with the built-in template; the reason goes to the error output.
    MissionTemplate::Loaded loaded = MissionTemplate::load();
    m_template = std::move(loaded.reportTemplate);
    if (!loaded.problem.isEmpty()) std::fprintf(stderr, "tolve-cli mission : %s\n", qPrintable(loaded.problem));
}

void MissionPdf::write(const QString& path) {
    const auto prepared = MissionPrint::prepare(m_query, m_number, m_template, {&m_link});
    // When prepare yields nothing for the number, no file is written and the window's no-data
    // message is thrown instead.
    if (!prepared) throw AppError(MissionPrint::noDataMessage(m_number));
    ReportPdf::write(path, *prepared);
}
