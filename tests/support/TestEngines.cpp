#include "support/TestEngines.h"
#include <gtest/gtest.h>
#include <QRegularExpression>
#include <algorithm>

namespace TestEngines {

namespace {

// Filled before main, by the declarations of the test files.
Declarations& declared() {
    static Declarations d;
    return d;
}

// gtest adds an instantiation's prefix and an index to a parameterised suite
// ("Cases/ComposeTest", "Suite/0") and an index to a parameterised test ("Reads/2").
bool suiteIs(const QString& gtestSuite, const QString& suite) { return gtestSuite.split(u'/').contains(suite); }

bool matches(const QString& declaration, const QString& suite, const QString& test) {
    const qsizetype dot = declaration.indexOf(u'.');
    if (dot < 0) return suiteIs(suite, declaration);
    return suiteIs(suite, declaration.left(dot)) && test.section(u'/', 0, 0) == declaration.mid(dot + 1);
}

} // namespace

// gtest's filter ("A.*:B.c-A.d"): a name passes one of the patterns before the dash and
// none after it; '*' stands for any text, '?' for one character, '/' included.
bool passesFilter(const QString& name, const QString& filter) {
    const auto anyOf = [&](const QString& patterns) {
        for (const QString& p : patterns.split(u':', Qt::SkipEmptyParts)) {
            QString re = QRegularExpression::escape(p);
            re.replace(QStringLiteral("\\*"), QStringLiteral(".*")).replace(QStringLiteral("\\?"), QStringLiteral("."));
            if (QRegularExpression(QRegularExpression::anchoredPattern(re)).match(name).hasMatch()) return true;
        }
        return false;
    };
    const qsizetype dash = filter.indexOf(u'-');
    const QString positive = dash < 0 ? filter : filter.left(dash);
    return (positive.isEmpty() || anyOf(positive)) && (dash < 0 || !anyOf(filter.mid(dash + 1)));
}

bool declareBoth(const char* suite) {
    declared().both << QString::fromLatin1(suite);
    return true;
}

bool declareFileOnly(const char* suiteOrTest) {
    declared().fileOnly << QString::fromLatin1(suiteOrTest);
    return true;
}

Where whereRuns(const Declarations& d, const QString& testName) {
    const qsizetype dot = testName.indexOf(u'.');
    const QString suite = testName.left(dot), test = testName.mid(dot + 1);
    const auto any = [&](const QStringList& list) {
        return std::any_of(list.begin(), list.end(), [&](const QString& x) { return matches(x, suite, test); });
    };
    if (any(d.fileOnly)) return Where::FileOnly;
    if (any(d.both)) return Where::Both;
    return Where::Unsaid;
}

QStringList onServer(const QStringList& names) {
    QStringList kept;
    for (const QString& n : names)
        if (whereRuns(declared(), n) == Where::Both) kept << n;
    return kept;
}

QString undeclaredDatabaseUse() {
    if (declared().both.isEmpty()) return {};   // this program runs on the file alone
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    QString name;
    if (const ::testing::TestInfo* t = run.current_test_info())
        name = QString::fromUtf8(t->test_suite_name()) + u'.' + QString::fromUtf8(t->name());
    else if (const ::testing::TestSuite* s = run.current_test_suite())
        name = QString::fromUtf8(s->name()) + QStringLiteral(".*");
    else
        return {};
    if (whereRuns(declared(), name) != Where::Unsaid) return {};
    return name + QStringLiteral(" opens a test database without saying on which engines it runs: "
                                 "TESTS_ON_BOTH_ENGINES or TESTS_ON_THE_FILE_ONLY (support/TestEngines.h)");
}

} // namespace TestEngines
