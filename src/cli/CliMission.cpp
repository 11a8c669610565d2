/*
 * Writes one mission order, chosen by its number, as a PDF, reading from either a file or a server
 * database.
 */
#include "cli/Cli.h"
#include "cli/CliCommands.h"
#include "cli/MissionPdf.h"
#include "data/AppError.h"
#include "data/Connection.h"
#include <QFileInfo>
#include <stdexcept>

int cliMission(const QStringList& args, QTextStream& out) {
    const QString synopsis = QStringLiteral("mission (--db PATH | --server CONN) --number N --pdf FILE");
    const auto o = CliSupport::parse(args, {"db", "server", "number", "pdf"}, {});
    if (!o.positional.isEmpty())
        throw std::invalid_argument(QStringLiteral("argument inattendu « %1 » ; attendu : %2").arg(o.positional[0], synopsis).toStdString());
    // An absent option reads as empty here, so missing and blank values are refused alike.
    for (const char* name : {"number", "pdf"})
        if (o.value(QLatin1String(name)).isEmpty())
            throw std::invalid_argument(QStringLiteral("--%1 manquant ; attendu : %2").arg(QLatin1String(name), synopsis).toStdString());
    Connection c;
    CliSupport::openDatabase(o, c, synopsis);
    MissionPdf pdf(c, o.value("number"));
    pdf.write(o.value("pdf"));
    // The path is printed only after write has returned.
    out << "Ordre de mission écrit : " << o.value("pdf") << "\n";
    return 0;
}
