#pragma once
#include <memory>

class TForm5;
class TDataModule1;

// What the start-up sequence created, in creation order; destroyed in reverse.
struct StartedApplication {
    std::unique_ptr<TForm5> mainWindow;
    std::unique_ptr<TDataModule1> dataModule;
    ~StartedApplication();
};

// Main window first, then the data module (which opens the database), then the
// other windows. The caller shows the main window and runs the loop.
std::unique_ptr<StartedApplication> startApplication();
