/*
 * Runs one sheet's import from start to end and reports it. run refuses a missing table, then
 * mappingFor settles which sheet column feeds each table column, then a backup is taken when the
 * import commits. ImportRun then checks and writes the rows, and through its callback writeRefused
 * puts the refused rows in a workbook beside the source. summary turns the Outcome into the
 * closing text. A sheet whose headings miss a required column is therefore refused before any
 * backup is taken.
 */
#include "import/SpreadsheetImport.h"
#include "data/AppError.h"
#include "data/BackupBackend.h"
#include "data/Clock.h"
#include "data/Connection.h"
#include "export/SheetWorkbook.h"
#include "import/ColumnMatch.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace SpreadsheetImport {

QString refusedWorkbookPath(const QString& source) {
    const QFileInfo info(source);
    // Always an .xlsx in the source's folder, whatever the source's type: "/data/absences.csv"
    // gives "/data/absences_refus.xlsx".
    return info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral("_refus.xlsx"));
}

void writeRefused(const QString& target, const SheetData& sheet, const QList<ImportRun::Refused>& refused) {
    QStringList headings;
    int width = 0;
    // The sheet's first row is taken as the heading row, as mappingFor takes it. Each r.row is
    // used as an index into sheet.rows, not as a line of the file.
    if (!sheet.rows.isEmpty())
        for (const QVariant& h : sheet.rows.first().cells) headings << h.toString();
    for (const ImportRun::Refused& r : refused) width = std::max(width, int(sheet.rows[r.row].cells.size()));
    while (headings.size() < width) headings << QString();
    headings << QStringLiteral("Motif");
    SheetWorkbook book(target);
    book.addSheet(sheet.name.isEmpty() ? QStringLiteral("Refus") : sheet.name, headings);
    for (const ImportRun::Refused& r : refused) {
        QVariantList cells = sheet.rows[r.row].cells;
        while (cells.size() < headings.size() - 1) cells.append(QVariant());
        cells.append(r.motif);
        book.writeRow(cells);
    }
    book.save();
}

QList<int> mappingFor(const ImportTable& table, const SheetData& sheet, const std::optional<QList<int>>& corrected) {
    if (sheet.rows.isEmpty()) throw AppError(QStringLiteral("La feuille « %1 » est vide.").arg(sheet.name));
    // A mapping the clerk corrected replaces the one the headings give, but it is still checked
    // for required columns below.
    QList<int> mapping = corrected ? *corrected : ColumnMatch::match(table, sheet.rows.first().cells);
    const QStringList missing = ColumnMatch::missingRequired(table, mapping);
    if (!missing.isEmpty())
        throw AppError(QStringLiteral("Aucune colonne de la feuille « %1 » ne correspond à : %2. La première ligne doit porter "
                                      "les en-têtes des colonnes (voir le modèle d'import).")
                           .arg(sheet.name, missing.join(QStringLiteral(", "))));
    return mapping;
}

Outcome run(Connection& connection, BackupBackend* backend, const QString& source, const SheetData& sheet, const Request& request,
            ImportProgress* progress) {
    if (!request.table) throw AppError(QStringLiteral("Aucune table à importer n'a été choisie."));
    const QList<int> mapping = mappingFor(*request.table, sheet, request.mapping);
    Outcome outcome;
    // Only a real import with a backend takes a backup, after the mapping has been accepted and
    // before any row is written.
    if (!request.dryRun && backend) {
        outcome.backupPath = backend->autoBackupPath(Clock::now());
        backend->backup(outcome.backupPath, nullptr);
    }
    ImportRun::Options options;
    options.createMissingCodes = request.createMissingCodes;
    options.commit = !request.dryRun;
    ImportRun importer(connection, *request.table, mapping, options);
    try {
        outcome.result = importer.run(sheet, progress, [&](const ImportRun::Result& r) {
            // Inside the transaction: a workbook that cannot be written leaves the database as it was.
            if (request.dryRun || r.refused.isEmpty()) return;
            // The path is set before writeRefused runs, so the catch below also tries to remove
            // the workbook when writeRefused itself throws.
            outcome.refusedWorkbook = refusedWorkbookPath(source);
            writeRefused(outcome.refusedWorkbook, sheet, r.refused);
        });
    } catch (...) {
        // Nothing was imported (the commit failed): the rows it lists would mislead.
        if (!outcome.refusedWorkbook.isEmpty()) QFile::remove(outcome.refusedWorkbook);
        throw;
    }
    return outcome;
}

QString summary(const Outcome& o, bool dryRun) {
    const ImportRun::Result& r = o.result;
    // With 120 rows read, 115 imported and 5 refused this gives "Lues : 120, importées : 115,
    // refusées : 5"; a trial says "importables".
    QString text = QStringLiteral("Lues : %1, %2 : %3, refusées : %4")
                       .arg(r.read)
                       .arg(dryRun ? QStringLiteral("importables") : QStringLiteral("importées"))
                       .arg(r.imported)
                       .arg(r.refused.size());
    if (!r.createdCodes.isEmpty())
        text += QStringLiteral("\n%1 : %2").arg(dryRun ? QStringLiteral("Codes à créer") : QStringLiteral("Codes créés"),
                                                r.createdCodes.join(QStringLiteral(", ")));
    if (!o.refusedWorkbook.isEmpty()) text += QStringLiteral("\nLignes refusées et leur motif : %1").arg(o.refusedWorkbook);
    if (!o.backupPath.isEmpty()) text += QStringLiteral("\nSauvegarde automatique : %1").arg(o.backupPath);
    if (dryRun) text += QStringLiteral("\nEssai : aucune donnée n'a été modifiée.");
    return text;
}

} // namespace SpreadsheetImport
