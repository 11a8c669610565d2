/*
 * Checks how LeaveSettingsStore reads and writes leave settings and opening balances, and
 * LeaveLedger's balance built from them. The database has three natures, one of them counted in
 * hours, and two employees, one whose matricule holds a quote. The store member is bound to db's
 * connection; db is declared first, so it is built before the store. The tests cover: the defaults
 * when nothing is stored; each save replacing the last; an opening removed at zero days; a failed
 * save rolled back with a French message; and range checks made before writing.
 */
#include "data/AppError.h"
#include "data/SqlQuery.h"
#include "leave/LeaveLedger.h"
#include "leave/LeaveSettingsStore.h"
#include "support/QStringPrinter.h"
#include "support/TestDatabase.h"
#include "support/TestEngines.h"
#include <gtest/gtest.h>

namespace {

class LeaveSettingsStoreTest : public ::testing::Test {
protected:
    LeaveSettingsStoreTest() {
        db.exec("INSERT INTO NATURE_ABS (CODE_NA, LIBELLE_NA, UNITE, EST_VRAI_ABSENCE, DUPLICATE) VALUES "
                "('CA', 'Congé annuel', 'Jours', TRUE, TRUE), ('CAH', 'Congé annuel en heures', 'Heures', TRUE, TRUE), "
                "('MAL', 'Maladie', 'Jours', TRUE, TRUE)");
        // 'O''Neil' is the SQL-escaped O'Neil, given no entry date.
        db.exec("INSERT INTO SALARIES (MATRICULE, NOM, DATE_ENTREE) VALUES ('1001', 'Benali', '2025-01-01 00:00:00'), "
                "('O''Neil', 'Quote', NULL)");
    }
    LeaveSettings settings(QStringList natures) {
        LeaveSettings s;
        s.natures = natures;
        return s;
    }
    TestDatabase db;
    LeaveSettingsStore store{db.connection()};
};

TESTS_ON_BOTH_ENGINES(LeaveSettingsStoreTest);

TEST_F(LeaveSettingsStoreTest, NothingStoredReadsAsTheDefaultsAndLeavesLeaveUncomputed) {
    const LeaveSettings s = store.read();
    // The defaults are 2.5 days a month and periods starting in July, with no leave nature, so
    // nothing is active and no balance is computed.
    EXPECT_EQ(s, LeaveSettings());
    EXPECT_DOUBLE_EQ(s.daysPerMonth, 2.5);
    EXPECT_EQ(s.firstMonth, 7);
    EXPECT_FALSE(s.active());
    EXPECT_FALSE(LeaveLedger::currentBalance(db.connection(), "1001", QDate(2026, 6, 30)).has_value());
}

TEST_F(LeaveSettingsStoreTest, SettingsReadBackAsSavedAndNaturesFollowEachSave) {
    LeaveSettings s = settings({"CA", "CAH"});
    s.daysPerMonth = 2.25;
    s.firstMonth = 1;
    store.save(s);
    EXPECT_EQ(store.read(), s);
    // Lowercase "cah" comes back as "CAH".
    s.natures = {"cah", "MAL"};   // codes as the database compares them
    s.firstMonth = 6;
    store.save(s);
    const LeaveSettings stored = store.read();
    EXPECT_EQ(stored.natures, QStringList({"CAH", "MAL"}));
    EXPECT_EQ(stored.firstMonth, 6);
    // One settings row after two saves: a save replaces the row rather than adding one.
    EXPECT_EQ(SqlQuery::scalar(db.connection(), "SELECT COUNT(*) FROM CONGES_PARAMETRES").toInt(), 1);
}

TEST_F(LeaveSettingsStoreTest, OpeningBalancesAreWrittenChangedAndRemovedAtZero) {
    store.saveOpening({"O'Neil", 4.5, 2024});
    // A negative balance with year 0 is accepted.
    store.saveOpening({"1001", -2, 0});
    EXPECT_EQ(store.opening("O'Neil"), (OpeningBalance{"O'Neil", 4.5, 2024}));
    EXPECT_EQ(store.openings().size(), 2);
    // Saving again for the same matricule replaces its days and year.
    store.saveOpening({"O'Neil", 6, 2025});
    // The lookup ignores letter case.
    EXPECT_EQ(store.opening("o'neil")->days, 6);
    // Zero days deletes the opening.
    store.saveOpening({"O'Neil", 0, 0});
    EXPECT_FALSE(store.opening("O'Neil").has_value());
    EXPECT_EQ(store.openings(), QList<OpeningBalance>({{"1001", -2, 0}}));
}

TEST_F(LeaveSettingsStoreTest, AFailedSaveSaysWhyInFrenchAndLeavesTheSettingsAsTheyWere) {
    LeaveSettings before = settings({"CA"});
    store.save(before);
    // Makes inserts into CONGES_NATURES fail with "disque plein", so the save fails part-way
    // through.
    TestDatabase::refuseWrites(db.connection(), "refus", "INSERT", "CONGES_NATURES", "disque plein");
    LeaveSettings after = settings({"CAH"});
    after.daysPerMonth = 3;
    try {
        store.save(after);
        ADD_FAILURE() << "saved";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().startsWith("Erreur lors de l'enregistrement des paramètres de congé : ")) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains("disque plein")) << e.text().toStdString();
    }
    // The earlier settings read back whole, daysPerMonth included, so the failed save changed
    // nothing.
    EXPECT_EQ(store.read(), before);
    // Values out of their range are refused before anything is written.
    after.natures = {"CA"};
    after.firstMonth = 13;
    EXPECT_THROW(store.save(after), AppError);
    // An opening year of 12 is refused just as month 13 is.
    EXPECT_THROW(store.saveOpening({"1001", 1, 12}), AppError);
    EXPECT_EQ(store.read(), before);
}

TEST_F(LeaveSettingsStoreTest, TheBalanceCountsTheLeaveNaturesOnlyAndHoursAtEightADay) {
    store.save(settings({"CA", "CAH"}));
    store.saveOpening({"1001", 1.5, 0});
    db.exec("INSERT INTO ABSSENCES (MATRICULE_SA, [DATE], CODE_NA, ABS) VALUES "
            "('1001', '2025-03-03 00:00:00', 'CA', 1), ('1001', '2025-03-04 00:00:00', 'ca', 1), "
            "('1001', '2025-08-05 10:00:00', 'CAH', 4), ('1001', '2025-08-06 00:00:00', 'MAL', 3), "
            "('1002', '2025-08-07 00:00:00', 'CA', 3)");
    // CA and "ca" count alike and CAH's 4 hours are 0.5 day; MAL and 1002's absence are left out,
    // leaving March at 2 and August at 0.5.
    const auto in = LeaveLedger::input(db.connection(), "1001", QDate(2026, 6, 30));
    ASSERT_TRUE(in.has_value());
    EXPECT_EQ(in->entry, QDate(2025, 1, 1));
    EXPECT_EQ(in->takenByMonth, (QMap<int, double>{{202503, 2}, {202508, 0.5}}));
    // 1.5 + 15 - 2, then + 30 - 0.5
    EXPECT_DOUBLE_EQ(*LeaveLedger::currentBalance(db.connection(), "1001", QDate(2026, 6, 30)), 44);
    // An unknown matricule yields no input at all.
    EXPECT_FALSE(LeaveLedger::input(db.connection(), "9999", QDate(2026, 6, 30)).has_value());
}

} // namespace
