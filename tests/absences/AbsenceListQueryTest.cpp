#include "AbsenceFixture.h"
#include "absences/AbsenceListQuery.h"
#include "data/QueryDataset.h"
#include "support/TestEngines.h"
#include <gtest/gtest.h>

namespace {

class AbsenceListQueryTest : public ::testing::Test {
protected:
    AbsenceListQueryTest() : list(&db.connection(), "FDQueryAbsence") { AbsenceFixture::fill(db); }

    // "matricule date code" of each row, in list order.
    QStringList rows(const QString& search) {
        AbsenceListQuery::load(list, search);
        return listed();
    }
    // The same, read the given way whatever the numbers say.
    QStringList rows(const QString& search, AbsenceListQuery::Reading reading) {
        list.close();
        // An engine whose planner chooses has one reading of its own.
        list.setSql(db.connection().has(Capability::PlanAsWritten) ? AbsenceListQuery::sql(search.trimmed(), reading)
                                                                   : AbsenceListQuery::plannedSql(search.trimmed()));
        list.setParam("Search", search.trimmed());
        list.open();
        return listed();
    }
    QStringList listed() {
        QStringList out;
        for (list.first(); !list.eof(); list.next())
            out << list.fieldByName("MATRICULE").asString() + ' '
                       + list.fieldByName("DATE").asDateTime().date().toString(Qt::ISODate) + ' '
                       + list.fieldByName("CODE_NA").asString();
        return out;
    }

    TestDatabase db;
    QueryDataset list;
};

TESTS_ON_BOTH_ENGINES(AbsenceListQueryTest);

TEST_F(AbsenceListQueryTest, ListsEveryAbsenceNewestFirstWithItsEmployeeAndNature) {
    EXPECT_EQ(rows(""), (QStringList{"1001 2025-03-12 CP", "1002 2025-03-07 MAL", "1001 2025-03-03 MAT", "2001 2025-02-20 RET"}));
    list.first();
    EXPECT_EQ(list.fieldByName("NOM").asString(), "DUPONT");
    EXPECT_EQ(list.fieldByName("PRENOM").asString(), "Jean");
    EXPECT_EQ(list.fieldByName("LIBELLE_NA").asString(), "Congé payé");
    EXPECT_DOUBLE_EQ(list.fieldByName("ABS").asFloat(), 1.0);
}

TEST_F(AbsenceListQueryTest, AbsencesOfAMissingEmployeeOrNatureAreNotListed) {
    AbsenceFixture::addAbsence(db.connection(), "9999", "2025-03-20", "MAL", 1);
    AbsenceFixture::addAbsence(db.connection(), "1001", "2025-03-21", "XYZ", 1);
    EXPECT_EQ(rows("").size(), 4);
}

struct SearchCase {
    const char* name;
    const char* search;
    QStringList rows;
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.rows.size() << " row(s)"; }

class AbsenceSearchTest : public AbsenceListQueryTest, public ::testing::WithParamInterface<SearchCase> {};

TESTS_ON_BOTH_ENGINES(AbsenceSearchTest);

TEST_P(AbsenceSearchTest, KeepsRowsWhoseMatriculeNamesOrNatureBeginWithTheText) {
    const QString search = QString::fromUtf8(GetParam().search);
    EXPECT_EQ(rows(search), GetParam().rows);
    EXPECT_EQ(rows(search, AbsenceListQuery::Reading::DateOrder), GetParam().rows);
    EXPECT_EQ(rows(search, AbsenceListQuery::Reading::WholeScan), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(Cases, AbsenceSearchTest, ::testing::Values(
    SearchCase{"MatriculeStart", "100", {"1001 2025-03-12 CP", "1002 2025-03-07 MAL", "1001 2025-03-03 MAT"}},
    SearchCase{"DigitsStayText", "10", {"1001 2025-03-12 CP", "1002 2025-03-07 MAL", "1001 2025-03-03 MAT"}},
    SearchCase{"WholeMatricule", "1002", {"1002 2025-03-07 MAL"}},
    SearchCase{"NotTheMiddle", "002", {}},
    SearchCase{"SurnameAnyCase", "dup", {"1001 2025-03-12 CP", "1001 2025-03-03 MAT"}},
    SearchCase{"QuoteTrimmed", "  O'N ", {"1002 2025-03-07 MAL"}},
    SearchCase{"FirstNameWithQuote", "l'", {"2001 2025-02-20 RET"}},
    SearchCase{"NatureLabel", "Congé", {"1001 2025-03-12 CP", "1001 2025-03-03 MAT"}},
    SearchCase{"NatureLabelAnyCase", "ret", {"2001 2025-02-20 RET"}},
    SearchCase{"PercentIsLiteral", "%", {}},
    SearchCase{"UnderscoreIsLiteral", "_", {}},
    SearchCase{"BracketIsLiteral", "[", {}}),
    [](const ::testing::TestParamInfo<SearchCase>& c) { return std::string(c.param.name); });

// Matricules that the program takes as equal (letter case aside, accented letters
// included) but SQLite's own key does not: an absence of "É7" is listed with each of the
// two employees, and a search keeps the row of the employee it names, whichever way
// the rows are read.
TEST_F(AbsenceListQueryTest, TwinMatriculesKeepTheRowOfTheEmployeeSearchedFor) {
    const QString employee = "INSERT INTO SALARIES (MATRICULE, NOM, PRENOM) VALUES (?, ?, ?)";
    AbsenceFixture::insert(db.connection(), employee, {"É7", "ALPHA", "Anne"});
    if (db.connection().isServer()) {
        // The server's key ignores letter case as the program does: there are no twins.
        EXPECT_THROW(AbsenceFixture::insert(db.connection(), employee, {"é7", "BETA", "Bruno"}), AppError);
        return;
    }
    AbsenceFixture::insert(db.connection(), employee, {"é7", "BETA", "Bruno"});
    AbsenceFixture::addAbsence(db.connection(), "É7", "2025-04-01", "MAL", 1);
    for (auto reading : {AbsenceListQuery::Reading::DateOrder, AbsenceListQuery::Reading::WholeScan}) {
        EXPECT_EQ(rows("bet", reading), QStringList{"é7 2025-04-01 MAL"});
        EXPECT_EQ(rows("Alp", reading), QStringList{"É7 2025-04-01 MAL"});
        EXPECT_EQ(rows("É7", reading).size(), 2);
        EXPECT_EQ(rows("mal", reading).size(), 3);   // 1002's absence and both rows of É7
    }
}

struct ReadingCase {
    qint64 matched, employees, absences;
    bool nature;
    AbsenceListQuery::Reading expected;
};

TEST(AbsenceListReading, FewMatchesAreReadInOnePassAndManyInDateOrder) {
    using R = AbsenceListQuery::Reading;
    const ReadingCase cases[] = {
        {1, 10000, 1000000, false, R::WholeScan},      // one employee in a million absences
        {0, 10000, 1000000, false, R::WholeScan},      // nothing to find: one pass says so
        {10, 10000, 1000000, false, R::DateOrder},     // a screenful within a quarter of the history
        {1, 10000, 100000, false, R::WholeScan},
        {100, 10000, 100000, false, R::DateOrder},
        {1, 100, 5000, false, R::WholeScan},           // fewer matches than a screenful: all is read anyway
        {20, 100, 5000, false, R::DateOrder},
        {0, 10000, 1000000, true, R::DateOrder},       // a nature's absences are everywhere
        {0, 0, 0, false, R::DateOrder},
    };
    for (const ReadingCase& c : cases)
        EXPECT_EQ(AbsenceListQuery::readingFor(c.matched, c.employees, c.absences, c.nature), c.expected)
            << c.matched << " of " << c.employees << " employees, " << c.absences << " absences";
}

} // namespace
