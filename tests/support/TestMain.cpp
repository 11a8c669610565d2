#include "app/TolveApplication.h"
#include "support/FakeMessageService.h"
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    TolveApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
