#pragma once
#include <QStringList>
#include <QTextStream>
#include <functional>

// One subcommand; run() throws AppError or std::invalid_argument for one-line errors.
struct CliCommand {
    QString name;
    QString synopsis;
    std::function<int(const QStringList& args, QTextStream& out)> run;
};

const QList<CliCommand>& cliCommands();

// The subcommands, one file each.
int cliInit(const QStringList& args, QTextStream& out);
int cliQuery(const QStringList& args, QTextStream& out);
int cliStatement(const QStringList& args, QTextStream& out);
int cliTotals(const QStringList& args, QTextStream& out);
int cliGenerate(const QStringList& args, QTextStream& out);
int cliExport(const QStringList& args, QTextStream& out);
int cliMission(const QStringList& args, QTextStream& out);
