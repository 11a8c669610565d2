#include "support/TestRun.h"
#include "support/ScopedOverrides.h"
#include <gtest/gtest.h>
#include <optional>

namespace {

class RegionalSettingsForEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { m_locale.emplace(QLocale(QLocale::French, QLocale::France)); }
    void OnTestEnd(const ::testing::TestInfo&) override { m_locale.reset(); }

    std::optional<ScopedLocale> m_locale;
};

} // namespace

int runTests(int& argc, char** argv, const MakeApplication& makeApplication) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new RegionalSettingsForEachTest);
    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv);
    return RUN_ALL_TESTS();
}
