#include "app/Startup.h"
#include "app/MENU.h"
#include "core/UConfig.h"
#include "absences/UABS.h"
#include "data/DM.h"
#include "employees/USLALRIE.h"
#include "reference/UCF.h"
#include "reference/UContrat.h"
#include "reference/UFONCTION.h"
#include "reference/UN_ABS.h"

StartedApplication::~StartedApplication() {
    mainWindow.reset();
    dataModule.reset();
}

std::unique_ptr<StartedApplication> startApplication() {
    auto app = std::make_unique<StartedApplication>();
    app->mainWindow = std::make_unique<TForm5>();
    app->dataModule = std::make_unique<TDataModule1>();
    // One hidden instance of each window, in this order, once the database is open; the
    // main window owns them. The menu opens new instances, except the configuration,
    // whose first opening shows the one made here (reached through Formonig).
    QWidget* owner = app->mainWindow.get();
    new TFormSLARIE(owner);
    new TFormcentredefrais(owner);
    new TFormFONCTION(owner);
    new TFormNATURE_ABS(owner);
    new TFormABS(owner);
    new TFormTypesContrats(owner);
    new TFormonig(owner);
    return app;
}
