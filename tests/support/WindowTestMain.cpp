#include "app/TolveApplication.h"
#include "support/TestRun.h"

// Window tests run under the program's own application: its look, Qt's French texts.
int main(int argc, char** argv) {
    return runTests(argc, argv, [](int& n, char** v) { return std::make_unique<TolveApplication>(n, v); });
}
