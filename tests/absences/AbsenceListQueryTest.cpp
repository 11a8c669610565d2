#include "AbsenceFixture.h"
#include "absences/AbsenceListQuery.h"
#include "data/QueryDataset.h"
#include <gtest/gtest.h>

namespace {

class AbsenceListQueryTest : public ::testing::Test {
protected:
    AbsenceListQueryTest() : list(&db.connection(), "FDQueryAbsence") { AbsenceFixture::fill(db); }

    // "matricule date code" of each row, in list order.
    QStringList rows(const QString& search) {
        AbsenceListQuery::load(list, search);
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

TEST_P(AbsenceSearchTest, KeepsRowsWhoseMatriculeNamesOrNatureBeginWithTheText) {
    EXPECT_EQ(rows(QString::fromUtf8(GetParam().search)), GetParam().rows);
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
    [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

} // namespace
