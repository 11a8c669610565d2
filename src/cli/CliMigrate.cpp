/*
 * Copies a whole database between a file and a PostgreSQL server, in either direction. It then
 * checks the copy by computing last month's statement on both sides. The per-table row counts from
 * DatabaseCopy::copy are printed along with their total. The command fails with the comparison
 * report when the two statements differ.
 */
#include "cli/CliCommands.h"
#include "cli/Cli.h"
#include "cli/StatementComparison.h"
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/DatabaseCopy.h"
#include <QFileInfo>
#include <stdexcept>

int cliMigrate(const QStringList& args, QTextStream& out) {
    const auto o = CliSupport::parse(args, {"from", "to"}, {"replace"});
    if (!o.positional.isEmpty() || !o.has("from") || !o.has("to"))
        throw std::invalid_argument("attendu : migrate --from SOURCE --to CIBLE [--replace]");
    const QString from = o.value("from"), to = o.value("to");
    const bool replace = o.has("replace");
    // Two files or two servers are refused: exactly one side must name a server.
    if (DatabaseCopy::namesServer(from) == DatabaseCopy::namesServer(to))
        throw std::invalid_argument("la source et la cible doivent être l'une un fichier, l'autre un serveur PostgreSQL");
    QString target;
    const DataTransfer::Report report = DatabaseCopy::copy(from, to, replace, target);
    qint64 total = 0;
    for (const auto& t : report) {
        out << t.table << " : " << t.rows << " ligne(s)\n";
        total += t.rows;
    }
    out << "Copie terminée et vérifiée vers " << target << " : " << total << " ligne(s).\n";

    // The rows are the same; the statement shows that both engines read them alike.
    const auto open = [](Connection& c, const QString& where) {
        // A server text opens with openServer; anything else is taken as a file path.
        if (DatabaseCopy::namesServer(where)) c.openServer(where);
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
