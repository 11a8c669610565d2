// The register's plain rules: validation order, the list filter, look-up entries
// and the children count.
#include "support/QStringPrinter.h"
#include "data/FilterExpression.h"
#include "employees/EmployeeFilter.h"
#include "employees/EmployeeRecord.h"
#include "employees/EmployeeValidation.h"
#include "employees/LookupEntries.h"
#include <gtest/gtest.h>

namespace {

using EmployeeValidation::Field;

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
    EXPECT_FALSE(EmployeeValidation::firstFailure(complete(), QDate(2026, 3, 9)).has_value());
}

TEST(EmployeeValidation, TheFirstFailingCheckWinsInTheTableOrder) {
    struct Case {
        std::function<void(EmployeeValidation::Input&)> spoil;
        Field field;
        QString message;
    };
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
    for (auto it = std::rbegin(cases); it != std::rend(cases); ++it) {
        it->spoil(in);
        const auto failure = EmployeeValidation::firstFailure(in, QDate(2026, 3, 9));
        ASSERT_TRUE(failure.has_value()) << it->message.toStdString();
        EXPECT_EQ(failure->field, it->field);
        EXPECT_EQ(failure->message, it->message);
        // Alone, each check fails with its own message too.
        EmployeeValidation::Input alone = complete();
        it->spoil(alone);
        EXPECT_EQ(EmployeeValidation::firstFailure(alone, QDate(2026, 3, 9))->message, it->message);
    }
}

TEST(EmployeeFilter, BuildsTheSearchAndStatusTests) {
    using S = EmployeeFilter::Status;
    const QString search = "MATRICULE LIKE '%ali%' OR NOM LIKE '%ali%' OR PRENOM LIKE '%ali%'";
    EXPECT_EQ(EmployeeFilter::build("", S::All), "");
    EXPECT_EQ(EmployeeFilter::build("  ", S::Active), "(DATE_SORTIE IS NULL)");
    EXPECT_EQ(EmployeeFilter::build("", S::Inactive), "(DATE_SORTIE IS NOT NULL)");
    EXPECT_EQ(EmployeeFilter::build("ali", S::All), search);
    EXPECT_EQ(EmployeeFilter::build("ali", S::Active), "(" + search + ") AND (DATE_SORTIE IS NULL)");
    EXPECT_EQ(EmployeeFilter::build("ali", S::Inactive), "(" + search + ") AND (DATE_SORTIE IS NOT NULL)");
    // The text goes in as typed, blanks included.
    EXPECT_EQ(EmployeeFilter::searchExpression(" a"), "MATRICULE LIKE '% a%' OR NOM LIKE '% a%' OR PRENOM LIKE '% a%'");
}

TEST(EmployeeFilter, QuotesInTheSearchAreEscapedAndTheFilterReads) {
    const QString f = EmployeeFilter::build("O'Neil", EmployeeFilter::Status::Active);
    EXPECT_EQ(f, "(MATRICULE LIKE '%O''Neil%' OR NOM LIKE '%O''Neil%' OR PRENOM LIKE '%O''Neil%') AND (DATE_SORTIE IS NULL)");
    const QStringList columns{"MATRICULE", "NOM", "PRENOM", "DATE_SORTIE"};
    const FilterExpression e = FilterExpression::parse(f, [&](const QString& n) { return int(columns.indexOf(n)); });
    const QVariant row[] = {QString("2"), QString("O'NEIL"), QString("Sean"), QVariant()};
    EXPECT_TRUE(e.matches([&](int c) -> const QVariant& { return row[c]; }));
}

TEST(LookupEntries, EntriesAndTheirCodes) {
    EXPECT_EQ(LookupEntries::entry("100", "Administration"), "100 - Administration");
    EXPECT_EQ(LookupEntries::codeOf("100 - Administration"), "100");
    EXPECT_EQ(LookupEntries::codeOf("A - B - Libellé"), "A");   // cut at the first separator
    EXPECT_EQ(LookupEntries::codeOf("SANS"), "SANS");
    EXPECT_EQ(LookupEntries::codeOf(" - vide"), "");
    EXPECT_EQ(LookupEntries::codeOf("A-B - x"), "A-B");
}

TEST(LookupEntries, ACodeSurvivesItsEntryUnlessTheSeparatorWouldCutIt) {
    struct Case {
        QString code;
        bool survives;
    };
    const Case cases[] = {{"4", true},      {"A-B", true},      {"A -B", true},  {"- 4", true}, {"4 ", true},
                          {"4 - X", false}, {"4 -", false},     {" - ", false},  {"A - B - C", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(LookupEntries::codeSurvivesEntry(c.code), c.survives) << qPrintable(c.code);
        // The rule is exactly the one the register's save applies.
        EXPECT_EQ(LookupEntries::codeOf(LookupEntries::entry(c.code, "Libellé")) == c.code, c.survives) << qPrintable(c.code);
    }
}

TEST(LookupEntries, SelectingByCodeIsExactAfterTrimming) {
    const QStringList entries{"SANS", "10 - Dix", "1 - Un", "cdi - minuscule", "CDI - Majuscule"};
    EXPECT_EQ(LookupEntries::indexOfCode(entries, "1"), 2);
    EXPECT_EQ(LookupEntries::indexOfCode(entries, " 1 "), 2);
    EXPECT_EQ(LookupEntries::indexOfCode(entries, "CDI"), 4);   // letter case counts
    EXPECT_EQ(LookupEntries::indexOfCode(entries, "cdi"), 3);
    EXPECT_EQ(LookupEntries::indexOfCode(entries, "SANS"), -1);  // entries without a separator are skipped
    EXPECT_EQ(LookupEntries::indexOfCode(entries, ""), -1);
    EXPECT_EQ(LookupEntries::indexOfCode(entries, "999"), -1);
}

TEST(LookupEntries, FixedEntriesIgnoreTheCaseOfAToZOnly) {
    const QStringList entries{"M", "F", "Célibataire", "2X8", "AB+"};
    EXPECT_EQ(LookupEntries::indexIgnoringAsciiCase(entries, "m"), 0);
    EXPECT_EQ(LookupEntries::indexIgnoringAsciiCase(entries, "2x8"), 3);
    EXPECT_EQ(LookupEntries::indexIgnoringAsciiCase(entries, "ab+"), 4);
    EXPECT_EQ(LookupEntries::indexIgnoringAsciiCase(entries, "CéLIBATAIRE"), 2);
    EXPECT_EQ(LookupEntries::indexIgnoringAsciiCase(entries, "CÉLIBATAIRE"), -1);
    EXPECT_EQ(LookupEntries::indexIgnoringAsciiCase(entries, "M "), -1);
    EXPECT_EQ(LookupEntries::indexIgnoringAsciiCase(entries, ""), -1);
}

TEST(EmployeeRecord, ChildrenCountIsEmptyOrAnInteger) {
    EXPECT_TRUE(EmployeeRecord::childrenCountValue("").isNull());
    EXPECT_TRUE(EmployeeRecord::childrenCountValue("  ").isNull());
    EXPECT_EQ(EmployeeRecord::childrenCountValue("3").toLongLong(), 3);
    EXPECT_EQ(EmployeeRecord::childrenCountValue(" 12 ").toLongLong(), 12);
    EXPECT_EQ(EmployeeRecord::childrenCountValue("x").toLongLong(), 0);
    EXPECT_EQ(EmployeeRecord::childrenCountValue("99999999999").toLongLong(), 0);   // beyond an integer
}

} // namespace
