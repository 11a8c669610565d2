/*
 * Tests the rules of ExportFigures::compute, read through ExportDatasets::rows, with the Export
 * helper finding values by matricule and column heading. The Figures fixture creates five natures.
 * AA and MAL reduce the allowance from thresholds of 0.5 and 1. RET shares MAL's rubric but keeps
 * the allowance. CP and MIS have an empty and a null rubric. Each test adds employees and
 * absences, then exports chosen months of 2026 with an allowance of 22 unless it passes another.
 */
#include "ExportFixture.h"
#include "export/ExportDatasets.h"
#include "export/ExportFigures.h"
#include "export/ExportRubrics.h"
#include "support/TestEngines.h"
#include <gtest/gtest.h>

namespace {

// The export's rows, by matricule and column heading.
struct Export {
    QList<FieldDef> fields;
    std::vector<Row> rows;

    // This is a linear search on the first column with exact text comparison, returning null when
    // no row matches.
    const Row* row(const QString& matricule) const {
        for (const Row& r : rows)
            if (r[0].toString() == matricule) return &r;
        return nullptr;
    }
    // The heading is matched ignoring case. A missing row or heading records a failure and returns
    // a null QVariant, so the test goes on.
    QVariant value(const QString& matricule, const QString& column) const {
        const Row* r = row(matricule);
        for (int i = 0; r && i < fields.size(); ++i)
            if (fields[i].name.compare(column, Qt::CaseInsensitive) == 0) return (*r)[size_t(i)];
        ADD_FAILURE() << "no value " << matricule.toStdString() << " / " << column.toStdString();
        return {};
    }
    QStringList matricules() const {
        QStringList m;
        for (const Row& r : rows) m << r[0].toString();
        return m;
    }
};

Export exportOf(ExportFixture& f, QList<int> months, double allowance = 22, int year = 2026) {
    const QStringList rubrics = ExportRubrics::load(f.connection());
    // The rubrics are loaded from the same connection before computing, so the columns follow what
    // the database holds.
    ResultSet r = ExportDatasets::rows(ExportFigures::compute(f.connection(), year, ExportMonths(months), allowance, rubrics));
    return {r.fields, std::move(r.rows)};
}

class Figures : public ::testing::Test {
protected:
    void SetUp() override {
        f.nature("AA", "AA(N050)", "Jours", true, 0.5);
        f.nature("MAL", "Maladie(N060)", "Jours", true, 1.0);
        f.nature("RET", "Maladie(N060)", "Heures");
        f.nature("CP", "");
        f.nature("MIS", QVariant());
    }
    ExportFixture f;
};

TESTS_ON_BOTH_ENGINES(Figures);

// MAL and RET share Maladie(N060), giving two rubric columns. CP and MIS add none.
TEST_F(Figures, ColumnsAreTheFourTextsTheRubricsInOrderAndTheTwoAllowances) {
    f.employee("1", "Durand");
    const Export e = exportOf(f, {1});
    QStringList names;
    for (const FieldDef& d : e.fields) names << d.name;
    EXPECT_EQ(names, (QStringList{"MATRICULE", "NOM", "PRENOM", "CENTRE_DE_FRAIS", "AA(N050)", "Maladie(N060)",
                                  "Panier(N510)", "TransportJour(N518)"}));
}

// Employee 2 has an absence only in February, yet still gets 0.0 rather than null in the rubrics.
TEST_F(Figures, AnEmployeeWithoutAbsenceHasZerosAndTheWholeAllowance) {
    f.employee("1", "Durand", "100");
    f.employee("2", "Martin");
    f.absence("2", "2026-02-03 00:00:00", "MAL", 1);   // another month
    const Export e = exportOf(f, {1});
    for (const char* m : {"1", "2"}) {
        SCOPED_TRACE(m);
        const Row* r = e.row(m);
        ASSERT_TRUE(r);
        EXPECT_EQ((*r)[4], QVariant(0.0));
        EXPECT_EQ((*r)[5], QVariant(0.0));
        EXPECT_EQ((*r)[6], QVariant(22.0));
        EXPECT_EQ((*r)[7], QVariant(22.0));
    }
    EXPECT_EQ(e.value("1", "CENTRE_DE_FRAIS"), QVariant("100"));
    EXPECT_TRUE(e.value("2", "CENTRE_DE_FRAIS").isNull());
}

// Only a cost centre equal to STC in any letter case is excluded, so STC2, empty and null centres
// stay. A blocked employee is excluded whatever the centre.
TEST_F(Figures, BlockedEmployeesAndCostCentreStcInAnyCaseAreLeftOut) {
    const struct { const char* matricule; QVariant centre; bool blocked; bool exported; } staff[] = {
        {"1", "STC", false, false}, {"2", "stc", false, false}, {"3", "Stc", false, false},
        {"4", "100", true, false},  {"5", QVariant(), true, false}, {"6", "100", false, true},
        {"7", QVariant(), false, true}, {"8", "", false, true}, {"9", "STC2", false, true},
    };
    for (const auto& s : staff) {
        f.employee(s.matricule, "Nom", s.centre, s.blocked);
        f.absence(s.matricule, "2026-01-05 00:00:00", "MAL", 1);
    }
    const Export e = exportOf(f, {1});
    for (const auto& s : staff) EXPECT_EQ(e.row(s.matricule) != nullptr, s.exported) << s.matricule;
}

// Employee 1's January absences carry only an unknown or null code, so the employee is dropped.
// Employee 3, with no January absence at all, still comes in with zeros.
TEST_F(Figures, AbsencesUnderCodesWithoutNatureKeepTheEmployeeOut) {
    f.employee("1", "Sans nature");
    f.absence("1", "2026-01-05 00:00:00", "XX", 1);
    f.absence("1", "2026-01-06 00:00:00", QVariant(), 1);
    f.employee("2", "Mixte");
    f.absence("2", "2026-01-05 00:00:00", "XX", 1);
    f.absence("2", "2026-01-06 00:00:00", "CP", 1);   // a nature without rubric is enough
    f.employee("3", "Hors période");
    f.absence("3", "2026-02-05 00:00:00", "XX", 1);
    const Export e = exportOf(f, {1});
    EXPECT_EQ(e.matricules(), (QStringList{"2", "3"}));
    EXPECT_EQ(e.value("2", "AA(N050)"), QVariant(0.0));
    EXPECT_EQ(e.value("2", "Panier(N510)"), QVariant(22.0));
}

// Employee 1: MAL 1 and 1 each reach the threshold of 1, and AA 0.5 reaches 0.5, so 22 - 2.5 =
// 19.5. Employee 2: MAL 0.5 falls below the threshold, RET keeps the allowance, and a null amount
// deducts nothing, so 22 stays.
TEST_F(Figures, DeductibleAbsencesSubtractTheirAmountsOnceTheyReachTheThreshold) {
    f.employee("1", "Durand");
    f.absence("1", "2026-01-05 00:00:00", "MAL", 1);
    f.absence("1", "2026-01-06 00:00:00", "MAL", 1);
    f.absence("1", "2026-01-07 00:00:00", "AA", 0.5);
    f.employee("2", "Martin");
    f.absence("2", "2026-01-05 00:00:00", "MAL", 0.5);    // below the threshold of 1
    f.absence("2", "2026-01-06 00:00:00", "RET", 3);      // a nature that keeps the allowance
    f.absence("2", "2026-01-07 00:00:00", "MAL", QVariant());
    const Export e = exportOf(f, {1});
    EXPECT_EQ(e.value("1", "Panier(N510)"), QVariant(19.5));
    EXPECT_EQ(e.value("1", "TransportJour(N518)"), QVariant(19.5));
    EXPECT_EQ(e.value("1", "Maladie(N060)"), QVariant(2.0));
    EXPECT_EQ(e.value("1", "AA(N050)"), QVariant(0.5));
    EXPECT_EQ(e.value("2", "Panier(N510)"), QVariant(22.0));
    EXPECT_EQ(e.value("2", "TransportJour(N518)"), QVariant(22.0));
}

// January and February deduct 1 + 2 = 3 from a single 22, giving 19. The 2025 absence is outside
// the year. With an allowance of 2, the result is 2 - 3 = -1.
TEST_F(Figures, TheAllowanceIsGrantedOnceForAllTheMonths) {
    f.employee("1", "Durand");
    f.employee("2", "Martin");
    f.absence("2", "2026-01-05 00:00:00", "MAL", 1);
    f.absence("2", "2026-02-05 00:00:00", "MAL", 2);
    f.absence("2", "2025-02-05 00:00:00", "MAL", 4);   // another year
    const Export e = exportOf(f, {1, 2});
    EXPECT_EQ(e.value("1", "Panier(N510)"), QVariant(22.0));
    EXPECT_EQ(e.value("2", "Panier(N510)"), QVariant(19.0));
    EXPECT_EQ(e.value("2", "Maladie(N060)"), QVariant(3.0));
    // With more deductions than allowance the remainder goes below zero.
    EXPECT_EQ(exportOf(f, {1, 2}, 2).value("2", "TransportJour(N518)"), QVariant(-1.0));
}

// The mat nature names the same rubric in lower case. ab1 and mal match AB1 and MAL, and the 09:30
// time still counts. The sum is 2 + 3 + 1.5 = 6.5, and CP's 5 has no rubric. Only MAL's 2 reduces
// the allowance, since RET and MAT keep it: 22 - 2 = 20.
TEST_F(Figures, RubricSumsAddDaysAndHoursAsTheyAreAndMatchIgnoringCase) {
    f.nature("mat", "maladie(n060)");
    f.employee("AB1", "Durand");
    f.absence("ab1", "2026-01-05 00:00:00", "mal", 2);   // matricule and code in other letter cases
    f.absence("AB1", "2026-01-06 09:30:00", "RET", 3);
    f.absence("AB1", "2026-01-07 00:00:00", "MAT", 1.5);
    f.absence("AB1", "2026-01-08 00:00:00", "CP", 5);
    const Export e = exportOf(f, {1});
    EXPECT_EQ(e.value("AB1", "Maladie(N060)"), QVariant(6.5));
    EXPECT_EQ(e.value("AB1", "AA(N050)"), QVariant(0.0));
    EXPECT_EQ(e.value("AB1", "Panier(N510)"), QVariant(20.0));
}

// Four texts, four rubric columns (AA, Maladie, PE, PC) and two allowances make ten fields.
TEST_F(Figures, ARubricWithQuotesBracketsAndPerCentSignsIsExportedUnchanged) {
    f.nature("PE", "Prime d'été [N070]");
    f.nature("PC", "100% \"brut\"] -- ; (N099)");
    f.employee("1", "Durand");
    f.absence("1", "2026-03-02 00:00:00", "PE", 2);
    f.absence("1", "2026-03-03 00:00:00", "PE", 1);
    f.absence("1", "2026-03-04 00:00:00", "PC", 4);
    const Export e = exportOf(f, {3});
    EXPECT_EQ(e.value("1", "Prime d'été [N070]"), QVariant(3.0));
    EXPECT_EQ(e.value("1", "100% \"brut\"] -- ; (N099)"), QVariant(4.0));
    EXPECT_EQ(e.fields.size(), 10);
}

// A SUM over nulls alone is null. Every absence adds 0 to the rubrics not its own, so employee 1's
// AA is 0.0 and employee 2's CP turns the MAL sum into 0.
TEST_F(Figures, ASumOverAbsencesWithoutAmountIsNull) {
    f.employee("1", "Durand");
    f.absence("1", "2026-01-05 00:00:00", "MAL", QVariant());
    f.employee("2", "Martin");
    f.absence("2", "2026-01-05 00:00:00", "MAL", QVariant());
    f.absence("2", "2026-01-06 00:00:00", "CP", 1);   // adds a 0 to every rubric
    const Export e = exportOf(f, {1});
    EXPECT_TRUE(e.value("1", "Maladie(N060)").isNull());
    EXPECT_EQ(e.value("1", "AA(N050)"), QVariant(0.0));
    EXPECT_EQ(e.value("2", "Maladie(N060)"), QVariant(0.0));
}

// Matricules that are not numbers come first, a1 before B1. The numbers follow by value, so 007
// sits between 2 and 8.
TEST_F(Figures, RowsFollowTheMatriculeAsANumberThenAsText) {
    for (const char* m : {"10", "2", "007", "B1", "1", "a1", "8"}) f.employee(m, "Nom");
    EXPECT_EQ(exportOf(f, {1}).matricules(), (QStringList{"a1", "B1", "1", "2", "007", "8", "10"}));
}

} // namespace
