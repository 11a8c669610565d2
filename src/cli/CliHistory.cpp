/*
 * Runs history. It checks the options, opens the database and loads one employee's history from an
 * optional start year up to today. It then either writes the individual record as a PDF through
 * HistoryReport and ReportPdf, or writes a CSV on standard output. All option checks come before
 * the database is opened, and a matricule that matches no employee is an AppError.
 */
#include "cli/Cli.h"
#include "cli/CliCommands.h"
#include "cli/CsvWriter.h"
#include "data/AppError.h"
#include "data/Clock.h"
#include "data/Connection.h"
#include "leave/EmployeeHistory.h"
#include "leave/HistoryReport.h"
#include "report/ReportPdf.h"
#include <stdexcept>

namespace {

// One table whatever the line holds: "annee" (a year's total of a nature, in its unit),
// "mois" (a month's) and "conge" (a leave period, in days).
void writeCsv(QTextStream& out, const EmployeeHistory& h) {
    // Every row has exactly ten values, one per header column, and QVariant() leaves blank the
    // columns that do not apply to that kind of row. In a conge row the annee column holds
    // LeaveBalance::label(p) rather than a number, and the unit is always "Jours".
    CsvWriter::writeHeader(out, {"type", "annee", "mois", "nature", "unite", "total", "absences", "droits", "pris", "solde"});
    for (const EmployeeHistory::Total& t : h.years)
        CsvWriter::writeRow(out, {QStringLiteral("annee"), t.year, QVariant(), t.code, h.nature(t.code).unit(), t.total, t.count,
                                  QVariant(), QVariant(), QVariant()});
    for (const EmployeeHistory::Total& t : h.months)
        CsvWriter::writeRow(out, {QStringLiteral("mois"), t.year, t.month, t.code, h.nature(t.code).unit(), t.total, t.count,
                                  QVariant(), QVariant(), QVariant()});
    for (const LeaveBalance::Period& p : h.leave)
        CsvWriter::writeRow(out, {QStringLiteral("conge"), LeaveBalance::label(p), QVariant(), QVariant(), QStringLiteral("Jours"),
                                  QVariant(), QVariant(), p.rights, p.taken, p.closing});
}

} // namespace

int cliHistory(const QStringList& args, QTextStream& out) {
    const QString synopsis = QStringLiteral("history (--db PATH | --server CONN) --matricule M [--from YYYY] [--pdf FILE | --format csv]");
    const auto o = CliSupport::parse(args, {"db", "server", "matricule", "from", "pdf", "format"}, {});
    if (!o.positional.isEmpty())
        throw std::invalid_argument(QStringLiteral("argument inattendu « %1 » ; attendu : %2").arg(o.positional[0], synopsis).toStdString());
    // An empty value such as --matricule "" is refused the same way as a missing option.
    if (o.value("matricule").isEmpty())
        throw std::invalid_argument(QStringLiteral("--matricule manquant ; attendu : %1").arg(synopsis).toStdString());
    if (o.has("pdf") && o.has("format"))
        throw std::invalid_argument(QStringLiteral("--pdf et --format s'excluent ; attendu : %1").arg(synopsis).toStdString());
    // Only csv is accepted, and leaving --format out also gives CSV.
    if (o.has("format") && o.value("format") != u"csv")
        throw std::invalid_argument(QStringLiteral("--format doit valoir csv (reçu « %1 »)").arg(o.value("format")).toStdString());
    // 0 means the whole history. intOption's minimum of 1 keeps a user from passing 0 explicitly.
    const int from = o.has("from") ? CliSupport::intOption(o, "from", 0, 1, 9999) : 0;
    Connection c;
    CliSupport::openDatabase(o, c, synopsis);
    const QString matricule = o.value("matricule");
    const auto history = EmployeeHistory::load(c, matricule, from, Clock::today());
    // load returns an empty result when no employee has the matricule, and that becomes an
    // AppError.
    if (!history) throw AppError(QStringLiteral("Aucun salarié n'a le matricule « %1 »").arg(matricule));
    if (o.has("pdf")) {
        HistoryReport report(*history, Clock::today());
        const int pages = ReportPdf::write(o.value("pdf"), report.reportTemplate(), report.sources());
        // Any count above 1 reads "pages"; otherwise the singular is used.
        out << "Relevé individuel écrit : " << o.value("pdf") << " (" << pages << (pages > 1 ? " pages" : " page") << ")\n";
        return 0;
    }
    writeCsv(out, *history);
    return 0;
}
