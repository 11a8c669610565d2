#include "data/AppError.h"
#include "data/Regional.h"
#include "data/SqlQuery.h"
#include "support/TestDatabase.h"
#include "support/ScopedOverrides.h"
#include "support/TestEngines.h"
#include <gtest/gtest.h>

namespace {

class SqlDialect : public ::testing::Test {
protected:
    // Runs the text with named parameters and returns the first column of its first row.
    QVariant one(const QString& sql, const QVariantMap& params = {}) { return SqlQuery::scalar(db.connection(), sql, params); }
    // The first column of every row, in the rows' order, separated by blanks.
    QString joined(const QString& sql) {
        SqlQuery q(db.connection(), sql);
        QStringList values;
        while (q.next()) values << q.textValue(0);
        return values.join(u' ');
    }
    TestDatabase db;
};

// One statement and its expected value, compared as a double when the expected value is a double
// and as text otherwise.
struct Case {
    const char* sql;
    QVariant expected;   // invalid = SQL null
};

TESTS_ON_BOTH_ENGINES(SqlDialect);

TEST_F(SqlDialect, FunctionsGiveTheAccessResults) {
    // Val reads the leading number, ignoring blanks, so ' 1 2 . 5x' gives 12.5 and '3,5' stops at
    // the comma, giving 3. DATEPART 'w' counts from Sunday = 1: 2026-01-04 is a Sunday, and
    // DATESERIAL(2026, 2, 29) rolls over to 1 March, also a Sunday. Days and months out of range
    // roll over, so month 0 is December of the year before. CHOOSE out of range gives null, and
    // CONCAT skips nulls.
    const Case cases[] = {
        {"SELECT Val('0012')", 12.0},
        {"SELECT Val('12A')", 12.0},
        {"SELECT Val('A12')", 0.0},
        {"SELECT Val(' 1 2 . 5x')", 12.5},
        {"SELECT Val('3,5')", 3.0},
        {"SELECT Val('')", 0.0},
        {"SELECT Val('-4.25')", -4.25},
        {"SELECT Val(NULL)", QVariant()},
        {"SELECT DATEPART('w', '2026-01-02 00:00:00')", 6},
        {"SELECT DATEPART('w', '2026-01-03 00:00:00')", 7},
        {"SELECT DATEPART('w', '2026-01-04 10:00:00')", 1},
        {"SELECT DATEPART('w', DATESERIAL(2026, 2, 29))", 1},
        {"SELECT DATESERIAL(2026, 2, 30)", "2026-03-02 00:00:00"},
        {"SELECT DATESERIAL(2026, 13, 1)", "2027-01-01 00:00:00"},
        {"SELECT DATESERIAL(2026, 4, 31)", "2026-05-01 00:00:00"},
        {"SELECT DATESERIAL(2026, 0, 1)", "2025-12-01 00:00:00"},
        {"SELECT DATESERIAL(2024, 2, 29)", "2024-02-29 00:00:00"},
        {"SELECT DAY('2026-03-09 08:30:00')", 9},
        {"SELECT MONTH('2026-03-09 08:30:00')", 3},
        {"SELECT YEAR('2026-03-09')", 2026},
        {"SELECT DAY(NULL)", QVariant()},
        {"SELECT CHOOSE(2, 'a', 'b', 'c')", "b"},
        {"SELECT CHOOSE(0, 'a', 'b')", QVariant()},
        {"SELECT CHOOSE(3, 'a', 'b')", QVariant()},
        {"SELECT CHOOSE(NULL, 'a')", QVariant()},
        {"SELECT IIF(1 = 1, 'a', 'b')", "a"},
        {"SELECT IIF(1 = 2, 'a', 'b')", "b"},
        {"SELECT IIF(NULL, 'a', 'b')", "b"},
        {"SELECT CONCAT('CP', ' (', 1.0, ')')", "CP (1)"},
        {"SELECT CONCAT('x', NULL, 'y')", "xy"},
        {"SELECT CONCAT(0.5)", "0,5"},
        {"SELECT CONCAT(8 - 3)", "5"},
        {"SELECT 'abc' LIKE 'A%'", 1},
        {"SELECT 'abc' LIKE '_b_'", 1},
        {"SELECT 'abc' LIKE '_b'", 0},
        {"SELECT 'Élodie' LIKE '%élo%'", 1},
        {"SELECT '50%' LIKE '%0%'", 1},
        {"SELECT NULL LIKE '%'", QVariant()},
        {"SELECT SUM(ABS) FROM ABSSENCES", QVariant()},
        {"SELECT COUNT(*) FROM ABSSENCES", 0},
    };
    // The French locale makes CONCAT(0.5) give "0,5".
    ScopedLocale locale(QLocale(QLocale::French, QLocale::France));
    for (const Case& c : cases) {
        const QVariant got = one(QString::fromUtf8(c.sql));
        if (!c.expected.isValid()) {
            EXPECT_TRUE(got.isNull()) << c.sql << " gave " << got.toString().toStdString();
        } else if (c.expected.typeId() == QMetaType::Double) {
            EXPECT_DOUBLE_EQ(got.toDouble(), c.expected.toDouble()) << c.sql;
        } else {
            EXPECT_EQ(got.toString(), c.expected.toString()) << c.sql;
        }
    }
}

TEST_F(SqlDialect, ConcatUsesTheRegionalDecimalSeparator) {
    ScopedLocale locale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(one("SELECT CONCAT(0.5)").toString(), "0.5");
    // set changes the locale within the same scope.
    locale.set(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(one("SELECT CONCAT(0.5)").toString(), "0,5");
}

// A bound value written by CONCAT as the file holds it: a whole-number text as a number,
// any other text as it stands, a real with the regional separator.
TEST_F(SqlDialect, ConcatWritesABoundValueAsTheFileHoldsIt) {
    ScopedLocale locale(QLocale(QLocale::French, QLocale::France));
    // The real 22.5 takes the regional comma, but the text "22.5" stays as written; "007" keeps
    // its zeros, true gives 1, and null gives nothing.
    const QPair<QVariant, QString> cases[] = {
        {22, "22"}, {22.5, "22,5"}, {QString("22"), "22"}, {QString("22.5"), "22.5"},
        {QString("007"), "007"}, {QString(" 7"), " 7"}, {QString("1e3"), "1e3"}, {QString("l'été"), "l'été"},
        {true, "1"}, {QVariant(), ""},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(one("SELECT CONCAT('[', :V, ']')", {{"V", value}}).toString().toStdString(), ("[" + expected + "]").toStdString());
}

// DATEVALUE drops the time: a day's bounds hold every absence of the day, whatever its hour.
TEST_F(SqlDialect, DateValueBoundsADayWhateverTheTime) {
    int matricule = 0;
    for (const char* when : {"2026-02-28 23:59:59", "2026-03-01 00:00:00", "2026-03-01 17:30:00", "2026-03-02 00:00:00"}) {
        SqlQuery q(db.connection(), "INSERT INTO ABSSENCES (MATRICULE_SA, CODE_NA, [DATE], Abs) VALUES (:M, 'CP', :D, 1)");
        q.bind("M", QString::number(++matricule));
        q.bind("D", QString::fromLatin1(when));
        q.exec();
    }
    // From 1 March up to but not including 2 March: only the 00:00 and 17:30 rows on 1 March
    // count, not 28 February 23:59:59 or 2 March 00:00.
    EXPECT_EQ(one("SELECT COUNT(*) FROM ABSSENCES WHERE [DATE] >= DATEVALUE(DATESERIAL(2026, 3, 1)) "
                  "AND [DATE] < DATEVALUE(DATESERIAL(2026, 3, 2))").toInt(), 2);
    // DATEVALUE cuts 17:30 down to midnight, so the two rows on 1 March and the one on 2 March
    // make 3.
    EXPECT_EQ(one("SELECT COUNT(*) FROM ABSSENCES WHERE [DATE] >= DATEVALUE('2026-03-01 17:30:00')").toInt(), 3);
    EXPECT_EQ(one("SELECT DAY(DATEVALUE(DATESERIAL(100, 1, 1)))").toInt(), 1);
    EXPECT_TRUE(one("SELECT DATEVALUE(NULL)").isNull());
}

// The program's queries name the collation FRENCH_NOCASE where they compare or sort text;
// the file itself keeps SQLite's own NOCASE (see FileCollationTest).
TEST_F(SqlDialect, TextComparisonIgnoresCaseAndAccentsCase) {
    db.exec("INSERT INTO SALARIES (MATRICULE, NOM, SEXE, CENTRE_DE_FRAIS) VALUES "
            "('1', 'élise', 'm', 'stc'), ('2', 'ÉMILE', 'F', '100'), ('3', 'Zoé', 'M', NULL), ('4', 'abel', 'M', '')");
    // 'm' and both 'M' rows match, 'F' does not: 3.
    EXPECT_EQ(one("SELECT COUNT(*) FROM SALARIES WHERE SEXE = 'M' COLLATE FRENCH_NOCASE").toInt(), 3);
    EXPECT_EQ(one("SELECT COUNT(*) FROM SALARIES WHERE NOM = 'ÉLISE' COLLATE FRENCH_NOCASE").toInt(), 1);
    EXPECT_EQ(one("SELECT COUNT(*) FROM SALARIES WHERE NOM COLLATE FRENCH_NOCASE IN ('émile')").toInt(), 1);
    // Null is not selected by NOT IN; an empty code is.
    EXPECT_EQ(one("SELECT COUNT(*) FROM SALARIES WHERE CENTRE_DE_FRAIS COLLATE FRENCH_NOCASE NOT IN ('STC','900')").toInt(), 2);
    // Accents are ignored when sorting, so élise falls between abel and ÉMILE.
    EXPECT_EQ(joined("SELECT MATRICULE FROM SALARIES ORDER BY NOM COLLATE FRENCH_NOCASE"),
              "4 1 2 3");
}

TEST_F(SqlDialect, KeysIgnoreCase) {
    // The file's key refuses what differs in ASCII letter case only; 'é' against 'É' is
    // the program's own test before it writes (FileCollationTest).
    db.exec("INSERT INTO CENTRE_DE_FRAIS (CODE_CF) VALUES ('Élan')");
    EXPECT_THROW(db.exec("INSERT INTO CENTRE_DE_FRAIS (CODE_CF) VALUES ('ÉLAN')"), std::exception);
}

TEST_F(SqlDialect, OutOfRangeArgumentsGiveNull) {
    // Arguments whose result leaves the range of dates give null. Year 100 and 9999-12-31 are the
    // edges: YEAR(-657434) is 100, one day earlier is null, and MONTH(2958466) is past the last
    // day. Month 1 - 36 = -35 goes back three years, to January 2023. CHOOSE(2.9) drops the
    // fraction and gives 'b'.
    const Case cases[] = {
        {"SELECT DATESERIAL(2147483647, 13, 1)", QVariant()},
        {"SELECT DATESERIAL(2024, 4294967297, 1)", QVariant()},
        {"SELECT DATESERIAL(2024, 1, 9223372036854775807)", QVariant()},
        {"SELECT DATESERIAL(-9223372036854775808, 1, 1)", QVariant()},
        {"SELECT DATESERIAL(1e300, 1, 1)", QVariant()},
        {"SELECT DATESERIAL(2024, 1e400, 1)", QVariant()},
        {"SELECT DATESERIAL(9999, 12, 32)", QVariant()},
        {"SELECT DATESERIAL(-5, 1, 1)", QVariant()},
        {"SELECT DATESERIAL(9999, 12, 31)", "9999-12-31 00:00:00"},
        {"SELECT DATESERIAL(100, 1, 1)", "0100-01-01 00:00:00"},
        {"SELECT DATESERIAL(2026, 1 - 12 * 3, 1)", "2023-01-01 00:00:00"},
        {"SELECT DATESERIAL('2026', '3', '1')", "2026-03-01 00:00:00"},
        {"SELECT DATEPART('h', 45000.9999999999)", 0},
        {"SELECT DATEPART('d', 45000.9999999999)", 16},   // 45000 is 15 March 2023; the time rounds to midnight
        {"SELECT DATEPART('h', 45000.5)", 12},
        {"SELECT DAY(1e300)", QVariant()},
        {"SELECT DAY(-1e300)", QVariant()},
        {"SELECT DAY(1e400)", QVariant()},
        {"SELECT MONTH(2958466)", QVariant()},
        {"SELECT YEAR(2958465.5)", 9999},
        {"SELECT YEAR(-657434)", 100},
        {"SELECT YEAR(-657435)", QVariant()},
        {"SELECT CHOOSE(1e300, 'a', 'b')", QVariant()},
        {"SELECT CHOOSE(-1e300, 'a', 'b')", QVariant()},
        {"SELECT CHOOSE(1e400, 'a')", QVariant()},
        {"SELECT CHOOSE(9223372036854775807, 'a')", QVariant()},
        {"SELECT CHOOSE(2.9, 'a', 'b', 'c')", "b"},
    };
    for (const Case& c : cases) {
        // A server refuses a literal beyond the doubles' range before any function sees it.
        if (db.connection().isServer() && QByteArray(c.sql).contains("1e400")) continue;
        const QVariant got = one(QString::fromUtf8(c.sql));
        if (!c.expected.isValid()) EXPECT_TRUE(got.isNull()) << c.sql << " gave " << got.toString().toStdString();
        else EXPECT_EQ(got.toString(), c.expected.toString()) << c.sql;
    }
}

TEST_F(SqlDialect, ATextOfSeveralStatementsIsRefusedWhole) {
    db.exec("INSERT INTO FONCTIONS (CODE_FO, LIBELLE_FO) VALUES ('1', 'a')");
    const char* refused[] = {
        "UPDATE FONCTIONS SET LIBELLE_FO = 'b'; UPDATE FONCTIONS SET LIBELLE_FO = 'c'",
        "SELECT 1; garbage",
        "SELECT 1; SELECT 2",
        "UPDATE FONCTIONS SET LIBELLE_FO = 'b';;DELETE FROM FONCTIONS",
    };
    // Each text must throw an AppError mentioning a single statement before any of it runs.
    for (const char* sql : refused) {
        try {
            SqlQuery q(db.connection(), QString::fromUtf8(sql));
            q.exec();
            ADD_FAILURE() << "accepted: " << sql;
        } catch (const AppError& e) {
            EXPECT_TRUE(e.text().contains("une instruction")) << e.text().toStdString();
        }
    }
    // Nothing of a refused text ran.
    EXPECT_EQ(one("SELECT LIBELLE_FO FROM FONCTIONS").toString(), "a");
    // Blanks, a closing semicolon and comments after the one statement are fine.
    EXPECT_EQ(one("SELECT 7 ;  -- fin\n /* note */ ").toInt(), 7);
}

TEST_F(SqlDialect, ValOrdersCodesNumerically) {
    // Val('A7') is 0, so A7 sorts first, and the digits sort as numbers: 1, 2, 10.
    db.exec("INSERT INTO SALARIES (MATRICULE) VALUES ('2'), ('10'), ('1'), ('A7')");
    EXPECT_EQ(joined("SELECT MATRICULE FROM SALARIES ORDER BY Val(MATRICULE)"),
              "A7 1 2 10");
}

TEST_F(SqlDialect, NamedParameterUsedTwiceTakesOneValue) {
    // Parameter names match without case, so :Month and :month both take 3, giving 3 * 100 + 3 =
    // 303.
    EXPECT_EQ(one("SELECT :Month * 100 + :month", {{"MONTH", "3"}}).toInt(), 303);
    // Stored text values compare with computed numbers; text keys keep leading zeros.
    EXPECT_EQ(one("SELECT MONTH('2026-08-01') = :Month", {{"Month", "8"}}).toInt(), 1);
    db.exec("INSERT INTO SALARIES (MATRICULE) VALUES ('0012')");
    // A text key compares as text: '0012' matches only '0012', not '12'.
    EXPECT_EQ(one("SELECT COUNT(*) FROM SALARIES WHERE MATRICULE = :m", {{"m", "0012"}}).toInt(), 1);
    EXPECT_EQ(one("SELECT COUNT(*) FROM SALARIES WHERE MATRICULE = :m", {{"m", "12"}}).toInt(), 0);
}

TEST_F(SqlDialect, QuotesInBoundValuesAreData) {
    db.exec("INSERT INTO SALARIES (MATRICULE, NOM) VALUES ('1', 'O''Neil')");
    // The bound quote is matched as a character; LIKE also ignores case here, so o'n finds O'Neil.
    EXPECT_EQ(one("SELECT COUNT(*) FROM SALARIES WHERE NOM LIKE :s", {{"s", "%o'n%"}}).toInt(), 1);
}

TEST_F(SqlDialect, SingleColumnKeepsSinglePrecision) {
    db.exec("INSERT INTO NATURE_ABS (CODE_NA, SEUIL_PANIER) VALUES ('X', 0.1)");
    // The file stores what it is given, and the dataset layer rounds singles (see DatasetTest);
    // a server's REAL column holds the single itself.
    EXPECT_DOUBLE_EQ(one("SELECT SEUIL_PANIER FROM NATURE_ABS").toDouble(), db.connection().isServer() ? double(0.1f) : 0.1);
}

} // namespace
