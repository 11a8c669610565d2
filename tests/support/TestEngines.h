#pragma once
#include <QString>
#include <QStringList>

// Which tests run on both engines: each suite says so itself, beside its tests. A program
// whose suites say so is listed a second time with TOLVE_TEST_ENGINE=server (CTest's
// "<test>.server", tests/CMakeLists.txt), and then lists only those suites' tests.
//
//   TESTS_ON_BOTH_ENGINES(EmployeeStoreTest);                 every test of the suite
//   TESTS_ON_THE_FILE_ONLY(FileCollation.NewFilesNeedNoRepair);  a test, or a suite, of the file itself
//
// In a program that runs on both engines, a test that opens a TestDatabase without its
// suite saying where it runs fails, so no suite of the database is left on one engine unnoticed.
#define TESTS_ON_BOTH_ENGINES(suite) TOLVE_ENGINES_DECLARE(__COUNTER__, declareBoth(#suite))
#define TESTS_ON_THE_FILE_ONLY(name) TOLVE_ENGINES_DECLARE(__COUNTER__, declareFileOnly(#name))
#define TOLVE_ENGINES_DECLARE(n, call) TOLVE_ENGINES_DECLARE_(n, call)
#define TOLVE_ENGINES_DECLARE_(n, call) [[maybe_unused]] static const bool tolveEngines##n = TestEngines::call

namespace TestEngines {

bool declareBoth(const char* suite);
bool declareFileOnly(const char* suiteOrTest);

// The tests of this program's declared suites that run on the server, among `names`
// ("Suite.Test", as gtest names them: "Prefix/Suite.Test/0" for parameterised ones).
QStringList onServer(const QStringList& names);
// Why the running test may not open a test database unsaid; empty when it may.
QString undeclaredDatabaseUse();

// Whether a test's name ("Suite.Test") passes a gtest filter ("A.*:B.c-A.d").
bool passesFilter(const QString& name, const QString& filter);

// The rule behind both, over given declarations.
struct Declarations {
    QStringList both;       // suites
    QStringList fileOnly;   // suites or "Suite.Test"
};
enum class Where { Both, FileOnly, Unsaid };
Where whereRuns(const Declarations& declared, const QString& testName);

} // namespace TestEngines
