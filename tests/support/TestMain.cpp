#include "data/CNumbers.h"
#include "support/TestRun.h"
#include <QGuiApplication>

// Tests without windows run under the application tolve-cli has: fonts and painting, no
// widgets, the C library's numbers as the programs leave them.
int main(int argc, char** argv) {
    return runTests(argc, argv, [](int& n, char** v) {
        auto app = std::make_unique<QGuiApplication>(n, v);
        CNumbers::restore();
        return app;
    });
}
