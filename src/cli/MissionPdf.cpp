#include "cli/MissionPdf.h"
#include "data/AppError.h"
#include "missions/MissionPrint.h"
#include "missions/MissionPrintSql.h"
#include "missions/MissionTemplate.h"
#include "report/ReportPdf.h"

MissionPdf::MissionPdf(Connection& c, const QString& number)
    : m_number(number),
      m_query(&c, QStringLiteral("FDQueryMISSION"), MissionPrintSql::text()),
      m_link(QString::fromLatin1(MissionTemplate::kSource), &m_query),
      m_template(MissionTemplate::installedOrBuiltIn()) {}

void MissionPdf::write(const QString& path) {
    const auto prepared = MissionPrint::prepare(m_query, m_number, m_template, {&m_link});
    if (!prepared) throw AppError(MissionPrint::noDataMessage(m_number));
    ReportPdf::write(path, *prepared);
}
