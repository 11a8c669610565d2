/*
 * Tests the working-hours rules: parsing typed hour values, filtering keystrokes, validating the
 * monthly and yearly pair, and storing them in the configuration table. The parsing and checking
 * cases call pure functions over tables of inputs. The storage cases run against a TestDatabase
 * whose data module exposes the configuration dataset, with a FakeMessageService that captures any
 * message instead of displaying it. The expectations fix the order in which check reports errors,
 * and they require storage to use the row whose ID is 1.
 */
#include "core/WorkingHours.h"
#include "dm/DM.h"
#include "data/SqlQuery.h"
#include "support/FakeMessageService.h"
#include "support/TestDatabase.h"
#include <gtest/gtest.h>

namespace {

TEST(WorkingHoursParse, AcceptsOneCommaOrOneFullStop) {
    // Exactly one decimal separator, comma or full stop, with digits on at least one side.
    // Surrounding spaces are trimmed, so " 12 " parses, but blanks alone, grouping such as
    // 1.234,5, exponents and letters give no value.
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"173,33", 173.33}, {"173.33", 173.33}, {"2080", 2080.0}, {"0", 0.0}, {"2080,00", 2080.0},
        {",5", 0.5},        {"12.", 12.0},      {" 12 ", 12.0},
        {"", std::nullopt},  {",", std::nullopt},  {".", std::nullopt}, {"173,3.3", std::nullopt},
        {"1.234,5", std::nullopt}, {"1,2,3", std::nullopt}, {"12a", std::nullopt}, {"abc", std::nullopt},
        {"1e3", std::nullopt}, {"   ", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        const auto v = WorkingHours::parseHours(QString::fromLatin1(text));
        EXPECT_EQ(v.has_value(), expected.has_value()) << text;
        // Values are compared only when both exist; a mismatch in presence is already reported by
        // the line above.
        if (v && expected) {
            EXPECT_DOUBLE_EQ(*v, *expected) << text;
        }
    }
}

TEST(WorkingHoursKeys, DigitsAndOneSeparatorOfEachKind) {
    struct Case {
        const char* text;
        char16_t key;
        bool accepted;
    };
    // Digits are always accepted, even into text that is already invalid such as 17,3.3. A comma
    // or a full stop is accepted only if the text has none of that kind yet, so 173,33 still takes
    // a full stop. Minus, space and control characters are refused.
    const Case cases[] = {
        {"", u'7', true},        {"173", u',', true},     {"173,33", u',', false}, {"173,33", u'.', true},
        {"173.3", u'.', false},  {"17,3.3", u'0', true},  {"", u'a', false},       {"1", u'-', false},
        {"1", u' ', false},      {"1", u'\r', false},     {"1", u'\x16', false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkingHours::acceptsCharacter(QString::fromLatin1(c.text), QChar(c.key)), c.accepted)
            << c.text << " + " << int(c.key);
}

TEST(WorkingHoursCheck, BothTextsAreReadBeforeEitherValueIsCompared) {
    using F = WorkingHours::Check::Field;
    const QString badMonthly = "Veuillez entrer un nombre valide pour les heures mensuelles (ex: 173,33 ou 173.33)";
    const QString badYearly = "Veuillez entrer un nombre valide pour les heures annuelles (ex: 2080,00 ou 2080.00)";
    const QString zeroMonthly = "Les heures mensuelles doivent être supérieures à 0";
    const QString zeroYearly = "Les heures annuelles doivent être supérieures à 0";
    struct Case {
        const char* monthly;
        const char* yearly;
        F field;
        QString message;
    };
    // The cases trace this order: monthly text, then yearly text, then monthly above zero, then
    // yearly above zero. So 0 with x reports the yearly text, and 0 with 0 reports the monthly
    // zero.
    const Case cases[] = {
        {"", "2080", F::Monthly, badMonthly},
        {"173,3.3", "2080", F::Monthly, badMonthly},
        {"0", "x", F::Yearly, badYearly},          // a text error in the yearly box comes before a zero monthly value
        {"0", "2080", F::Monthly, zeroMonthly},
        {"0", "0", F::Monthly, zeroMonthly},
        {"173,33", "0,00", F::Yearly, zeroYearly},
        {"173,33", "", F::Yearly, badYearly},
        {"173,33", "2080.00", F::None, QString()},
        {"3000", "2080", F::None, QString()},       // no relation between the two values is required
    };
    for (const Case& c : cases) {
        const auto check = WorkingHours::check(QString::fromLatin1(c.monthly), QString::fromLatin1(c.yearly));
        EXPECT_EQ(check.field, c.field) << c.monthly << " / " << c.yearly;
        EXPECT_EQ(check.message, c.message) << c.monthly << " / " << c.yearly;
    }
    // On success the parsed numbers are returned as well, and each box may use its own separator.
    const auto ok = WorkingHours::check(QStringLiteral("173.33"), QStringLiteral("2080,5"));
    EXPECT_DOUBLE_EQ(ok.monthly, 173.33);
    EXPECT_DOUBLE_EQ(ok.yearly, 2080.5);
}

TEST(WorkingHoursStore, CreatesRowOneThenUpdatesIt) {
    FakeMessageService messages;
    TestDatabase db;
    db.openDataModule();
    TableDataset& config = *DataModule1->FDTableconfig;
    // An empty table reads as no value rather than as zeros or defaults.
    EXPECT_FALSE(WorkingHours::read(config).has_value());

    // The second write must update the row made by the first, not add another. The query then
    // finds one row, ID 1, holding the last values.
    WorkingHours::write(config, {173.33, 2080});
    WorkingHours::write(config, {170, 2000});
    SqlQuery q(DataModule1->FDConnection1, QStringLiteral("SELECT ID, HeuresMensuelles, HeuresAnnuelles FROM configuration"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.intValue(0), 1);
    EXPECT_DOUBLE_EQ(q.doubleValue(1), 170);
    EXPECT_DOUBLE_EQ(q.doubleValue(2), 2000);
    EXPECT_FALSE(q.next());
    // Successful writes show no message.
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST(WorkingHoursStore, ReadsOnlyRowOne) {
    FakeMessageService messages;
    TestDatabase db;
    // Row 2 is inserted first, so a read taking whichever row comes first would get the wrong one.
    // Row 1's NULL yearly value reads as 0, and 173.333 is shown rounded to two decimals.
    db.exec(QStringLiteral("INSERT INTO configuration (ID, HeuresMensuelles, HeuresAnnuelles) VALUES (2, 1, 1), (1, 173.333, NULL)"));
    db.openDataModule();
    const auto hours = WorkingHours::read(*DataModule1->FDTableconfig);
    ASSERT_TRUE(hours.has_value());
    EXPECT_EQ(WorkingHours::formatHours(hours->monthly), QStringLiteral("173,33"));
    EXPECT_EQ(WorkingHours::formatHours(hours->yearly), QStringLiteral("0,00"));
}

TEST(WorkingHoursStore, FailedWriteLeavesNoPendingChange) {
    FakeMessageService messages;
    TestDatabase db;
    db.openDataModule();
    TableDataset& config = *DataModule1->FDTableconfig;
    config.open();
    // Dropping the table behind the open dataset makes the next write fail.
    DataModule1->FDConnection1.exec(QStringLiteral("DROP TABLE configuration"));
    EXPECT_ANY_THROW(WorkingHours::write(config, {1, 2}));
    // After the failure the dataset is back in Browse, so no half-made insert or edit is left for
    // a later post to pick up.
    EXPECT_EQ(config.state(), Dataset::State::Browse);
}

} // namespace
