#pragma once
#include <QMap>
#include <QStringList>
#include <QTextStream>

class Connection;

// tolve-cli: the program's command-line companion. Returns the exit code: 0, 1 when a
// command failed (its error one line on the error stream), 2 for no or an unknown command.
// "--help" and "--version" answer on the output stream.
int runCli(const QStringList& args, QTextStream& out, QTextStream& err);

// Shared by the subcommands.
namespace CliSupport {
// "--name value" options among the positional arguments, "--" ending the options;
// throws std::invalid_argument.
struct Options {
    QStringList positional;
    QMap<QString, QString> named;
    QStringList flags;
    QString value(const QString& name, const QString& fallback = QString()) const { return named.value(name, fallback); }
    bool has(const QString& name) const { return named.contains(name) || flags.contains(name); }
};
Options parse(const QStringList& args, const QStringList& valueOptions, const QStringList& flagOptions);
int intOption(const Options& o, const QString& name, int fallback, int min, int max);
// --allowance P under the dialog's rule, 22 when not given.
double allowance(const Options& o);
// The database a command reads: --db PATH (a file) or --server CONN (a PostgreSQL
// server). Throws std::invalid_argument for neither or both, AppError when it cannot open.
void openDatabase(const Options& o, Connection& c, const QString& synopsis);
}
