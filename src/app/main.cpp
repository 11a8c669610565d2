#include "app/CommandLine.h"
#include "app/MENU.h"
#include "app/Startup.h"
#include "app/TolveApplication.h"
#include "services/ui/QtMessageService.h"
#include <QStringList>
#include <cstdio>
#include <cstdlib>

namespace {

// Qt's notices while it connects to the display are held back: a display that cannot be
// reached ends in a fatal one, and the user then reads one line of ours instead of
// Qt's English (and an abort). Once connected, the held notices go out as they came.
QStringList& heldNotices() {
    static QStringList notices;
    return notices;
}

void whileConnecting(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtFatalMsg) {
        heldNotices() << text;
        return;
    }
    const char* display = std::getenv("WAYLAND_DISPLAY");
    if (!display || !*display) display = std::getenv("DISPLAY");
    std::fprintf(stderr, "TOLVE: l'affichage graphique « %s » ne répond pas ; lancez le programme dans une session graphique.\n",
                 display ? display : "");
    std::_Exit(1);
}

} // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    if (const auto answer = CommandLine::answer(args)) {
        std::fputs(answer->out.toLocal8Bit().constData(), stdout);
        return answer->code;
    }
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || (platform && *platform);
    if (!display) {
        std::fprintf(stderr, "TOLVE: aucun affichage graphique disponible (DISPLAY n'est pas défini) ; "
                             "lancez le programme dans une session graphique.\n");
        return 1;
    }
    const QtMessageHandler before = qInstallMessageHandler(whileConnecting);
    TolveApplication app(argc, argv);
    qInstallMessageHandler(before);
    for (const QString& notice : heldNotices()) std::fprintf(stderr, "%s\n", qPrintable(notice));
    heldNotices().clear();
    QtMessageService messages;
    MessageService::setInstance(&messages);
    auto started = startApplication();
    started->mainWindow->show();
    const int rc = app.exec();
    started.reset();
    MessageService::setInstance(nullptr);
    return rc;
}
