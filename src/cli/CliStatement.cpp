/*
 * Two monthly commands. One prints the monthly statement as a CSV or JSON table or writes it as a
 * PDF; the other prints a month's per-nature totals as a table. Both check the month (1 to 12),
 * the year (1 to 9999) and the output format before opening the database. The table path computes
 * everything first, then hands the rows to CliTable::writeTable through an index callback.
 */
#include "cli/Cli.h"
#include "cli/CliCommands.h"
#include "cli/CliTable.h"
#include "monthly/StatementReport.h"
#include "data/Connection.h"
#include "data/AppError.h"
#include "data/SqlValue.h"
#include "monthly/MonthlyStatement.h"
#include "monthly/NatureTotals.h"
#include <QFileInfo>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace {

using CliTable::Format;
using CliTable::formatOption;
using CliTable::require;
using CliTable::writeTable;

} // namespace

int cliStatement(const QStringList& args, QTextStream& out) {
    const char* synopsis = "statement (--db PATH | --server CONN) --month M --year Y [--allowance P] [--format csv|json | --pdf FILE]";
    const auto o = CliSupport::parse(args, {"db", "server", "month", "year", "allowance", "format", "pdf"}, {});
    require(o, {"month", "year"}, synopsis);
    const int month = CliSupport::intOption(o, "month", 0, 1, 12);
    const int year = CliSupport::intOption(o, "year", 0, 1, 9999);
    const double allowance = CliSupport::allowance(o);
    // formatOption runs even when --pdf is given, so an invalid --format value is reported before
    // the exclusion check.
    const Format format = formatOption(o);
    // Giving --pdf and --format together is refused, even with --format csv.
    if (o.has("pdf") && o.has("format"))
        throw std::invalid_argument(QStringLiteral("--pdf et --format s'excluent ; attendu : %1").arg(QString::fromUtf8(synopsis)).toStdString());
    if (o.has("pdf") && o.value("pdf").isEmpty())
        throw std::invalid_argument(QStringLiteral("--pdf attend un nom de fichier").toStdString());
    Connection c;
    CliSupport::openDatabase(o, c, QString::fromUtf8(synopsis));
    if (o.has("pdf")) {
        // The printed statement, the same pages as the preview's.
        StatementReport pdf(c, month, year, allowance);
        const int pages = pdf.write(o.value("pdf"));
        // The word is singular for a one-page file: 1 page, 2 pages.
        out << "État mensuel écrit : " << o.value("pdf") << " (" << pages << (pages > 1 ? " pages" : " page") << ")\n";
        return 0;
    }
    const MonthlyStatement s = MonthlyStatement::compute(c, month, year, allowance);
    // Each index picks a row of the computed statement, and its values follow the order of
    // MonthlyStatement::fields.
    writeTable(out, format, MonthlyStatement::fields(), s.rows().size(), [&](size_t i) { return s.values(s.rows()[i]); });
    return 0;
}

int cliTotals(const QStringList& args, QTextStream& out) {
    const char* synopsis = "totals (--db PATH | --server CONN) --month M --year Y [--format csv|json]";
    const auto o = CliSupport::parse(args, {"db", "server", "month", "year", "format"}, {});
    require(o, {"month", "year"}, synopsis);
    const int month = CliSupport::intOption(o, "month", 0, 1, 12);
    const int year = CliSupport::intOption(o, "year", 0, 1, 9999);
    const Format format = formatOption(o);
    Connection c;
    CliSupport::openDatabase(o, c, QString::fromUtf8(synopsis));
    // These are totals for the month only; the allowance option does not apply here.
    const auto totals = NatureTotals::compute(c, month, year);
    writeTable(out, format, NatureTotals::fields(), totals.size(), [&](size_t i) { return NatureTotals::values(totals[i]); });
    return 0;
}
