#include "AbsenceFixture.h"
#include "absences/AbsenceLookup.h"
#include "absences/AbsenceRules.h"
#include <gtest/gtest.h>

namespace {

using Refusal = AbsenceRules::Refusal;

class AbsenceRulesTest : public ::testing::Test {
protected:
    AbsenceRulesTest() { AbsenceFixture::fill(db); }

    AbsenceRules::Verdict check(const QString& matricule, const QString& code, QDate date) {
        AbsenceRules::Absence a;
        a.matricule = matricule;
        a.code = code;
        a.date = date;
        return AbsenceRules(db.connection()).check(a);
    }
    AbsenceRules::Verdict modify(const QString& oldMatricule, QDate oldDate, const QString& code, QDate date) {
        AbsenceRules::Absence a;
        a.matricule = oldMatricule;
        a.code = code;
        a.date = date;
        a.modifying = true;
        a.oldMatricule = oldMatricule;
        a.oldDate = QDateTime(oldDate, QTime(0, 0));
        return AbsenceRules(db.connection()).check(a);
    }

    TestDatabase db;
};

TEST_F(AbsenceRulesTest, ANewAbsenceOnAFreeDayPasses) {
    const AbsenceRules::Verdict v = check("1001", "MAL", QDate(2025, 3, 20));
    EXPECT_TRUE(v.passed());
    EXPECT_TRUE(v.message.isEmpty());
}

TEST_F(AbsenceRulesTest, TheEmployeeAndTheNatureMustExist) {
    const AbsenceRules::Verdict noEmployee = check("9999", "MAL", QDate(2025, 3, 20));
    EXPECT_EQ(noEmployee.refusal, Refusal::UnknownEmployee);
    EXPECT_EQ(noEmployee.message, "Matricule non trouvé ! Veuillez vérifier.");
    const AbsenceRules::Verdict noNature = check("1001", "XYZ", QDate(2025, 3, 20));
    EXPECT_EQ(noNature.refusal, Refusal::UnknownNature);
    EXPECT_EQ(noNature.message, "❌ Code Nature Absence non trouvé");
    // Keys compare ignoring letter case, as in the rest of the database.
    EXPECT_TRUE(check("1001", "mal", QDate(2025, 3, 20)).passed());
}

TEST_F(AbsenceRulesTest, OneAbsencePerEmployeeAndDayWhateverTheNature) {
    const AbsenceRules::Verdict v = check("1002", "CP", QDate(2025, 3, 7));
    EXPECT_EQ(v.refusal, Refusal::SameDay);
    EXPECT_EQ(v.message, "❌ Erreur: Ce salarié a déjà une absence enregistrée à cette date !\n"
                         "📅 Date: 07/03/2025\n"
                         "👤 Matricule: 1002\n"
                         "📋 Code absence existant: MAL\n"
                         "\n"
                         "⚠️ Un salarié ne peut avoir qu'une seule absence par jour.");
    // Another employee may be absent that day.
    EXPECT_TRUE(check("1001", "MAL", QDate(2025, 3, 7)).passed());
}

TEST_F(AbsenceRulesTest, AnAbsenceUnderModificationDoesNotCountAgainstItself) {
    EXPECT_TRUE(modify("1002", QDate(2025, 3, 7), "CP", QDate(2025, 3, 7)).passed());
    // Moved onto a day the employee already holds, it is refused.
    const AbsenceRules::Verdict v = modify("1001", QDate(2025, 3, 12), "CP", QDate(2025, 3, 3));
    EXPECT_EQ(v.refusal, Refusal::SameDay);
    EXPECT_TRUE(v.message.contains("📋 Code absence existant: MAT"));
}

TEST_F(AbsenceRulesTest, ANatureWithoutDuplicationIsHeldOncePerEmployee) {
    const AbsenceRules::Verdict v = check("1001", "MAT", QDate(2025, 4, 10));
    EXPECT_EQ(v.refusal, Refusal::NatureHeldOnce);
    EXPECT_EQ(v.message, "❌ Erreur: Ce type d'absence (\"MAT\") ne permet pas la duplication.\n"
                         "Le salarié a déjà une absence de ce type.");
    EXPECT_TRUE(check("1002", "MAT", QDate(2025, 4, 10)).passed());   // another employee
    // A modification into the nature is held as an addition is; the absence that holds it
    // may still change day.
    EXPECT_EQ(modify("1001", QDate(2025, 3, 12), "MAT", QDate(2025, 3, 12)).message, v.message);
    EXPECT_TRUE(modify("1001", QDate(2025, 3, 3), "MAT", QDate(2025, 3, 4)).passed());
    // A nature that allows duplication, one per day.
    EXPECT_TRUE(check("1001", "CP", QDate(2025, 3, 13)).passed());
}

TEST_F(AbsenceRulesTest, QuotesInTheValuesAreJustCharacters) {
    const AbsenceRules::Verdict v = check("10'01", "M'AL", QDate(2025, 3, 20));
    EXPECT_EQ(v.refusal, Refusal::UnknownEmployee);
}

TEST_F(AbsenceRulesTest, LookupsGiveTheEmployeeAndTheNature) {
    const AbsenceLookup lookup(db.connection());
    const auto e = lookup.employee("1002");
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->nom, "O'NEIL");
    EXPECT_EQ(e->prenom, "Liam");
    EXPECT_EQ(e->dateNaissance, "23/11/1990");
    EXPECT_EQ(e->regime, "Equipe");
    EXPECT_FALSE(lookup.employee("100").has_value());   // exact match only
    const auto n = lookup.nature("MAT");
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(n->libelle, "Congé de maternité");
    EXPECT_FALSE(n->duplicate);
    EXPECT_TRUE(lookup.nature("MAL")->duplicate);
}

} // namespace
