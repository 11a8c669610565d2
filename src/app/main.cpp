#include "app/CommandLine.h"
#include "app/MENU.h"
#include "app/Startup.h"
#include "app/TolveApplication.h"
#include "services/ui/QtMessageService.h"
#include <cstdio>
#include <cstdlib>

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
    TolveApplication app(argc, argv);
    QtMessageService messages;
    MessageService::setInstance(&messages);
    auto started = startApplication();
    started->mainWindow->show();
    const int rc = app.exec();
    started.reset();
    MessageService::setInstance(nullptr);
    return rc;
}
