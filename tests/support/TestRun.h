#pragma once
#include <QCoreApplication>
#include <functional>
#include <memory>

// What every test program's main does around its Qt application: Qt without a display,
// and each test started under the regional settings the tests are written for (French,
// as on a machine whose locale is not set), whatever the locale of the machine. The
// process keeps the machine's locale otherwise, so that code depending on it is tried
// under each locale the suite runs in.
using MakeApplication = std::function<std::unique_ptr<QCoreApplication>(int& argc, char** argv)>;
int runTests(int& argc, char** argv, const MakeApplication& makeApplication);
