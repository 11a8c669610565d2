// A save over a row that another program changed or deleted since it was read.
#include "data/SqlQuery.h"
#include "data/TableDataset.h"
#include "data/TableStore.h"
#include "support/TestDatabase.h"
#include <gtest/gtest.h>

namespace {

class StaleSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.exec("INSERT INTO CENTRE_DE_FRAIS (CODE_CF, LIBELLE_CF, LIBELLE_CF_A) VALUES ('ADM', 'Administration', ''), "
                "('PROD', 'Production', '')");
        db.exec("INSERT INTO MISSION_ORDERS (N_MISSION, MATRICULE_SA, DATE_DB, LIEU_MISSION) VALUES ('M1', '1', '2026-03-02', 'Oran')");
        db.openAnother(other);
    }
    QString stored(const char* sql) { return SqlQuery::scalar(db.connection(), sql).toString(); }
    TestDatabase db;
    Connection other;   // another clerk's copy of the program on the same file
};

TEST_F(StaleSaveTest, ASaveOverAnotherChangeIsRefusedAndTheRowShowsAsItNowIs) {
    TableDataset cf(&db.connection(), "CF", "CENTRE_DE_FRAIS");
    cf.open();
    ASSERT_EQ(cf.fieldByName("CODE_CF").asString(), "ADM");
    // Only the letter case changes: still a change the clerk never saw.
    other.exec("UPDATE CENTRE_DE_FRAIS SET LIBELLE_CF = 'ADMINISTRATION' WHERE CODE_CF = 'ADM'");

    cf.edit();
    cf.fieldByName("LIBELLE_CF_A").setAsString("الإدارة");
    try {
        cf.post();
        FAIL() << "another clerk's change was overwritten";
    } catch (const StaleRowError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("a été modifié par un autre poste depuis qu'il a été lu"))) << e.text().toStdString();
    }
    cf.cancel();
    EXPECT_EQ(stored("SELECT LIBELLE_CF_A FROM CENTRE_DE_FRAIS WHERE CODE_CF = 'ADM'"), "");
    EXPECT_EQ(cf.fieldByName("LIBELLE_CF").asString(), "ADMINISTRATION");

    // Saved again over the row as it now is, the change goes in.
    cf.edit();
    cf.fieldByName("LIBELLE_CF_A").setAsString("الإدارة");
    cf.post();
    EXPECT_EQ(stored("SELECT LIBELLE_CF || '/' || LIBELLE_CF_A FROM CENTRE_DE_FRAIS WHERE CODE_CF = 'ADM'"), "ADMINISTRATION/الإدارة");
}

TEST_F(StaleSaveTest, ARowDeletedMeanwhileIsNotWrittenBack) {
    TableDataset cf(&db.connection(), "CF", "CENTRE_DE_FRAIS");
    cf.open();
    ASSERT_EQ(cf.fieldByName("CODE_CF").asString(), "ADM");
    other.exec("DELETE FROM CENTRE_DE_FRAIS WHERE CODE_CF = 'ADM'");
    cf.edit();
    cf.fieldByName("LIBELLE_CF").setAsString("Admin");
    EXPECT_THROW(cf.post(), AppError);
    cf.cancel();
    EXPECT_EQ(stored("SELECT count(*) FROM CENTRE_DE_FRAIS"), "1");
}

TEST_F(StaleSaveTest, TheSameValueWrittenAnotherWayIsNoChange) {
    // A date stored without its time, a number stored as a whole number: as read, unchanged.
    other.exec("UPDATE CENTRE_DE_FRAIS SET LIBELLE_CF = 'Production' WHERE CODE_CF = 'PROD'");
    TableStore store(&db.connection(), "MISSION_ORDERS");
    const QList<FieldDef> fields = store.describe();
    Row before(size_t(fields.size()));
    SqlQuery q(db.connection(), "SELECT * FROM MISSION_ORDERS");
    ASSERT_TRUE(q.next());
    for (int i = 0; i < fields.size(); ++i) before[size_t(i)] = q.value(i);
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name == "DATE_DB") before[size_t(i)] = QDateTime(QDate(2026, 3, 2), QTime(0, 0));
    Row after = before;
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name == "LIEU_MISSION") after[size_t(i)] = QStringLiteral("Alger");
    EXPECT_NO_THROW(store.update(fields, before, after));
    EXPECT_EQ(stored("SELECT LIEU_MISSION FROM MISSION_ORDERS"), "Alger");
}

TEST_F(StaleSaveTest, AChangeToAnotherRowDoesNotStopASave) {
    TableDataset cf(&db.connection(), "CF", "CENTRE_DE_FRAIS");
    cf.open();
    ASSERT_EQ(cf.fieldByName("CODE_CF").asString(), "ADM");
    other.exec("UPDATE CENTRE_DE_FRAIS SET LIBELLE_CF = 'Usine' WHERE CODE_CF = 'PROD'");
    cf.edit();
    cf.fieldByName("LIBELLE_CF").setAsString("Direction");
    EXPECT_NO_THROW(cf.post());
    EXPECT_EQ(stored("SELECT LIBELLE_CF FROM CENTRE_DE_FRAIS WHERE CODE_CF = 'ADM'"), "Direction");
}

// Rows another program deleted move every later row up: what the list kept of an earlier
// reading must not stand for the rows of the new one, or a delete or a save reaches the
// row beside the one chosen.
TEST_F(StaleSaveTest, RowsDeletedElsewhereNeverMakeADeleteReachTheWrongRow) {
    QStringList values;
    for (int i = 0; i < 600; ++i)
        values << QStringLiteral("('1', '%1', 'CP', %2)").arg(QDate(2020, 1, 1).addDays(i).toString(Qt::ISODate)).arg(i);
    db.exec("INSERT INTO ABSSENCES (MATRICULE_SA, [DATE], CODE_NA, ABS) VALUES " + values.join(u','));
    TableDataset absences(&db.connection(), "ABS", "ABSSENCES");
    absences.open();
    absences.first();
    absences.last();   // read to its end, so that the file's reading lets go of its lock
    ASSERT_EQ(absences.fieldByName("ABS").asFloat(), 599);

    other.exec("DELETE FROM ABSSENCES WHERE ABS = 5");
    other.exec("INSERT INTO ABSSENCES (MATRICULE_SA, [DATE], CODE_NA, ABS) VALUES ('2', '2026-01-05', 'CP', 1000), "
               "('2', '2026-01-06', 'CP', 1001)");
    absences.deleteRecord();   // the list is read again
    const QVariant id = SqlQuery::scalar(db.connection(), "SELECT ID FROM ABSSENCES WHERE ABS = 100");
    ASSERT_TRUE(absences.locate("ID", id));
    EXPECT_EQ(absences.fieldByName("ABS").asFloat(), 100);
    absences.deleteRecord();
    EXPECT_EQ(stored("SELECT count(*) FROM ABSSENCES WHERE ABS = 100"), "0");
    EXPECT_EQ(stored("SELECT count(*) FROM ABSSENCES WHERE ABS = 99"), "1");
    // A row added elsewhere, past where the list ended before, is reached as itself.
    ASSERT_TRUE(absences.locate("ID", SqlQuery::scalar(db.connection(), "SELECT ID FROM ABSSENCES WHERE ABS = 1001")));
    EXPECT_EQ(absences.fieldByName("ABS").asFloat(), 1001);
    absences.deleteRecord();
    EXPECT_EQ(stored("SELECT count(*) FROM ABSSENCES WHERE ABS = 1001"), "0");
    EXPECT_EQ(stored("SELECT count(*) FROM ABSSENCES WHERE ABS = 1000"), "1");
}

} // namespace
