#pragma once
#include <QList>
#include <QStringList>
#include <QTextStream>
#include <functional>

// An argument or option of a subcommand, as --help and the manual page describe it.
struct CliOption {
    QString name;   // "PATH", "--db PATH", "--demo"
    QString text;
};

// One subcommand; run() throws AppError or std::invalid_argument for one-line errors.
struct CliCommand {
    QString name;
    QString synopsis;
    std::function<int(const QStringList& args, QTextStream& out)> run;
    QString summary;            // what it does, one sentence
    QList<CliOption> options;   // in the order of the synopsis
    QString example;            // a whole command line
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
int cliMigrate(const QStringList& args, QTextStream& out);
int cliHolidays(const QStringList& args, QTextStream& out);
int cliUpgrade(const QStringList& args, QTextStream& out);
int cliHistory(const QStringList& args, QTextStream& out);
int cliJournal(const QStringList& args, QTextStream& out);
int cliImport(const QStringList& args, QTextStream& out);
int cliTemplate(const QStringList& args, QTextStream& out);
int cliImportAccess(const QStringList& args, QTextStream& out);
