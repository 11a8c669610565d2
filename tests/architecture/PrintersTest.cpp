// Every test file gets the printers of Qt values first (tests/CMakeLists.txt), so a
// failed comparison shows the text it compared, in every test program alike.
#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Checks that gtest's printer shows Qt strings, string lists, characters, byte arrays, dates,
// times and variants as readable text in every test program. Each row of a table pairs a printed
// value with the text expected, and one loop compares them, so checking a new type takes one more
// row.
TEST(Printers, QtValuesPrintAsText) {
    // Nonzero milliseconds and one-digit hour and minute, so the rows show that 9 prints as 09 and
    // 250 milliseconds as .250.
    const QDateTime at(QDate(2026, 3, 18), QTime(9, 5, 7, 250));
    const struct {
        std::string printed;
        const char* expected;
    } cases[] = {
        {::testing::PrintToString(QStringLiteral("Zoé – بن علي")), "\"Zoé – بن علي\""},
        {::testing::PrintToString(QString()), "\"\""},
        {::testing::PrintToString(QStringList{QStringLiteral("a"), QStringLiteral("é")}), "{\"a\", \"é\"}"},
        {::testing::PrintToString(std::vector<QString>{QStringLiteral("ù")}), "{ \"ù\" }"},
        {::testing::PrintToString(QChar(u'é')), "'é'"},
        {::testing::PrintToString(QByteArray("ab")), "QByteArray(\"ab\")"},
        {::testing::PrintToString(at.date()), "2026-03-18"},
        {::testing::PrintToString(at.time()), "09:05:07.250"},
        {::testing::PrintToString(at), "2026-03-18 09:05:07.250"},
        {::testing::PrintToString(QDate()), "invalid date"},
        {::testing::PrintToString(QVariant(42)), "QVariant(int, \"42\")"},
        {::testing::PrintToString(QVariant(QStringLiteral("é"))), "QVariant(QString, \"é\")"},
        {::testing::PrintToString(QVariant(QMetaType::fromType<QString>())), "QVariant(QString, null)"},
        {::testing::PrintToString(QVariant()), "QVariant()"},
    };
    // The vector row keeps gtest's own container layout with spaces inside the braces, while the
    // QStringList row has none, so the two go through different printers; EXPECT_EQ reports every
    // mismatching row in one run.
    for (const auto& c : cases) EXPECT_EQ(c.printed, c.expected);
}

} // namespace
