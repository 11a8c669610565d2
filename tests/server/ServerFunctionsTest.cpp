// The Access-style functions on the server give the embedded engine's results.
#include "data/AppError.h"
#include "data/ServerConnection.h"
#include "data/ServerSchema.h"
#include "data/SqlQuery.h"
#include "support/TestDatabase.h"
#include "support/TestServer.h"
#include <gtest/gtest.h>

namespace {

struct Case {
    const char* expression;   // the same text on both engines
    const char* expected;     // the value as text; nullptr for null
};

// Values as text: 2, 2.0 and 2 (whole number) all read "2"; null stays apart.
std::optional<std::string> shown(const QVariant& v) {
    // A null result becomes nullopt, so it never compares equal to any string, not even an empty
    // one.
    if (v.isNull()) return std::nullopt;
    // The test expectations rely on QVariant's own text form: a double 0.25 reads "0.25", and the
    // overflow cases are expected to read "inf" and "-inf".
    return v.toString().toStdString();
}

// Runs each expression twice, once on a file database through SqlQuery and once on the server
// through pg, and expects the same text from both.
class ServerFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal assertion in SetUp makes gtest skip the test body, so pg is never used while it
        // is still null.
        ASSERT_TRUE(server.isReady());
        pg = std::make_unique<ServerConnection>(server.conninfo());
        ServerSchema::ensureSchema(*pg);
        // The collation and function definitions go to the server as one batch, after ensureSchema
        // has made the schema exist.
        pg->exec(ServerSchema::collationSql() + ServerSchema::functionsSql());
    }
    void expectBoth(const Case& c) {
        SCOPED_TRACE(c.expression);
        // For example, "Val('12abc')" becomes "SELECT Val('12abc')" on both engines.
        const QString sql = QStringLiteral("SELECT %1").arg(QString::fromUtf8(c.expression));
        const auto expected = c.expected ? std::optional<std::string>(c.expected) : std::nullopt;
        // The French tag after each expectation tells which engine gave the wrong value.
        EXPECT_EQ(shown(SqlQuery::scalar(file.connection(), sql)), expected) << "moteur embarqué";
        // Both checks are EXPECT rather than ASSERT, so one engine's failure still lets the other
        // be compared.
        EXPECT_EQ(shown(pg->scalar(sql)), expected) << "serveur";
    }
    TestDatabase file;
    TestServer server;
    // Set only in SetUp, once the server is ready.
    std::unique_ptr<ServerConnection> pg;
};

// Spaces are skipped anywhere in the number: ' 1 2 . 5e1x' reads as 12.5e1, which is 125. Reading
// stops at the first character that cannot continue the number, so '12,5' gives 12. An exponent
// with no digits is dropped, so '1e' gives 1. Overflow gives inf, underflow gives 0, and NULL
// stays null.
TEST_F(ServerFunctionsTest, ValReadsTheLeadingNumberAsAccessDoes) {
    const Case cases[] = {
        {"Val('12abc')", "12"},       {"Val(' 1 2 . 5e1x')", "125"}, {"Val('-3.5')", "-3.5"},
        {"Val('abc')", "0"},          {"Val('')", "0"},               {"Val('1e')", "1"},
        {"Val('1é5')", "1"},          {"Val('é5')", "0"},             {"Val('+.5')", "0.5"},
        {"Val('.')", "0"},            {"Val('1e+3')", "1000"},        {"Val('2.5E-1')", "0.25"},
        {"Val('1e999')", "inf"},      {"Val('-1e999')", "-inf"},      {"Val('1e-999')", "0"},
        {"Val(NULL)", nullptr},       {"Val(7)", "7"},                {"Val(2.5)", "2.5"},
        {"Val('0010')", "10"},        {"Val('12,5')", "12"},
    };
    for (const Case& c : cases) expectBoth(c);
}

// A day number is taken as Access counts days. Its fraction is the time of day, so 46099.75 is
// 18:00. A fraction close enough to 1 rounds up to the next day. A day number outside the years
// 100 to 9999 yields null. The interval letter is accepted in either case ('W' works like 'w').
TEST_F(ServerFunctionsTest, DatePartsOfStoredDatesAndOfDayNumbers) {
    const Case cases[] = {
        {"DATEPART('w', '2026-03-18 00:00:00')", "4"},   // a Wednesday, Sunday being 1
        {"DATEPART('w', '2026-03-22 00:00:00')", "1"},
        {"DATEPART('W', '2026-03-21 00:00:00')", "7"},
        {"DATEPART('d', '2026-03-18 00:00:00')", "18"},
        {"DATEPART('m', '2026-03-18 00:00:00')", "3"},
        {"DATEPART('yyyy', '2026-03-18 00:00:00')", "2026"},
        {"DATEPART('y', '2026-12-31 00:00:00')", "365"},
        {"DATEPART('q', '2026-08-01 00:00:00')", "3"},
        {"DATEPART('h', '2026-03-18 14:25:36')", "14"},
        {"DATEPART('n', '2026-03-18 14:25:36')", "25"},
        {"DATEPART('s', '2026-03-18 14:25:36')", "36"},
        {"DATEPART('w', NULL)", nullptr},
        {"DATEPART('d', 46099)", "18"},                  // 18 March 2026 as Access counts days
        {"DATEPART('h', 46099.75)", "18"},
        {"DATEPART('d', 46099.9999999999)", "19"},       // rounds to the next midnight
        {"DATEPART('d', 2958466)", nullptr},             // past 31 December 9999
        {"DATEPART('d', -657435)", nullptr},             // before the year 100
        {"DAY('2026-02-28 00:00:00')", "28"},
        {"MONTH('2026-02-28 00:00:00')", "2"},
        {"YEAR('2026-02-28 00:00:00')", "2026"},
        {"YEAR(46099)", "2026"},
        {"DAY(NULL)", nullptr},
    };
    for (const Case& c : cases) expectBoth(c);
}

// Months and days outside their range carry into the year. For (2026, 0, 0), month 0 is December
// 2025 and day 0 is the day before its first, which gives 30 November 2025. Fractional arguments
// are cut toward zero. Results outside the years 1 to 9999, a huge year and any null argument all
// yield null. Since 2026 is not a leap year, (2026, 2, 29) becomes 1 March.
TEST_F(ServerFunctionsTest, DateSerialCarriesDaysAndMonthsOver) {
    const Case cases[] = {
        {"DATESERIAL(2026, 3, 18)", "2026-03-18 00:00:00"},
        {"DATESERIAL(2026, 13, 1)", "2027-01-01 00:00:00"},
        {"DATESERIAL(2026, 2, 30)", "2026-03-02 00:00:00"},
        {"DATESERIAL(2026, 0, 0)", "2025-11-30 00:00:00"},
        {"DATESERIAL(2024, 2, 29)", "2024-02-29 00:00:00"},
        {"DATESERIAL(2026, -13, 1)", "2024-11-01 00:00:00"},
        {"DATESERIAL(2026, 3, -400)", "2025-01-24 00:00:00"},
        {"DATESERIAL(2026.9, 3.7, 18.2)", "2026-03-18 00:00:00"},   // fractions dropped
        {"DATESERIAL(9999, 12, 31)", "9999-12-31 00:00:00"},
        {"DATESERIAL(9999, 12, 32)", nullptr},
        {"DATESERIAL(1, 1, 1)", "0001-01-01 00:00:00"},
        {"DATESERIAL(1, 1, 0)", nullptr},
        {"DATESERIAL(0, 12, 400)", nullptr},                         // the month of a year 0
        {"DATESERIAL(-1, 13, 400)", nullptr},
        {"DATESERIAL(-270000, 1, 100000000)", "3791-09-13 00:00:00"},
        {"DATESERIAL(1e300, 1, 1)", nullptr},
        {"DATESERIAL(2026, NULL, 1)", nullptr},
        {"DAY(DATESERIAL(2026, 2, 29))", "1"},
    };
    for (const Case& c : cases) expectBoth(c);
}

// CHOOSE cuts its index toward zero, so 3.9 picks the third value. An index out of range, a null
// index or a null chosen value gives null. IIF treats a nonzero number as true and 0.0 as false.
// The text cases show 'true' with surrounding spaces or any letter case, and '3x', counting as
// true, while 'non' is false. A null condition takes the false branch.
TEST_F(ServerFunctionsTest, ChooseAndIif) {
    const Case cases[] = {
        {"CHOOSE(2, 'Janvier', 'Février', 'Mars')", "Février"},
        {"CHOOSE(3.9, 'a', 'b', 'c')", "c"},
        {"CHOOSE(4, 'a', 'b', 'c')", nullptr},
        {"CHOOSE(0, 'a', 'b')", nullptr},
        {"CHOOSE(-1, 'a', 'b')", nullptr},
        {"CHOOSE(NULL, 'a', 'b')", nullptr},
        {"CHOOSE(1, NULL, 'b')", nullptr},
        {"CHOOSE(1e300, 'a', 'b')", nullptr},
        {"IIF(1 = 1, 'oui', 'non')", "oui"},
        {"IIF(1 = 2, 'oui', 'non')", "non"},
        {"IIF(2 > 1, 8, 0)", "8"},
        {"IIF(2.5, 'oui', 'non')", "oui"},
        {"IIF(0.0, 'oui', 'non')", "non"},
        {"IIF('true', 'oui', 'non')", "oui"},
        {"IIF(' TRUE ', 'oui', 'non')", "oui"},
        {"IIF('3x', 'oui', 'non')", "oui"},
        {"IIF('non', 'oui', 'non')", "non"},
        {"IIF(NULL = 1, 'oui', 'non')", "non"},
        {"IIF(1 = 1, 2.5, 0)", "2.5"},
    };
    for (const Case& c : cases) expectBoth(c);
}

// Letter case is ignored, 'é' matching 'É', but accents still count, so 'e' does not match 'é'. A
// backslash is an ordinary character, so '50\%' only matches text that contains the backslash
// itself.
TEST_F(ServerFunctionsTest, LikeIgnoresLetterCaseAndKnowsNoEscape) {
    const Case cases[] = {
        {"'Émile' LIKE 'é%'", "1"},    {"'abc' LIKE 'A_C'", "1"},     {"'e' LIKE 'é'", "0"},
        {"'50%' LIKE '50\\%'", "0"},   {"'50\\%' LIKE '50\\%'", "1"}, {"'a_b' LIKE 'a_b'", "1"},
        {"'5%' LIKE '5\\%'", "0"},   // a backslash is a character like any other
        {"'BENALI' NOT LIKE 'ben%'", "0"}, {"NULL LIKE 'a'", nullptr}, {"'' LIKE '%'", "1"},
    };
    // The server answers true or false: the same values as 1 and 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        // The predicate is wrapped so that both engines return 1 or 0. A null predicate, as in
        // NULL LIKE 'a', fails both WHEN arms and so the CASE yields null.
        const QString sql = QStringLiteral("SELECT CASE WHEN %1 THEN 1 WHEN NOT (%1) THEN 0 END").arg(QString::fromUtf8(c.expression));
        const auto expected = c.expected ? std::optional<std::string>(c.expected) : std::nullopt;
        EXPECT_EQ(shown(SqlQuery::scalar(file.connection(), sql)), expected) << "moteur embarqué";
        EXPECT_EQ(shown(pg->scalar(sql)), expected) << "serveur";
    }
    // On the tables' own text columns, whose comparisons ignore letter case.
    pg->exec(ServerSchema::createSql());
    // The names are stored in mixed and upper case, to check that case-insensitive LIKE also
    // applies to stored column values.
    pg->exec("INSERT INTO salaries (matricule, nom) VALUES ('1', 'Benali'), ('2', 'ÉMILE'), ('3', 'Haddad')");
    // 'b%' matches Benali and 'é%' matches ÉMILE, while Haddad matches neither. string_agg ordered
    // by matricule then yields "1,2".
    EXPECT_EQ(pg->scalar("SELECT string_agg(matricule, ',' ORDER BY matricule) FROM salaries WHERE nom LIKE 'b%' OR nom LIKE 'é%'")
                  .toString(), "1,2");
}

// The server's error must carry the French message, not only fail.
TEST_F(ServerFunctionsTest, AnUnknownIntervalFailsOnBothEngines) {
    const QString sql = QStringLiteral("SELECT DATEPART('x', '2026-03-18 00:00:00')");
    EXPECT_THROW(SqlQuery::scalar(file.connection(), sql), AppError);
    try {
        pg->scalar(sql);
        // FAIL() records the failure and returns from the test without throwing, so the catch
        // below cannot swallow it.
        FAIL() << "le serveur a accepté un intervalle inconnu";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains(QLatin1String("DATEPART: intervalle inconnu"))) << e.text().toStdString();
    }
}

} // namespace
