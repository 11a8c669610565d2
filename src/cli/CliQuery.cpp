/*
 * Runs one SQL text given on the command line and prints its result as CSV, with a header of
 * column names.
 */
#include "cli/CliCommands.h"
#include "cli/Cli.h"
#include "cli/CsvWriter.h"
#include "data/Connection.h"
#include "data/SqlQuery.h"
#include <stdexcept>

int cliQuery(const QStringList& args, QTextStream& out) {
    const QString synopsis = QStringLiteral("query (--db PATH | --server CONN) [--] \"SQL\"");
    const auto o = CliSupport::parse(args, {"db", "server"}, {});
    if (o.positional.size() != 1) throw std::invalid_argument(QStringLiteral("attendu : %1").arg(synopsis).toStdString());
    Connection c;
    CliSupport::openDatabase(o, c, synopsis);
    // The text runs exactly as given, with no bound parameters.
    SqlQuery q(c, o.positional[0]);
    QStringList names;
    for (int i = 0; i < q.columnCount(); ++i) names << q.columnName(i);
    QList<QVariantList> rows;
    while (q.next()) {   // read everything first: an error half-way prints nothing
        QVariantList r;
        for (int i = 0; i < q.columnCount(); ++i) r << q.value(i);
        rows << r;
    }
    // The header is skipped when the statement has no result columns.
    if (!names.isEmpty()) CsvWriter::writeHeader(out, names);
    for (const QVariantList& r : rows) CsvWriter::writeRow(out, r);
    return 0;
}
