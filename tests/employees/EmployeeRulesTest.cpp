// The register's plain rules: validation order, the list filter and the children count.
#include "support/QStringPrinter.h"
#include "data/FilterExpression.h"
#include "employees/EmployeeFilter.h"
#include "employees/EmployeeRecord.h"
#include "employees/EmployeeValidation.h"
#include <gtest/gtest.h>

namespace {

using EmployeeValidation::Field;

// Builds an entry that passes every check. Its entry date equals the "today" that each test
// passes, 9 March 2026.
EmployeeValidation::Input complete() {
    EmployeeValidation::Input in;
    in.matricule = "7";
    in.nom = "NOM";
    in.prenom = "Prenom";
    in.sexeChosen = in.sitFamChosen = in.regimeChosen = in.centreDeFraisChosen = in.fonctionChosen =
        in.categorieChosen = in.typeContratChosen = true;
    in.dateEntree = QDate(2026, 3, 9);
    return in;
}

TEST(EmployeeValidation, ACompleteEntryPassesAndTodayIsNotTheFuture) {
    // An entry date equal to today is accepted. The next day, 10 March 2026, fails in the case
    // table.
    EXPECT_FALSE(EmployeeValidation::firstFailure(complete(), QDate(2026, 3, 9)).has_value());
}

TEST(EmployeeValidation, TheFirstFailingCheckWinsInTheTableOrder) {
    struct Case {
        std::function<void(EmployeeValidation::Input&)> spoil;
        Field field;
        QString message;
    };
    // The rows follow the checks' order. The entry date is checked between the sex and the family
    // situation.
    const Case cases[] = {
        {[](auto& in) { in.matricule = " \t"; }, Field::Matricule, "Le matricule est obligatoire!"},
        {[](auto& in) { in.nom = ""; }, Field::Nom, "Le nom est obligatoire!"},
        {[](auto& in) { in.prenom = "  "; }, Field::Prenom, "Le prénom est obligatoire!"},
        {[](auto& in) { in.sexeChosen = false; }, Field::Sexe, "Le sexe est obligatoire!"},
        {[](auto& in) { in.dateEntree = QDate(2026, 3, 10); }, Field::DateEntree, "La date d'entrée ne peut pas être dans le futur!"},
        {[](auto& in) { in.sitFamChosen = false; }, Field::SitFam, "La situation familiale est obligatoire!"},
        {[](auto& in) { in.regimeChosen = false; }, Field::Regime, "Le régime de travail est obligatoire!"},
        {[](auto& in) { in.centreDeFraisChosen = false; }, Field::CentreDeFrais, "Le centre de frais est obligatoire!"},
        {[](auto& in) { in.fonctionChosen = false; }, Field::Fonction, "La fonction est obligatoire!"},
        {[](auto& in) { in.categorieChosen = false; }, Field::Categorie, "La catégorie est obligatoire!"},
        {[](auto& in) { in.typeContratChosen = false; }, Field::TypeContrat, "Le type de contrat est obligatoire!"},
    };
    // Spoiling every check from the last one up, the reported failure walks back up the table.
    EmployeeValidation::Input in = complete();
    // Spoils pile up from the last row upward, so at each step the field just spoiled is the
    // earliest one failing. For example, with both the contract type and the category spoiled, the
    // category must be reported.
    for (auto it = std::rbegin(cases); it != std::rend(cases); ++it) {
        it->spoil(in);
        const auto failure = EmployeeValidation::firstFailure(in, QDate(2026, 3, 9));
        ASSERT_TRUE(failure.has_value()) << it->message.toStdString();
        EXPECT_EQ(failure->field, it->field);
        EXPECT_EQ(failure->message, it->message);
        // Alone, each check fails with its own message too.
        EmployeeValidation::Input alone = complete();
        it->spoil(alone);
        // With only this field spoiled, its check fails with its own message wherever it sits in
        // the order.
        EXPECT_EQ(EmployeeValidation::firstFailure(alone, QDate(2026, 3, 9))->message, it->message);
    }
}

TEST(EmployeeFilter, BuildsTheSearchAndStatusTests) {
    using S = EmployeeFilter::Status;
    const QString search = "MATRICULE LIKE '%ali%' OR NOM LIKE '%ali%' OR PRENOM LIKE '%ali%'";
    EXPECT_EQ(EmployeeFilter::build("", S::All), "");
    // A search of blanks only adds no search test. The Active status alone gives the test that the
    // departure date is null.
    EXPECT_EQ(EmployeeFilter::build("  ", S::Active), "(DATE_SORTIE IS NULL)");
    EXPECT_EQ(EmployeeFilter::build("", S::Inactive), "(DATE_SORTIE IS NOT NULL)");
    EXPECT_EQ(EmployeeFilter::build("ali", S::All), search);
    // When both parts are present, each is wrapped in parentheses and the parts are joined with
    // AND.
    EXPECT_EQ(EmployeeFilter::build("ali", S::Active), "(" + search + ") AND (DATE_SORTIE IS NULL)");
    EXPECT_EQ(EmployeeFilter::build("ali", S::Inactive), "(" + search + ") AND (DATE_SORTIE IS NOT NULL)");
    // The text goes in as typed, blanks included.
    EXPECT_EQ(EmployeeFilter::searchExpression(" a"), "MATRICULE LIKE '% a%' OR NOM LIKE '% a%' OR PRENOM LIKE '% a%'");
}

// A quote is doubled inside the LIKE patterns. The expression is then parsed back, with column
// names resolved to their index in `columns`.
TEST(EmployeeFilter, QuotesInTheSearchAreEscapedAndTheFilterReads) {
    const QString f = EmployeeFilter::build("O'Neil", EmployeeFilter::Status::Active);
    EXPECT_EQ(f, "(MATRICULE LIKE '%O''Neil%' OR NOM LIKE '%O''Neil%' OR PRENOM LIKE '%O''Neil%') AND (DATE_SORTIE IS NULL)");
    const QStringList columns{"MATRICULE", "NOM", "PRENOM", "DATE_SORTIE"};
    const FilterExpression e = FilterExpression::parse(f, [&](const QString& n) { return int(columns.indexOf(n)); });
    const QVariant row[] = {QString("2"), QString("O'NEIL"), QString("Sean"), QVariant()};
    // The row matches through NOM: "O'NEIL" matches the pattern built from "O'Neil". The null
    // QVariant satisfies DATE_SORTIE IS NULL.
    EXPECT_TRUE(e.matches([&](int c) -> const QVariant& { return row[c]; }));
}

TEST(EmployeeRecord, ChildrenCountIsEmptyOrAnInteger) {
    // A blank count, empty or only spaces, gives a null value. Surrounding spaces are trimmed
    // before the number is read, so " 12 " gives 12.
    EXPECT_TRUE(EmployeeRecord::childrenCountValue("").isNull());
    EXPECT_TRUE(EmployeeRecord::childrenCountValue("  ").isNull());
    EXPECT_EQ(EmployeeRecord::childrenCountValue("3").toLongLong(), 3);
    EXPECT_EQ(EmployeeRecord::childrenCountValue(" 12 ").toLongLong(), 12);
    // Text that is not a number, and a number too big for an integer, both give 0 rather than
    // null.
    EXPECT_EQ(EmployeeRecord::childrenCountValue("x").toLongLong(), 0);
    EXPECT_EQ(EmployeeRecord::childrenCountValue("99999999999").toLongLong(), 0);   // beyond an integer
}

} // namespace
