#pragma once
#include "import/AccessFile.h"
#include "import/ImportRun.h"
#include "import/SheetData.h"
#include <QList>
#include <functional>
#include <QString>
#include <QStringList>

// The earlier desktop program's Access database turned into this program's SQLite file:
// every table the program knows read through libmdb, the rows of the importable tables
// checked and written as an import writes them (ImportRun), the others (mission orders,
// working hours) copied as they are; the rows counted, read and written, and the counts
// compared with what the new file holds. The new file is built beside the target under
// a temporary name and takes its place only once complete: nothing changes until the
// whole conversion succeeded. Converting a file onto itself keeps the Access file as
// "<name>.access".
class Connection;

namespace AccessConversion {

struct TableCount {
    QString table;
    int read = 0;
    int written = 0;
    int refused = 0;
};

struct RefusedRows {
    QString table;
    SheetData sheet;                // the table's rows as read, its column names first
    QList<ImportRun::Refused> rows;
};

struct Report {
    QList<TableCount> tables;       // in the order they were converted
    QList<RefusedRows> refused;
    QStringList missingTables;      // the program's tables the Access file lacks
    QString refusedWorkbook;        // the refused rows, a sheet per table; empty when none
    QString keptAccessFile;         // where the Access file went when it was converted onto itself
};

// The tables the program knows, in the order they are converted (codes before their users).
QStringList programTables();

// Reads one of the Access file's tables.
using TableSource = std::function<AccessFile::Table(const QString& table)>;

// Writes the tables (of programTables(), in that order) into an open database that has
// none of their rows, and compares the counts with what it holds. Throws AppError.
void writeTables(Connection& c, const QStringList& tables, const TableSource& read, Report& report,
                 ImportProgress* progress = nullptr);

// Throws AppError (ImportCancelled), nothing changed then.
Report convert(const QString& from, const QString& to, ImportProgress* progress = nullptr);

// The report as tolve-cli and the start-up message say it.
QString summary(const Report& report, const QString& to);

} // namespace AccessConversion
