#pragma once
#include "data/QueryDataset.h"
#include <optional>

class MonthlyStatement;

// Hooks the statement computation into the data module's two query datasets:
// FDQuery_ETAT_MONSIEUL (Month, Year, P_T) and FDQueryQ_Global_Absences (Month, Year).
namespace StatementDatasets {

// The statement's rows written out whole (a kilobyte and more a row), and as the data
// module reads them: a source that writes a run of rows out only when it is read.
QueryDataset::Loader statementLoader();
QueryDataset::SourceLoader statementSourceLoader();
QueryDataset::Loader natureTotalsLoader();
// The parameters of each: Month, Year, P_T and Month, Year.
void declareParams(QueryDataset& statement, QueryDataset& totals);
// Both computed only when read, their parameters declared; opening checks the
// parameters the loaders will read.
void setDeferredLoaders(QueryDataset& statement, QueryDataset& totals);

ResultSet statementRows(const MonthlyStatement& statement);

// Parameter values as the datasets hold them (stored defaults are text). A value
// that is not a number throws AppError.
int intParam(const QVariantMap& params, const QString& name);
std::optional<double> realParam(const QVariantMap& params, const QString& name);   // null stays empty

// The statement (Month, Year, P_T) closed, given its parameters and opened again.
// Throws AppError; the dataset is then left closed.
void reopenStatement(QueryDataset& statement, int month, int year, double allowance);
// Both datasets for one month, the statement first. Throws AppError; when either
// fails both are left closed, so the links never offer half of one month.
void open(QueryDataset& statement, QueryDataset& totals, int month, int year, double allowance);

} // namespace StatementDatasets
