#include "app/TolveApplication.h"
#include "support/TestRun.h"

int main(int argc, char** argv) {
    return runTests(argc, argv, [](int& n, char** v) { return std::make_unique<TolveApplication>(n, v); });
}
