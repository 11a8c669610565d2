#include "AbsenceFixture.h"
#include "absences/AbsenceKeys.h"
#include "absences/AbsenceLookup.h"
#include "absences/AbsenceRules.h"
#include "absences/KnownAbsences.h"
#include "support/TestEngines.h"
#include <gtest/gtest.h>

namespace {

using Refusal = AbsenceRules::Refusal;

class AbsenceRulesTest : public ::testing::Test {
protected:
    AbsenceRulesTest() { AbsenceFixture::fill(db); }

    AbsenceRules::Verdict check(const QString& matricule, const QString& code, QDate date, const AbsenceKeys* keys = nullptr) {
        AbsenceRules::Absence a;
        a.matricule = matricule;
        a.code = code;
        a.date = date;
        return AbsenceRules(db.connection(), keys).check(a);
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

TESTS_ON_BOTH_ENGINES(AbsenceRulesTest);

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

// The keys read once for many checks (an import) give every verdict the tables give,
// for keys written in any letter case or accent, and for absences written since.
TEST_F(AbsenceRulesTest, TheKeysReadOnceGiveTheSameVerdicts) {
    Connection& c = db.connection();
    AbsenceFixture::insert(c, "INSERT INTO SALARIES (MATRICULE, NOM) VALUES (?, ?)", {QString::fromUtf8("É10"), "ÉLIE"});
    AbsenceFixture::insert(c, "INSERT INTO SALARIES (MATRICULE, NOM) VALUES (?, ?)", {QString::fromUtf8("Ü5"), "ÜLKER"});
    AbsenceFixture::addAbsence(c, QString::fromUtf8("é10"), "2025-05-02", "MAT", 1);
    AbsenceFixture::addAbsence(c, QString::fromUtf8("É10"), "2025-05-03", "cp", 1);
    struct Case {
        const char* matricule;
        const char* code;
        QDate date;
    };
    const QList<Case> cases = {
        {"1001", "MAL", QDate(2025, 3, 20)},  {"9999", "MAL", QDate(2025, 3, 20)}, {"1001", "XYZ", QDate(2025, 3, 20)},
        {"1002", "CP", QDate(2025, 3, 7)},    {"1001", "MAT", QDate(2025, 4, 10)}, {"1001", "mal", QDate(2025, 3, 20)},
        {"É10", "CP", QDate(2025, 5, 2)},     {"é10", "mat", QDate(2025, 6, 1)},   {"e10", "CP", QDate(2025, 6, 1)},
        {"É10", "Cp", QDate(2025, 5, 3)},     {"é10", "CP", QDate(2025, 5, 4)},    {"ü5", "MAT", QDate(2025, 5, 2)},
    };
    inTransaction(c, [&] {
        AbsenceKeys keys(c);
        auto expectSame = [&](const char* m, const char* code, QDate date) {
            const AbsenceRules::Verdict plain = check(QString::fromUtf8(m), QString::fromUtf8(code), date);
            const AbsenceRules::Verdict keyed = check(QString::fromUtf8(m), QString::fromUtf8(code), date, &keys);
            EXPECT_EQ(keyed.refusal, plain.refusal) << m << " " << code;
            EXPECT_EQ(keyed.message, plain.message) << m << " " << code;
            return plain.refusal;
        };
        QList<Refusal> seen;
        for (const Case& k : cases) seen << expectSame(k.matricule, k.code, k.date);
        // The table of cases meets every rule.
        for (Refusal r : {Refusal::None, Refusal::UnknownEmployee, Refusal::UnknownNature, Refusal::SameDay, Refusal::NatureHeldOnce})
            EXPECT_TRUE(seen.contains(r)) << int(r);

        // An employee with no absence when the keys were read, written since in another form.
        AbsenceFixture::addAbsence(c, QString::fromUtf8("ü5"), "2025-07-01", "MAT", 1);
        keys.absenceWritten(QString::fromUtf8("ü5"));
        EXPECT_EQ(expectSame("Ü5", "CP", QDate(2025, 7, 1)), Refusal::SameDay);
        EXPECT_EQ(expectSame("Ü5", "MAT", QDate(2025, 7, 2)), Refusal::NatureHeldOnce);
        // A nature created since.
        AbsenceFixture::insert(c, "INSERT INTO NATURE_ABS (CODE_NA, LIBELLE_NA, DUPLICATE) VALUES (?, ?, ?)", {"FOR", "Formation", 1});
        keys.natureWritten("FOR");
        EXPECT_EQ(expectSame("1001", "for", QDate(2025, 7, 3)), Refusal::None);
    });
}

// What an import holds in memory passes an absence exactly where the rules do, whatever form
// the keys are written in; it doubts (leaves to the rules) a day holding an absence at
// another hour than midnight, which the rules do not count as that day's.
TEST_F(AbsenceRulesTest, WhatIsKnownPassesOnlyWhatTheRulesPass) {
    Connection& c = db.connection();
    AbsenceFixture::insert(c, "INSERT INTO SALARIES (MATRICULE, NOM) VALUES (?, ?)", {QString::fromUtf8("É10"), "ÉLIE"});
    AbsenceFixture::addAbsence(c, QString::fromUtf8("é10"), "2025-05-03", "mat", 1);
    AbsenceFixture::insert(c, "INSERT INTO ABSSENCES (MATRICULE_SA, [DATE], CODE_NA, ABS) VALUES (?, ?, ?, ?)",
                           {"2001", "2025-06-09 08:30:00", "RET", 1});
    struct Case {
        const char* matricule;
        const char* code;
        QDate date;
        bool known;   // passed from memory
    };
    const QList<Case> cases = {
        {"1001", "MAL", QDate(2025, 3, 20), true},   {"1001", "mal", QDate(2025, 3, 21), true},
        {"9999", "MAL", QDate(2025, 3, 20), false},  {"1001", "XYZ", QDate(2025, 3, 20), false},
        {"1002", "CP", QDate(2025, 3, 7), false},    {"1001", "MAT", QDate(2025, 4, 10), false},
        {"1002", "MAT", QDate(2025, 4, 10), true},   {"É10", "CP", QDate(2025, 5, 3), false},
        {"é10", "Mat", QDate(2025, 6, 1), false},    {"e10", "CP", QDate(2025, 6, 1), false},
        {"É10", "CP", QDate(2025, 5, 4), true},      {"2001", "CP", QDate(2025, 6, 9), false},   // 08:30 that day
    };
    inTransaction(c, [&] {
        AbsenceKeys keys(c);
        KnownAbsences known(c, keys);
        for (const Case& k : cases) {
            const QString m = QString::fromUtf8(k.matricule), code = QString::fromUtf8(k.code);
            const bool rulesPass = check(m, code, k.date).passed();
            EXPECT_EQ(known.surelyPasses(m, code, k.date), k.known) << k.matricule << " " << k.code;
            if (k.known) {
                EXPECT_TRUE(rulesPass) << k.matricule << " " << k.code;
            } else if (k.date != QDate(2025, 6, 9)) {
                EXPECT_FALSE(rulesPass) << k.matricule << " " << k.code;
            }
        }
        EXPECT_TRUE(check("2001", "CP", QDate(2025, 6, 9)).passed());   // the rules see no absence at midnight

        // Told of what is written since: the day, and the nature held once.
        known.written("1002", "MAT", QDate(2025, 4, 10));
        EXPECT_FALSE(known.surelyPasses("1002", "CP", QDate(2025, 4, 10)));
        EXPECT_FALSE(known.surelyPasses("1002", "mat", QDate(2025, 4, 11)));
        EXPECT_TRUE(known.surelyPasses("1002", "CP", QDate(2025, 4, 11)));
        EXPECT_FALSE(known.surelyPasses("1001", "FOR", QDate(2025, 7, 3)));
        known.natureCreated("FOR");
        EXPECT_TRUE(known.surelyPasses("1001", "for", QDate(2025, 7, 3)));
    });
}

} // namespace
