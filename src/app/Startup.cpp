#include "app/Startup.h"
#include "app/MENU.h"
#include "core/UConfig.h"
#include "data/DM.h"

StartedApplication::~StartedApplication() {
    mainWindow.reset();
    dataModule.reset();
}

std::unique_ptr<StartedApplication> startApplication() {
    auto app = std::make_unique<StartedApplication>();
    app->mainWindow = std::make_unique<TForm5>();
    app->dataModule = std::make_unique<TDataModule1>();
    // Hidden until the menu shows it; owned by the main window, reached through Formonig.
    new TFormonig(app->mainWindow.get());
    return app;
}
