#include "cli/CliCommands.h"
#include "cli/Cli.h"
#include "cli/NewDatabaseFile.h"
#include "cli/StatementComparison.h"
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/DataTransfer.h"
#include "data/ServerConnection.h"
#include <QFileInfo>
#include <stdexcept>

int cliMigrate(const QStringList& args, QTextStream& out) {
    const auto o = CliSupport::parse(args, {"from", "to"}, {"replace"});
    if (!o.positional.isEmpty() || !o.has("from") || !o.has("to"))
        throw std::invalid_argument("attendu : migrate --from SOURCE --to CIBLE [--replace]");
    const QString from = o.value("from"), to = o.value("to");
    const bool replace = o.has("replace");
    if (looksLikeServer(from) == looksLikeServer(to))
        throw std::invalid_argument("la source et la cible doivent être l'une un fichier, l'autre un serveur PostgreSQL");
    DataTransfer::Report report;
    QString target;
    if (looksLikeServer(to)) {
        Connection file;
        file.setDatabase(from);
        file.open();
        ServerConnection server(to);
        report = DataTransfer::fileToServer(file, server, replace);
        target = server.describe();
    } else {
        ServerConnection server(from);
        if (QFileInfo::exists(to) && replace) {
            // A whole new file takes the old one's place, as every writer's output does:
            // whatever fails, the old file stays whole and no journal is left beside it.
            // The old one is held meanwhile, so that no write reaches it to be lost.
            Connection old;
            old.setDatabase(to);
            old.open();
            old.exec(QStringLiteral("BEGIN EXCLUSIVE"));
            NewDatabaseFile::replace(to, [&](Connection& c) { report = DataTransfer::serverToFile(server, c, false); });
        } else if (QFileInfo::exists(to)) {
            Connection file;
            file.setDatabase(to);
            file.open();
            report = DataTransfer::serverToFile(server, file, false);
        } else {
            // A new file appears whole or not at all.
            NewDatabaseFile::create(to, [&](Connection& c) { report = DataTransfer::serverToFile(server, c, false); });
        }
        target = to;
    }
    qint64 total = 0;
    for (const auto& t : report) {
        out << t.table << " : " << t.rows << " ligne(s)\n";
        total += t.rows;
    }
    out << "Copie terminée et vérifiée vers " << target << " : " << total << " ligne(s).\n";

    // The rows are the same; the statement shows that both engines read them alike.
    const auto open = [](Connection& c, const QString& where) {
        if (looksLikeServer(where)) c.openServer(where);
        else {
            c.setDatabase(where);
            c.open();
        }
    };
    Connection source, written;
    open(source, from);
    open(written, to);
    const StatementComparison statement = StatementComparison::lastMonth(source, written);
    if (!statement.identical()) throw AppError(statement.report());
    out << statement.report() << "\n";
    return 0;
}
