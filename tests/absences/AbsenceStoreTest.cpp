/*
 * Checks that AbsenceStore adds, modifies and removes rows of ABSSENCES through the data module's
 * shared table, matching rows by employee and day. Each test starts with two absences on 2 March
 * 2026, written before the module opens so the table reads them. Some rows are then changed behind
 * the table, either on its own connection or on a second one opened by the test. rows() reads the
 * table back with plain SQL ordered by ID, so results can be checked apart from the table's
 * buffer. Every refused or missed write must leave the rows unchanged and the table back in Browse
 * state.
 */
#include "absences/AbsenceStore.h"
#include "data/AppError.h"
#include "data/SqlQuery.h"
#include "dm/DM.h"
#include "support/FakeMessageService.h"
#include "support/TestDatabase.h"
#include <gtest/gtest.h>

namespace {

class AbsenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.exec("INSERT INTO ABSSENCES (MATRICULE_SA, [DATE], CODE_NA, ABS) VALUES "
                "('1001', '2026-03-02 00:00:00', 'CP', 1), ('1002', '2026-03-02 00:00:00', 'MAL', 2)");
        db.openDataModule();
    }
    // A new store over the same table for each call, so no state is carried between steps except
    // what the table and database hold.
    AbsenceStore store() { return AbsenceStore(*DataModule1->FDTableABSSENCE); }
    QString rows() {
        // Date text is cut to its first 10 characters (yyyy-mm-dd) and ABS is shown with one
        // decimal, e.g. 2 becomes "2.0", so both engines print alike.
        SqlQuery q(DataModule1->FDConnection1, "SELECT MATRICULE_SA, [DATE], CODE_NA, ABS FROM ABSSENCES ORDER BY ID");
        QStringList out;
        while (q.next())
            out << QStringList{q.textValue(0), q.textValue(1).left(10), q.textValue(2), QString::number(q.value(3).toDouble(), 'f', 1)}
                       .join(u' ');
        return out.join(" | ");
    }
    static QDateTime day(int d) { return QDateTime(QDate(2026, 3, d), QTime(0, 0)); }

    FakeMessageService messages;
    TestDatabase db;
};

TEST_F(AbsenceStoreTest, AddsModifiesAndRemovesByEmployeeAndDay) {
    store().add({"1003", "CP", QDate(2026, 3, 4), 0.5});
    EXPECT_TRUE(store().modify("1002", day(2), {"1002", "CP", QDate(2026, 3, 3), 1.5}));
    store().remove("1001", day(2));
    EXPECT_EQ(rows(), "1002 2026-03-03 CP 1.5 | 1003 2026-03-04 CP 0.5");
}

TEST_F(AbsenceStoreTest, FindsAnAbsenceWrittenSinceTheTableWasRead) {
    // Written on the module's own connection after the table was opened, so the store must look
    // beyond the rows the table already read.
    DataModule1->FDConnection1.exec("INSERT INTO ABSSENCES (MATRICULE_SA, [DATE], CODE_NA, ABS) VALUES ('1009', '2026-03-05 00:00:00', 'CP', 1)");
    store().remove("1009", day(5));
    EXPECT_EQ(rows(), "1001 2026-03-02 CP 1.0 | 1002 2026-03-02 MAL 2.0");
}

TEST_F(AbsenceStoreTest, AnAbsenceThatNoLongerExistsIsNeitherModifiedNorRemoved) {
    const QString before = rows();
    EXPECT_FALSE(store().modify("1001", day(9), {"1001", "CP", QDate(2026, 3, 9), 1}));
    // Modify reports a missing row by returning false, while remove throws.
    EXPECT_THROW(store().remove("1001", day(9)), AppError);
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(DataModule1->FDTableABSSENCE->state(), Dataset::State::Browse);
}

TEST_F(AbsenceStoreTest, AnAbsenceDeletedSinceTheTableWasReadIsNotFoundForModification) {
    ASSERT_TRUE(DataModule1->FDTableABSSENCE->active());
    // Another program, or a restore, removes it behind the table's back.
    DataModule1->FDConnection1.exec("DELETE FROM ABSSENCES WHERE MATRICULE_SA = '1002'");
    const QString before = rows();
    EXPECT_FALSE(store().modify("1002", day(2), {"1002", "CP", QDate(2026, 3, 2), 3}));
    EXPECT_THROW(store().remove("1002", day(2)), AppError);
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(DataModule1->FDTableABSSENCE->state(), Dataset::State::Browse);
}

} // namespace

#include "absences/AbsenceRules.h"
#include "data/DatabaseRules.h"
#include "data/Regional.h"
#include "data/TableDataset.h"
#include <functional>

namespace {

// Another clerk saved first, after this clerk's rules were checked: the database refuses
// the write and the clerk reads the rule's own message (the server's words after it).
TEST_F(AbsenceStoreTest, AWriteTheDatabaseRefusesUnderARuleSaysTheRulesOwnMessage) {
    Connection other;
    db.openAnother(other);
    // The DUPLICATE flags decide which rule fires: MAT is held once per employee, CP and MAL are
    // not.
    other.exec("INSERT INTO NATURE_ABS (CODE_NA, DUPLICATE) VALUES ('MAT', False), ('CP', True), ('MAL', True)");
    // 1001 now holds MAT on the 9th, committed by the other clerk after this clerk's table was
    // read.
    other.exec("INSERT INTO ABSSENCES (MATRICULE_SA, [DATE], CODE_NA, ABS) VALUES ('1001', '2026-03-09 00:00:00', 'MAT', 1)");
    const QString before = rows();
    const QString heldOnce = AbsenceRules::heldOnceMessage("MAT");
    const struct {
        const char* what;
        std::function<void()> write;
        QString message;
    } cases[] = {
        {"an addition on a day held", [&] { store().add({"1002", "CP", QDate(2026, 3, 2), 1}); },
         AbsenceRules::sameDayMessage(QDate(2026, 3, 2), "1002", "MAL")},
        {"an addition of the nature held", [&] { store().add({"1001", "MAT", QDate(2026, 3, 10), 1}); }, heldOnce},
        {"a modification into it", [&] { store().modify("1001", day(2), {"1001", "MAT", QDate(2026, 3, 2), 1}); }, heldOnce},
        {"a modification onto a day held", [&] { store().modify("1001", day(2), {"1001", "CP", QDate(2026, 3, 9), 1}); },
         AbsenceRules::sameDayMessage(QDate(2026, 3, 9), "1001", "MAT")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.write();
            ADD_FAILURE() << "written";
        } catch (const RuleRefusal& e) {
            EXPECT_TRUE(e.text() == c.message || e.text().startsWith(c.message + "\n\nRéponse du serveur : ")) << e.text().toStdString();
            // The blank line before the server's words appears only on the server engine;
            // elsewhere the text is the rule's message alone.
            EXPECT_EQ(e.text().startsWith(c.message + "\n\n"), TestDatabase::onServer()) << e.text().toStdString();
        }
        EXPECT_EQ(rows(), before);
        EXPECT_EQ(DataModule1->FDTableABSSENCE->state(), Dataset::State::Browse);
    }
}

TEST_F(AbsenceStoreTest, AModificationOverAnotherClerksChangeNamesTheEmployeeAndTheDay) {
    TableDataset& table = *DataModule1->FDTableABSSENCE;
    // Positions the table on 1001's row so that its buffered values are the ones read before the
    // other clerk's update.
    ASSERT_TRUE(table.locate("MATRICULE_SA", "1001"));   // the row as this clerk read it
    Connection other;
    db.openAnother(other);
    other.exec("UPDATE ABSSENCES SET ABS = 0.5 WHERE MATRICULE_SA = '1001'");
    try {
        store().modify("1001", day(2), {"1001", "CP", QDate(2026, 3, 2), 3});
        FAIL() << "another clerk's change was overwritten";
    } catch (const StaleRowError& e) {
        EXPECT_EQ(e.text(), "L'absence de « 1001 » du " + Regional::shortDate(QDate(2026, 3, 2)) +
                                " a été modifiée par un autre poste depuis qu'elle a été lue : vos modifications n'ont pas été "
                                "enregistrées. Elle est affichée telle qu'elle est maintenant.");
    }
    // The other clerk's 0.5 survives; this clerk's 3 was not written.
    EXPECT_EQ(rows(), "1001 2026-03-02 CP 0.5 | 1002 2026-03-02 MAL 2.0");
}

} // namespace
