/*
 * Runs the export subcommand. It checks the options, builds an ExportRequest from the year, month
 * list and allowance, opens the database and hands a QueryDataset named FDQueryPCPAIE to
 * PcPaieExport::run, which writes the workbook to the --out path. Any outcome other than Written
 * becomes an AppError, so runCli prints its message and exits with 1.
 */
#include "cli/Cli.h"
#include "cli/CliCommands.h"
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/QueryDataset.h"
#include "export/ExportInput.h"
#include "export/PcPaieExport.h"
#include <QFileInfo>
#include <stdexcept>

int cliExport(const QStringList& args, QTextStream& out) {
    const char* synopsis = "export (--db PATH | --server CONN) --year Y --months 1,3 [--allowance P] --out FILE";
    const auto o = CliSupport::parse(args, {"db", "server", "year", "months", "allowance", "out"}, {});
    if (!o.positional.isEmpty())
        throw std::invalid_argument(QStringLiteral("argument inattendu « %1 » ; attendu : %2")
                                        .arg(o.positional[0], QString::fromLatin1(synopsis)).toStdString());
    // Only these three are required here. The database choice is checked later by openDatabase,
    // and a missing --allowance falls back to 22.
    for (const char* name : {"year", "months", "out"})
        if (!o.has(name))
            throw std::invalid_argument(QStringLiteral("--%1 manquant ; attendu : %2")
                                            .arg(QLatin1String(name), QString::fromLatin1(synopsis)).toStdString());
    ExportRequest request;
    // The year and months are parsed before the database is opened, so bad input fails without
    // touching it.
    request.year = ExportInput::year(o.value("year"));
    request.months = ExportMonths::parse(o.value("months"));
    request.allowance = CliSupport::allowance(o);

    Connection c;
    CliSupport::openDatabase(o, c, QString::fromLatin1(synopsis));
    QueryDataset result(&c, QStringLiteral("FDQueryPCPAIE"));
    const ExportOutcome outcome = PcPaieExport::run(result, request, [&] { return o.value("out"); });
    if (outcome.kind != ExportOutcome::Kind::Written) throw AppError(outcome.message);
    // The message's CRLF line ends become LF, so it prints as plain lines on the output stream.
    out << QString(outcome.message).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) << '\n';
    return 0;
}
