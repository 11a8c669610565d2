#pragma once
#include "import/ImportRun.h"
#include "import/ImportTables.h"
#include "import/SheetData.h"
#include <QDateTime>
#include <QString>
#include <optional>

class BackupBackend;
class Connection;

// A whole import of one sheet into one table, as the wizard and tolve-cli run it: the
// headings matched to the table's columns (or the match the clerk corrected), every row
// checked, the automatic backup taken before anything is written (as before a restore),
// the rows that pass written in one transaction, and the refused rows put in a workbook
// beside the source, named after it with "_refus", the rows as they were with a last
// column "Motif". A trial (dryRun) writes nothing, not even that workbook.
namespace SpreadsheetImport {

struct Request {
    const ImportTable* table = nullptr;
    std::optional<QList<int>> mapping;   // none: matched by the headings
    bool createMissingCodes = false;
    bool dryRun = false;
};

struct Outcome {
    ImportRun::Result result;
    QString refusedWorkbook;   // empty when no row was refused (or on a trial)
    QString backupPath;        // empty on a trial
};

// The workbook the refused rows of `source` go to: "<folder>/<name>_refus.xlsx".
QString refusedWorkbookPath(const QString& source);

// Writes the heading row and the refused rows of the sheet, "Motif" last.
void writeRefused(const QString& target, const SheetData& sheet, const QList<ImportRun::Refused>& refused);

// The mapping the headings give, refused in French when a required column has none.
QList<int> mappingFor(const ImportTable& table, const SheetData& sheet, const std::optional<QList<int>>& corrected);

// Runs the import of an already read sheet from `source`. backend null: no backup (the
// caller took it). Throws AppError (ImportCancelled), the database then as it was.
Outcome run(Connection& connection, BackupBackend* backend, const QString& source, const SheetData& sheet,
            const Request& request, ImportProgress* progress = nullptr);

// The counts as tolve-cli and the wizard's last page say them.
QString summary(const Outcome& outcome, bool dryRun);

} // namespace SpreadsheetImport
