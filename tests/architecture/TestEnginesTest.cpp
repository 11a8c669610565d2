// Which tests run a second time on the server: what each suite says, read as gtest names
// its tests, and a filter given by hand kept on top of it.
#include "support/TestEngines.h"
#include <gtest/gtest.h>

namespace {

using TestEngines::Where;

TEST(TestEngines, EachTestRunsWhereItsSuiteSays) {
    const TestEngines::Declarations declared{{"StoreTest", "ComposeTest", "Typed"},
                                             {"StoreTest.OfTheFile", "Collation", "ComposeTest.Raw"}};
    const struct {
        const char* test;
        Where where;
    } cases[] = {
        {"StoreTest.Saves", Where::Both},
        {"StoreTest.OfTheFile", Where::FileOnly},
        {"StoreTest.OfTheFileToo", Where::Both},   // a test's name is matched whole
        {"Collation.Sorts", Where::FileOnly},
        {"Cases/ComposeTest.Composes/3", Where::Both},
        {"Cases/ComposeTest.Raw/0", Where::FileOnly},
        {"Typed/1.Reads", Where::Both},
        {"StoreTestBis.Saves", Where::Unsaid},   // a suite's name is matched whole
        {"Other.Saves", Where::Unsaid},
        {"Store.Saves", Where::Unsaid},
    };
    for (const auto& c : cases) EXPECT_EQ(TestEngines::whereRuns(declared, QString::fromLatin1(c.test)), c.where) << c.test;
}

TEST(TestEngines, AFilterGivenByHandNarrowsTheServersTests) {
    const struct {
        const char* filter;
        const char* test;
        bool passes;
    } cases[] = {
        {"*", "StoreTest.Saves", true},
        {"", "StoreTest.Saves", true},
        {"StoreTest.*", "StoreTest.Saves", true},
        {"StoreTest.*", "Other.Saves", false},
        {"Other.*:StoreTest.Sav?s", "StoreTest.Saves", true},
        {"-StoreTest.Saves", "StoreTest.Saves", false},
        {"-StoreTest.Saves", "StoreTest.Reads", true},
        {"Store*-*Reads", "StoreTest.Reads", false},
        {"Cases/ComposeTest.*", "Cases/ComposeTest.Composes/3", true},
        {"StoreTest", "StoreTest.Saves", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TestEngines::passesFilter(QString::fromLatin1(c.test), QString::fromLatin1(c.filter)), c.passes)
            << c.filter << " " << c.test;
}

} // namespace
