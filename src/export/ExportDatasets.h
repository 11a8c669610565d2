#pragma once
#include "data/QueryDataset.h"
#include <QStringList>

class ExportFigures;
class ExportMonths;

// Hooks the export into a query dataset, the data module's FDQueryPCPAIE: the export
// query's text (ExportSql) with its values as parameters, EnterYear, P_T, Months and
// the rubrics R1 to Rk, and a loader that computes the rows those parameters ask for.
// The dataset thus keeps the last export's result, and reopening it computes it again.
namespace ExportDatasets {

// Closes the dataset and writes the text, the parameters and the loader.
void prepare(QueryDataset& target, int year, const ExportMonths& months, double allowance, const QStringList& rubrics);

QueryDataset::Loader loader();

// MATRICULE, NOM, PRENOM, CENTRE_DE_FRAIS, one column per rubric named by its text,
// Panier(N510) and TransportJour(N518).
QList<FieldDef> fields(const QStringList& rubrics);
ResultSet rows(const ExportFigures& figures);

} // namespace ExportDatasets
