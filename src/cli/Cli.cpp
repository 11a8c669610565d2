/*
 * Turns tolve-cli's argument list into one subcommand run and an exit code, and holds the option
 * helpers the subcommands share. runCli answers a leading --help or --version itself. Otherwise it
 * finds the first argument by exact name in cliCommands() and either answers that command's --help
 * from its table entry or runs it with the remaining arguments, turning any exception into one
 * error line and code 1. Usage, full help and dispatch all read the same command table, so one new
 * entry there reaches all three. The CliSupport helpers throw std::invalid_argument or AppError,
 * and runCli's handlers catch them.
 */
#include "cli/Cli.h"
#include "data/AppError.h"
#include "data/AppPaths.h"
#include "data/AtomicFile.h"
#include "data/Connection.h"
#include "monthly/TransportAllowance.h"
#include <QFileInfo>
#include "cli/CliCommands.h"
#include "data/AppError.h"
#include <algorithm>
#include <stdexcept>

namespace CliSupport {

// Walks the arguments once, left to right. A name is looked up in valueOptions before flagOptions,
// so a name in both lists takes a value. Example: {"--db", "a.mdb", "--", "--x"} with valueOptions
// {"db"} gives named db=a.mdb and positional {"--x"}. Only the "--" prefix marks an option, so
// "-h" or "-" alone lands among the positional arguments.
Options parse(const QStringList& args, const QStringList& valueOptions, const QStringList& flagOptions) {
    Options o;
    bool optionsEnded = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // "--" ends the options, so an argument of its own may begin with "--" (an SQL comment).
        if (!optionsEnded && a == u"--") {
            optionsEnded = true;
        } else if (!optionsEnded && a.startsWith(QLatin1String("--"))) {
            // The name is everything after the two dashes, so "--db=x" is looked up whole as
            // "db=x" and is refused as unknown.
            const QString name = a.mid(2);
            // Which of two values would count is nobody's guess: the second is refused.
            if (o.named.contains(name) || o.flags.contains(name))
                throw std::invalid_argument(QStringLiteral("option --%1 donnée deux fois").arg(name).toStdString());
            if (valueOptions.contains(name)) {
                // A value option given as the last argument has nothing left to take as its value.
                if (i + 1 >= args.size()) throw std::invalid_argument(("option --" + name + " sans valeur").toStdString());
                // The pre-increment takes the next argument as the value and makes the loop skip
                // it. That value is taken as it is, even when it begins with "--".
                o.named.insert(name, args[++i]);
            } else if (flagOptions.contains(name)) {
                o.flags << name;
            } else {
                throw std::invalid_argument(QStringLiteral("option inconnue : « %1 » (un argument qui commence par -- se place après --)")
                                                .arg(a).toStdString());
            }
        } else {
            o.positional << a;
        }
    }
    return o;
}

// Returns the fallback only when the option is absent. A present value that is empty, not a
// number, or too large for an int makes toInt fail and is refused, never replaced by the fallback.
// The bounds are inclusive: with min 1 and max 12, "12" passes and "13" throws.
int intOption(const Options& o, const QString& name, int fallback, int min, int max) {
    if (!o.named.contains(name)) return fallback;
    bool ok = false;
    const int v = o.named.value(name).toInt(&ok);
    if (!ok || v < min || v > max)
        throw std::invalid_argument(QStringLiteral("--%1 doit être un entier de %2 à %3 (reçu « %4 »)")
                                        .arg(name).arg(min).arg(max).arg(o.named.value(name)).toStdString());
    return v;
}

double allowance(const Options& o) {
    // 22 is the value used when the option is absent. A reading error from
    // TransportAllowance::read is rethrown as invalid_argument, so the message names the option
    // and echoes the text that was received.
    if (!o.has("allowance")) return 22.0;
    try {
        return TransportAllowance::read(o.value("allowance"));
    } catch (const AppError& e) {
        throw std::invalid_argument(QStringLiteral("--allowance : %1 (reçu « %2 »)").arg(e.text(), o.value("allowance")).toStdString());
    }
}

void openDatabase(const Options& o, Connection& c, const QString& synopsis) {
    // has("db") == has("server") is true both when neither is given and when both are, so exactly
    // one must be present.
    if (o.has("db") == o.has("server"))
        throw std::invalid_argument(QStringLiteral("--db ou --server, l'un des deux ; attendu : %1").arg(synopsis).toStdString());
    if (o.has("server")) {
        c.openServer(o.value("server"));
        return;
    }
    const QString path = o.value("db");
    // A missing or non-regular path throws an AppError that names the file, before any connection
    // is opened on it.
    if (!QFileInfo(path).isFile()) throw AppError(QStringLiteral("base de données introuvable : %1").arg(path));
    c.setDatabase(path);
    c.open();
    // What the command writes from it is as private as the database itself.
    AtomicFile::followModeOf(path);
}

} // namespace CliSupport

namespace {

// Builds one line per command synopsis, in table order. runCli writes it on the error stream when
// no command or an unknown command is given.
QString usage() {
    QString u = QStringLiteral("usage : tolve-cli <commande> ...\n");
    for (const CliCommand& c : cliCommands()) u += QStringLiteral("  tolve-cli %1\n").arg(c.synopsis);
    u += QStringLiteral("  tolve-cli --help | --version\n");
    return u;
}

// Words of text on lines of at most 80 columns, each line after the first starting at indent.
QString wrapped(const QString& text, qsizetype indent, qsizetype firstColumn) {
    // column is where the next character would go. A word moves to a new line only when something
    // already sits past the indent and that word plus its space would pass 80. Example: indent 4,
    // column 78, word "abc": 78+1+3=82 > 80, so a newline and four spaces come first, and column
    // ends at 7. A word longer than the line is never split. Text made only of spaces gives an
    // empty result.
    constexpr qsizetype width = 80;
    QString result;
    qsizetype column = firstColumn;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        if (column > indent && column + 1 + word.size() > width) {
            result += QLatin1Char('\n') + QString(indent, u' ');
            column = indent;
        } else if (column > indent || !result.isEmpty()) {
            result += QLatin1Char(' ');
            ++column;
        }
        result += word;
        column += word.size();
    }
    return result;
}

QString commandHelp(const CliCommand& c) {
    // Option names are padded to the longest one so the texts line up. Each text starts at column
    // width+8: six spaces, the name, then two spaces. With "--server CONN" (13 characters) as the
    // longest name, texts start at column 21.
    qsizetype width = 0;
    for (const CliOption& o : c.options) width = std::max(width, o.name.size());
    QString h = QStringLiteral("  tolve-cli %1\n    %2\n").arg(c.synopsis, wrapped(c.summary, 4, 4));
    for (const CliOption& o : c.options)
        h += QStringLiteral("      %1  %2\n").arg(o.name.leftJustified(width), wrapped(o.text, width + 8, width + 8));
    return h + QStringLiteral("    Exemple : %1\n").arg(c.example);
}

// These codes match the values runCli returns. The text is printed both by the full help and by
// each command's --help.
const char* const exitCodes =
    "Codes de sortie :\n"
    "  0  la commande a réussi\n"
    "  1  la commande a échoué : option ou valeur refusée, base introuvable ou\n"
    "     illisible, fichier non écrit ; la raison tient en une ligne sur la sortie\n"
    "     d'erreur\n"
    "  2  aucune commande, ou une commande inconnue ; l'usage est écrit sur la\n"
    "     sortie d'erreur\n";

QString help() {
    // The folder paths fill the %1 and %2 placeholders. Then each command's help follows a blank
    // line, and the exit codes close the text.
    const AppPaths::Layout layout = AppPaths::layout();
    QString h = QStringLiteral(
        "usage : tolve-cli <commande> [options]\n"
        "        tolve-cli <commande> --help\n"
        "        tolve-cli --help | --version\n"
        "\n"
        "Le compagnon en ligne de commande de TOLVE, la gestion du personnel : il crée\n"
        "et interroge la base de données, imprime l'état mensuel et les ordres de\n"
        "mission en PDF et exporte vers PC PAIE, sans affichage graphique.\n"
        "Le programme tolve lit TOLVE.mdb dans le dossier des données :\n"
        "  %1\n"
        "et ses réglages (tolve.ini, modeles/frxReportMISSION.json) dans :\n"
        "  %2\n"
        "\n"
        "Commandes :\n").arg(layout.dataFolder, layout.settingsFolder);
    for (const CliCommand& c : cliCommands()) h += QLatin1Char('\n') + commandHelp(c);
    h += QStringLiteral("\n"
                        "Options générales :\n"
                        "  --help, -h   affiche cette aide, ou celle de la commande qui le précède,\n"
                        "               et quitte\n"
                        "  --version    affiche la version et quitte\n"
                        "\n");
    return h + QString::fromUtf8(exitCodes);
}

// "--help" among a subcommand's options, not after "--" where it would be an argument.
bool asksForHelp(const QStringList& args) {
    // The scan stops at "--", so in "query --db a.mdb -- --help" the --help is the SQL and the
    // query runs. Option values are not told apart here, so "-h" given as a value before "--" also
    // asks for help.
    for (const QString& a : args) {
        if (a == u"--") return false;
        if (a == u"--help" || a == u"-h") return true;
    }
    return false;
}

} // namespace

int runCli(const QStringList& args, QTextStream& out, QTextStream& err) {
    // The checks run in this order: no arguments gives 2. --help, -h and --version count only in
    // first position. Then a command name must match exactly, letter case included.
    if (args.isEmpty()) {
        err << usage();
        err.flush();
        return 2;
    }
    if (args[0] == u"--help" || args[0] == u"-h") {
        out << help();
        out.flush();
        return 0;
    }
    if (args[0] == u"--version") {
        out << "tolve-cli " << TOLVE_VERSION << "\n";
        out.flush();
        return 0;
    }
    for (const CliCommand& c : cliCommands()) {
        if (c.name != args[0]) continue;
        // A command's --help is answered before run is called, so no database is opened for it.
        if (asksForHelp(args.mid(1))) {
            out << "usage :\n" << commandHelp(c) << "\n" << exitCodes;
            out.flush();
            return 0;
        }
        try {
            // The command receives its arguments without its own name.
            const int rc = c.run(args.mid(1), out);
            out.flush();
            return rc;
        } catch (const AppError& e) {
            // One line, whatever lines the reason (or the server's detail in it) holds.
            err << "tolve-cli " << c.name << " : " << e.text().simplified() << "\n";
        } catch (const std::invalid_argument& e) {
            // The messages are read as UTF-8, which matches the std::string that
            // QString::toStdString produces for the invalid_argument messages built in CliSupport.
            err << "tolve-cli " << c.name << " : " << QString::fromUtf8(e.what()) << "\n";
        } catch (const std::exception& e) {
            err << "tolve-cli " << c.name << " : " << QString::fromUtf8(e.what()) << "\n";
        }
        // The output stream is flushed on failure too, so whatever the command wrote before it
        // threw still comes out.
        out.flush();
        err.flush();
        return 1;
    }
    // An unknown name gets code 2, not 1, so a script can tell a wrong command from a command that
    // failed.
    err << "tolve-cli : commande inconnue « " << args[0] << " »\n" << usage();
    err.flush();
    return 2;
}
