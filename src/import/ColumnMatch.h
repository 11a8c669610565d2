#pragma once
#include "import/ImportTables.h"
#include <QList>
#include <QVariantList>

// Which column of a sheet fills which column of a table, found by the sheet's headers:
// the table's column names, the template's headers and the windows' captions, letter
// case, accents, spaces, underscores and a closing colon ignored.
namespace ColumnMatch {

// "Date d'entrée :" -> "datedentree".
QString folded(const QString& text);

// For each column of the table, the index of the sheet's column that names it, or -1;
// each sheet column serves one table column at most.
QList<int> match(const ImportTable& table, const QVariantList& headers);

// The required columns the match leaves without a sheet column, by their header.
QStringList missingRequired(const ImportTable& table, const QList<int>& mapping);

} // namespace ColumnMatch
