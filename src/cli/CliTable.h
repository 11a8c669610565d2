#pragma once
#include "cli/Cli.h"
#include "data/Field.h"
#include <QList>
#include <QTextStream>
#include <QVariant>
#include <functional>
#include <vector>

// What the commands that print a table share: --format, the required options, and the
// table written as CSV (CsvWriter) or as a JSON array of objects.
namespace CliTable {

enum class Format { Csv, Json };
Format formatOption(const CliSupport::Options& o);   // throws std::invalid_argument
// No positional argument and every named option present; throws std::invalid_argument.
void require(const CliSupport::Options& o, const QStringList& names, const char* synopsis);
// Rows are computed before anything is written, so a failure prints nothing.
void writeTable(QTextStream& out, Format format, const QList<FieldDef>& fields, size_t rowCount,
                const std::function<std::vector<QVariant>(size_t)>& row);

} // namespace CliTable
