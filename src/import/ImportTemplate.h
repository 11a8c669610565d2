#pragma once
#include "import/ImportTables.h"
#include <QStringList>

// "Modèle d'import": a workbook per table, its headings the ones the import matches and
// two example rows it imports as they stand, so a clerk fills a copy and imports it.
namespace ImportTemplate {

// "modele_salaries.xlsx".
QString fileName(const ImportTable& table);
// Writes one table's workbook. Throws AppError.
void write(const ImportTable& table, const QString& path);
// Writes every table's workbook into the folder; the paths written, in the tables' order.
QStringList writeAll(const QString& folder);

} // namespace ImportTemplate
