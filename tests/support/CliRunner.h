#pragma once
#include "cli/Cli.h"
#include <QString>
#include <QStringList>
#include <QTextStream>

// Runs tolve-cli in-process and keeps what it printed.
struct CliRun {
    int code;
    QString out, err;
};

inline CliRun cli(const QStringList& args) {
    QString out, err;
    QTextStream o(&out), e(&err);
    const int code = runCli(args, o, e);
    return {code, out, err};
}
