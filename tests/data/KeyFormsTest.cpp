#include "data/KeyForms.h"
#include "data/SqlQuery.h"
#include "support/TestDatabase.h"
#include "support/TestEngines.h"
#include <gtest/gtest.h>

namespace {

// Matricules as absences may hold them: letter case, accents, full-width letters, a
// character the program's comparison ignores, punctuation, digits alone.
const QStringList kStored = {"M1", "m1", "É1", "é1", "e1", QString::fromUtf8("Ｍ1"), QString("M1") + QChar(0x0001),
                             "a-b", "ab", "A B", "1001", "O'Neil", QString::fromUtf8("Œuvre"), "oeuvre", "M1 "};

class KeyFormsTest : public ::testing::Test {
protected:
    KeyFormsTest() {
        int day = 1;
        for (const QString& m : kStored) write(m, day++);
    }
    void write(const QString& matricule, int day) {
        SqlQuery q(db.connection(), "INSERT INTO ABSSENCES (MATRICULE_SA, [DATE], CODE_NA, ABS) VALUES (?, ?, 'MAL', 1)");
        q.bind(1, matricule);
        q.bind(2, QDateTime(QDate(2026, 1, 1).addDays(day), QTime(0, 0)));
        q.exec();
    }
    qlonglong count(const KeyCondition& c) {
        SqlQuery q(db.connection(), "SELECT COUNT(*) FROM ABSSENCES WHERE " + c.sql);
        q.bindAll(c.params);
        return q.next() ? q.intValue(0) : -1;
    }
    // Each text finds through the forms what the program's comparison finds reading the whole table.
    void expectSameRows(const KeyForms& forms, const QStringList& texts) {
        for (const QString& text : texts) {
            const qlonglong plain = count(KeyForms::plainEquals("MATRICULE_SA", "M", text));
            EXPECT_EQ(count(forms.equals("M", text)), plain) << text.toStdString();
            EXPECT_EQ(count(KeyForms::equals(&forms, "MATRICULE_SA", "M", text)), plain) << text.toStdString();
        }
    }
    TestDatabase db;
};

TESTS_ON_BOTH_ENGINES(KeyFormsTest);

TEST_F(KeyFormsTest, TheFormsFindTheRowsTheProgramsComparisonFinds) {
    const KeyForms forms(db.connection(), "ABSSENCES", "MATRICULE_SA");
    QStringList texts = kStored;
    texts << "E1" << QString::fromUtf8("ｍ1") << "AB" << "a b" << "01001" << "Z9" << "" << "1" << QString::fromUtf8("OEUVRE");
    expectSameRows(forms, texts);
    // Some texts stand for several stored forms, and the comparison holds letter case aside.
    EXPECT_GT(count(forms.equals("M", "M1")), 1);
    EXPECT_EQ(count(forms.equals("M", "Z9")), 0);
}

TEST_F(KeyFormsTest, AFormWrittenSinceTheReadingIsFoundOnceToldOf) {
    KeyForms forms(db.connection(), "ABSSENCES", "MATRICULE_SA");
    const QStringList written = {QString::fromUtf8("ｍ1"), "é2", "É2", "AB"};
    int day = 40;
    for (const QString& m : written) {
        write(m, day++);
        forms.add(m);
    }
    forms.add("jamais écrit");   // told of a write that was undone: finds nothing more
    expectSameRows(forms, kStored + written + QStringList{"e2", "jamais écrit"});
}

TEST_F(KeyFormsTest, TheConditionNamesItsParametersAfterTheGivenName) {
    const KeyForms forms(db.connection(), "ABSSENCES", "MATRICULE_SA");
    const KeyCondition c = forms.equals("Matricule", "Z9");
    EXPECT_EQ(c.sql, "[MATRICULE_SA] IN (:Matricule0)");
    EXPECT_EQ(c.params, QVariantMap({{"Matricule0", "Z9"}}));
    const KeyCondition plain = KeyForms::plainEquals("MATRICULE_SA", "Matricule", "Z9");
    EXPECT_EQ(plain.sql, "[MATRICULE_SA] = :Matricule COLLATE FRENCH_NOCASE");
    EXPECT_EQ(plain.params, QVariantMap({{"Matricule", "Z9"}}));
}

// The point of the forms: the file's index on the employee and day serves the look-up,
// where the program's comparison reads every absence of the day.
TESTS_ON_THE_FILE_ONLY(KeyFormsTest.TheFilesIndexServesTheLookUp);
TEST_F(KeyFormsTest, TheFilesIndexServesTheLookUp) {
    const KeyForms forms(db.connection(), "ABSSENCES", "MATRICULE_SA");
    auto plan = [&](const KeyCondition& c) {
        SqlQuery q(db.connection(), "EXPLAIN QUERY PLAN SELECT COUNT(*) FROM ABSSENCES WHERE " + c.sql + " AND [DATE] = :D");
        q.bindAll(c.params);
        QStringList steps;
        while (q.next()) steps << q.textValue(3);
        return steps.join(" / ");
    };
    EXPECT_TRUE(plan(forms.equals("M", "M1")).contains("USING COVERING INDEX ABSSENCES_MATRICULE (MATRICULE_SA=? AND DATE=?)"))
        << plan(forms.equals("M", "M1")).toStdString();
    EXPECT_FALSE(plan(KeyForms::plainEquals("MATRICULE_SA", "M", "M1")).contains("MATRICULE_SA=?"));
}

} // namespace
