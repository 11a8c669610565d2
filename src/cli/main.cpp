#include "cli/Cli.h"
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    // Some subcommands lay out text or render pages: run Qt without a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    return runCli(app.arguments().mid(1), out, err);
}
