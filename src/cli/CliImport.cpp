/*
 * Three import commands: a spreadsheet sheet into one of the ImportTables, blank import templates
 * written to a folder, and an Access file converted into another. The spreadsheet command reads
 * the sheet before opening the database. It then builds a SpreadsheetImport::Request from the
 * flags, runs it with a backup backend and prints the outcome's summary. Argument errors are
 * thrown as std::invalid_argument and carry the expected usage.
 */
#include "cli/Cli.h"
#include "cli/CliCommands.h"
#include "core/FileBackupBackend.h"
#include "data/AppError.h"
#include "data/BackupBackend.h"
#include "data/Connection.h"
#include "import/SpreadsheetFile.h"
#include "import/AccessConversion.h"
#include "import/ImportTemplate.h"
#include "import/SpreadsheetImport.h"
#include <stdexcept>

int cliImport(const QStringList& args, QTextStream& out) {
    // The usage line lists the table keys joined by |, so it always matches what ImportTables
    // offers.
    const QString synopsis = QStringLiteral("import (--db PATH | --server CONN) --table %1 FILE [--sheet NAME] [--create-codes] [--dry-run]")
                                 .arg(ImportTables::keys().join(u'|'));
    const auto o = CliSupport::parse(args, {"db", "server", "table", "sheet"}, {"dry-run", "create-codes"});
    if (o.positional.size() != 1 || !o.has("table"))
        throw std::invalid_argument(QStringLiteral("attendu : %1").arg(synopsis).toStdString());
    // byKey gives null for an unknown key, and the error then lists the valid keys.
    const ImportTable* table = ImportTables::byKey(o.value("table"));
    if (!table)
        throw std::invalid_argument(QStringLiteral("table inconnue « %1 » ; attendu : %2")
                                        .arg(o.value("table"), ImportTables::keys().join(QStringLiteral(", ")))
                                        .toStdString());
    const QString file = o.positional.first();
    // The sheet is read before any connection opens, so an unreadable file fails first.
    const SheetData sheet = SpreadsheetFile::read(file, o.value("sheet"));

    Connection c;
    CliSupport::openDatabase(o, c, synopsis);
    SpreadsheetImport::Request request;
    request.table = table;
    request.dryRun = o.has("dry-run");
    request.createMissingCodes = o.has("create-codes");
    std::unique_ptr<BackupBackend> backend = c.backupBackend(nullptr);
    // When the connection offers no backup backend, a file backup of the database is used instead.
    if (!backend) backend = std::make_unique<FileBackupBackend>(c.database(), nullptr);
    const SpreadsheetImport::Outcome outcome = SpreadsheetImport::run(c, backend.get(), file, sheet, request);
    out << SpreadsheetImport::summary(outcome, request.dryRun) << '\n';
    // The exit status is 1 when no row was imported and 0 otherwise.
    return outcome.result.imported > 0 ? 0 : 1;
}

int cliTemplate(const QStringList& args, QTextStream& out) {
    const auto o = CliSupport::parse(args, {}, {});
    if (o.positional.size() != 1) throw std::invalid_argument("attendu : template DOSSIER");
    for (const QString& path : ImportTemplate::writeAll(o.positional.first())) out << path << '\n';
    return 0;
}

int cliImportAccess(const QStringList& args, QTextStream& out) {
    const auto o = CliSupport::parse(args, {}, {});
    if (o.positional.size() != 2) throw std::invalid_argument("attendu : import-access FROM.mdb TO.mdb");
    const QString from = o.positional[0], to = o.positional[1];
    out << AccessConversion::summary(AccessConversion::convert(from, to), to) << '\n';
    return 0;
}
