/*
 * Selects the order through the print query, and only when it yields a row does prepare lay out
 * the template. A missing order therefore gives nullopt rather than an empty document;
 * noDataMessage is the text for that case.
 */
#include "missions/MissionPrint.h"
#include "data/QueryDataset.h"
#include "report/ReportLayout.h"

namespace MissionPrint {

bool select(QueryDataset& query, const QString& number) {
    query.close();
    query.setParam(QStringLiteral("N_MISSION"), number);
    query.open();
    return !query.isEmpty();
}

std::optional<PreparedReport> prepare(QueryDataset& query, const QString& number, const ReportTemplate& reportTemplate,
                                      const ReportSources& sources) {
    if (!select(query, number)) return std::nullopt;
    return ReportLayout::prepare(reportTemplate, sources);
}

QString noDataMessage(const QString& number) { return QStringLiteral("Aucune donnée trouvée pour la mission n°: ") + number; }

} // namespace MissionPrint
