/*
 * Sets up and runs a test program. Qt runs offscreen unless a platform is already set, gtest takes
 * its flags, a server run narrows the filter to the declared tests, and each test runs under the
 * French locale. The application is made last, after gtest has removed its own arguments.
 */
#include "support/TestRun.h"
#include "support/ScopedOverrides.h"
#include "support/TestDatabase.h"
#include "support/TestEngines.h"
#include <gtest/gtest.h>
#include <optional>

namespace {

class RegionalSettingsForEachTest : public ::testing::EmptyTestEventListener {
    // The locale is set at each test's start and dropped at its end, so a test that changes it
    // leaves nothing to the next one.
    void OnTestStart(const ::testing::TestInfo&) override { m_locale.emplace(QLocale(QLocale::French, QLocale::France)); }
    void OnTestEnd(const ::testing::TestInfo&) override { m_locale.reset(); }

    std::optional<ScopedLocale> m_locale;
};

// On the server, the program runs (and lists) only the tests its suites say run there.
void keepTheServersTests() {
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    // The user's filter is applied first, so the server filter only narrows it further.
    const QString filter = QString::fromStdString(GTEST_FLAG_GET(filter));
    QStringList names;
    for (int i = 0; i < run.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& suite = *run.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j) {
            const QString name = QString::fromUtf8(suite.name()) + u'.' + QString::fromUtf8(suite.GetTestInfo(j)->name());
            if (TestEngines::passesFilter(name, filter)) names << name;
        }
    }
    const QStringList kept = TestEngines::onServer(names);
    // "-*" excludes every test, so a program with no declared suites runs nothing on the server.
    GTEST_FLAG_SET(filter, kept.isEmpty() ? std::string("-*") : kept.join(u':').toStdString());
}

} // namespace

int runTests(int& argc, char** argv, const MakeApplication& makeApplication) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    // The filter is rewritten after InitGoogleTest has read the flags and before RUN_ALL_TESTS
    // uses them.
    if (TestDatabase::onServer()) keepTheServersTests();
    ::testing::UnitTest::GetInstance()->listeners().Append(new RegionalSettingsForEachTest);
    // argc and argv have already lost gtest's flags. The application lives until the tests end.
    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv);
    return RUN_ALL_TESTS();
}
