#include "cli/Cli.h"
#include "data/CNumbers.h"
#include <QGuiApplication>
#include <cstdio>

// Qt's own notices (about the runtime folder of the offscreen platform, say) would
// break the one-line error contract of the command line; only fatal ones remain.
static void quietHandler(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    if (type == QtFatalMsg || type == QtCriticalMsg) std::fprintf(stderr, "%s\n", qPrintable(msg));
}

int main(int argc, char** argv) {
    // Some subcommands lay out text or render pages: run Qt without a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietHandler);
    QGuiApplication app(argc, argv);
    CNumbers::restore();
    QTextStream out(stdout), err(stderr);
    return runCli(app.arguments().mid(1), out, err);
}
