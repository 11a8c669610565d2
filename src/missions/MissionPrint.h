#pragma once
#include "report/PreparedPage.h"
#include "report/ReportSources.h"
#include "report/ReportTemplate.h"
#include <QString>
#include <optional>

class QueryDataset;

// Printing one mission order: the print query (FDQueryMISSION) reopened for its
// number, then the template laid out over it. The query stays open afterwards.
namespace MissionPrint {

// Selects the order: closes the query, sets N_MISSION and opens it. False when it
// yields no row (no such order, or no employee with its matricule). Throws AppError.
bool select(QueryDataset& query, const QString& number);

// select(), then the whole document; nothing when the order yields no row. Throws AppError.
std::optional<PreparedReport> prepare(QueryDataset& query, const QString& number, const ReportTemplate& reportTemplate,
                                      const ReportSources& sources);

// "Aucune donnée trouvée pour la mission n°: " and the number.
QString noDataMessage(const QString& number);

} // namespace MissionPrint
