#include "app/Startup.h"
#include "app/MENU.h"
#include "data/AppPaths.h"
#include "data/AtomicFile.h"
#include "missions/MissionReportFolder.h"
#include "core/ui/UConfig.h"
#include "absences/ui/UABS.h"
#include "dm/DM.h"
#include "employees/ui/USLALRIE.h"
#include "monthly/ui/USaisieMAP.h"
#include "monthly/ui/USaisieMAPmulti.h"
#include "missions/ui/UMISSION.h"
#include "reference/ui/UCF.h"
#include "reference/ui/UContrat.h"
#include "reference/ui/UFONCTION.h"
#include "reference/ui/UN_ABS.h"

StartedApplication::~StartedApplication() {
    mainWindow.reset();
    dataModule.reset();
}

std::unique_ptr<StartedApplication> startApplication() {
    // What a writer killed in an earlier run left behind (a half-written backup, export
    // or report) goes before anything is opened.
    AtomicFile::removeStaleTemporaries(AppPaths::dataFolder());
    AtomicFile::removeStaleTemporaries(MissionReportFolder::path());
    auto app = std::make_unique<StartedApplication>();
    app->mainWindow = std::make_unique<TForm5>();
    app->dataModule = std::make_unique<TDataModule1>();
    // One hidden instance of each window, in this order, once the database is open; the
    // main window owns them. The menu opens new instances, except the configuration,
    // whose first opening shows the one made here (reached through Formonig), and the
    // mission window, whose one instance the main window keeps.
    QWidget* owner = app->mainWindow.get();
    new TFormSLARIE(owner);
    new TFormcentredefrais(owner);
    new TFormFONCTION(owner);
    new TFormNATURE_ABS(owner);
    new TFormABS(owner);
    new TFormSaisieMAP(owner);
    new TFormSaisieMAPmulti(owner);
    app->mainWindow->FormMISSION = new TFormMISSION(owner);
    new TFormTypesContrats(owner);
    new TFormonig(owner);
    return app;
}
