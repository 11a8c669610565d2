/*
 * Checks how the monthly statement's three inputs are validated and read, and how its two datasets
 * open together. The first test feeds rejected inputs to firstFailure, matching the message and
 * the field it blames, and checks that read throws AppError for each of them. The second checks
 * that accepted inputs are read as the statement uses them. StatementOpening puts one absence on
 * 29 February 2024 and wires both QueryDatasets to their loaders. Its tests show that open moves
 * both datasets to a new month together, and that a failure in either one leaves both closed.
 */
#include "StatementFixture.h"
#include "data/AppError.h"
#include "data/QueryDataset.h"
#include "monthly/StatementDatasets.h"
#include "monthly/StatementParameters.h"
#include "support/QStringPrinter.h"
#include "support/TestEngines.h"
#include <gtest/gtest.h>

namespace {

using Field = StatementParameters::Field;

// Each case breaks one or more rules, and only the first one met is expected. For example, year
// "1999" with allowance "0" breaks both, but the year is reported because the year comes before
// the allowance.
TEST(StatementParameters, ChecksComeInTheOrderTheUserMeetsThem) {
    // Kept alive for the whole test: the cases below point into it.
    const QByteArray kTooLongANumber(400, '9');
    const QString range = QString::fromUtf8("Année invalide. Veuillez saisir une année entre 2000 et 2100");
    const QString notPositive = QString::fromUtf8("La valeur du panier transport doit être supérieure à 0");
    const struct Case {
        int month;
        const char* year;
        const char* allowance;
        Field field;
        QString message;
    } cases[] = {
        // The month first, whatever the boxes hold.
        {-1, "", "", Field::Month, QString::fromUtf8("Veuillez sélectionner un mois")},
        {12, "2026", "22", Field::Month, QString::fromUtf8("Veuillez sélectionner un mois")},
        {0, "  ", "", Field::Year, QString::fromUtf8("Veuillez saisir l'année")},
        {0, "2026", " ", Field::Allowance, QStringLiteral("Veuillez saisir la valeur du panier transport")},
        {0, "1999", "0", Field::Year, range},
        {0, "2101", "22", Field::Year, range},
        // Too many digits to be a number: out of the range too, never a conversion error.
        {0, "99999999999999999999", "22", Field::Year, range},
        {0, "2026", "0", Field::Allowance, notPositive},
        {0, "2026", "000", Field::Allowance, notPositive},
        {0, "2026", kTooLongANumber.constData(), Field::Allowance,
         QString::fromUtf8("La valeur du panier transport doit être un nombre")},
        // Bounded, so that every figure printed from it stays a plain number.
        {0, "2026", "10000", Field::Allowance, QString::fromUtf8("La valeur du panier transport ne peut pas dépasser 9999")},
        {0, "2026", "99999999999999999999999", Field::Allowance,
         QString::fromUtf8("La valeur du panier transport ne peut pas dépasser 9999")},
    };
    for (const Case& c : cases) {
        // Input is built as {month index, year text, allowance text}, the same order as the Case
        // fields.
        const auto failure = StatementParameters::firstFailure({c.month, QString::fromLatin1(c.year), QString::fromLatin1(c.allowance)});
        ASSERT_TRUE(failure.has_value()) << c.month << " " << c.year << " " << c.allowance;
        EXPECT_EQ(failure->message, c.message) << c.month << " " << c.year << " " << c.allowance;
        EXPECT_EQ(failure->field, c.field) << c.month << " " << c.year << " " << c.allowance;
        // read rejects every input that firstFailure rejects, so both must agree case by case.
        EXPECT_THROW(StatementParameters::read({c.month, QString::fromLatin1(c.year), QString::fromLatin1(c.allowance)}),
                     AppError);
    }
}

// The month index is 0-based (0 gives January, 11 gives December). Spaces around the year and
// leading zeros on either box are ignored, so " 02024 " reads as 2024 and "007" as 7. The bounds
// 2000, 2100 and 9999 are accepted, so they are inclusive.
TEST(StatementParameters, AcceptedValuesAreReadAsTheStatementTakesThem) {
    const struct Case {
        int index;
        const char* year;
        const char* allowance;
        int month;
        int readYear;
        double readAllowance;
    } cases[] = {
        {0, "2000", "22", 1, 2000, 22},
        {11, "2100", "1", 12, 2100, 1},
        {0, "2026", "9999", 1, 2026, 9999},
        {1, " 02024 ", "007", 2, 2024, 7},
    };
    for (const Case& c : cases) {
        const StatementParameters::Input in{c.index, QString::fromLatin1(c.year), QString::fromLatin1(c.allowance)};
        EXPECT_FALSE(StatementParameters::firstFailure(in).has_value()) << c.year;
        const StatementParameters p = StatementParameters::read(in);
        EXPECT_EQ(p.month, c.month);
        EXPECT_EQ(p.year, c.readYear);
        EXPECT_EQ(p.allowance, c.readAllowance);
    }
}

class StatementOpening : public ::testing::Test {
protected:
    // f is declared before statement and totals, so it is constructed first. Both datasets can
    // therefore take f.connection() in this initializer list.
    StatementOpening()
        : statement(&f.connection(), QStringLiteral("FDQuery_ETAT_MONSIEUL")),
          totals(&f.connection(), QStringLiteral("FDQueryQ_Global_Absences")) {
        f.nature("CP", "Jours");
        f.employee("1", "Durand");
        // 2024 is a leap year, so this absence lands in February's J29 cell as "CP (1)" and is
        // outside March entirely.
        f.absence("1", "2024-02-29 00:00:00", "CP", 1);
        StatementDatasets::declareParams(statement, totals);
        statement.setLoader(StatementDatasets::statementLoader());
        totals.setLoader(StatementDatasets::natureTotalsLoader());
    }
    StatementFixture f;
    QueryDataset statement;
    QueryDataset totals;
};

TESTS_ON_BOTH_ENGINES(StatementOpening);

TEST_F(StatementOpening, BothDatasetsTakeTheMonthStatementFirst) {
    // Arguments are month 2, year 2024 and allowance 20. The CP nature does not reduce the
    // allowance, so PANIER_RESTANT stays at 20. The one nature with absences gives one totals row.
    StatementDatasets::open(statement, totals, 2, 2024, 20);
    ASSERT_TRUE(statement.active());
    ASSERT_TRUE(totals.active());
    EXPECT_EQ(statement.fieldByName("J29").asString(), "CP (1)");
    EXPECT_EQ(statement.fieldByName("PANIER_RESTANT").asFloat(), 20.0);
    EXPECT_EQ(totals.recordCount(), 1);
    // Opened again for another month: both follow.
    StatementDatasets::open(statement, totals, 3, 2024, 22);
    // In March 2024 no absence exists, so J29 is null and the totals have no rows.
    EXPECT_TRUE(statement.fieldByName("J29").isNull());
    EXPECT_EQ(totals.recordCount(), 0);
}

TEST_F(StatementOpening, AFailureLeavesNothingHalfOpen) {
    StatementDatasets::open(statement, totals, 2, 2024, 20);
    // The totals fail after the statement opened for the new month.
    totals.setLoader([](Connection&, const QVariantMap&) -> ResultSet { throw AppError(QStringLiteral("table absente")); });
    EXPECT_THROW(StatementDatasets::open(statement, totals, 3, 2024, 22), AppError);
    EXPECT_FALSE(statement.active());
    EXPECT_FALSE(totals.active());

    // The statement itself failing.
    totals.setLoader(StatementDatasets::natureTotalsLoader());
    // Dropping the absences table makes the statement's own loader fail, with the totals loader
    // restored to the real one.
    f.connection().exec(QStringLiteral("DROP TABLE ABSSENCES"));
    EXPECT_THROW(StatementDatasets::open(statement, totals, 2, 2024, 20), AppError);
    EXPECT_FALSE(statement.active());
    EXPECT_FALSE(totals.active());
}

} // namespace
