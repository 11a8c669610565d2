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
    AbsenceStore store() { return AbsenceStore(*DataModule1->FDTableABSSENCE); }
    QString rows() {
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
    DataModule1->FDConnection1.exec("INSERT INTO ABSSENCES (MATRICULE_SA, [DATE], CODE_NA, ABS) VALUES ('1009', '2026-03-05 00:00:00', 'CP', 1)");
    store().remove("1009", day(5));
    EXPECT_EQ(rows(), "1001 2026-03-02 CP 1.0 | 1002 2026-03-02 MAL 2.0");
}

TEST_F(AbsenceStoreTest, AnAbsenceThatNoLongerExistsIsNeitherModifiedNorRemoved) {
    const QString before = rows();
    EXPECT_FALSE(store().modify("1001", day(9), {"1001", "CP", QDate(2026, 3, 9), 1}));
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
