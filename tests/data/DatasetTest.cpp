/*
 * Tests of TableDataset, QueryDataset and DatasetModel against a fixture holding four
 * CENTRE_DE_FRAIS rows. The codes '10', '2', '1' and 'B' sort one way as text and another way
 * through Val. Together the tests cover navigation, parameters, and append, edit, delete and
 * cancel writing through to the database. They also cover filters, locate options, refresh keeping
 * the current key, model resets under display suspension, and typed field access on nulls. The
 * codes helper walks from first to eof, so it leaves the cursor at eof and sees only the rows the
 * filter lets through.
 */
#include "data/AppError.h"
#include "data/FilterExpression.h"
#include "data/QueryDataset.h"
#include "data/SqlQuery.h"
#include "data/TableDataset.h"
#include "support/TestDatabase.h"
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include "data/DatasetModel.h"
#include "support/TestEngines.h"

namespace {

class DatasetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The doubled quote stores l'atelier with one quote, and 'Élevage' gives a non-ASCII
        // capital for the case-insensitive checks.
        db.exec("INSERT INTO CENTRE_DE_FRAIS (CODE_CF, LIBELLE_CF) VALUES "
                "('10', 'Atelier'), ('2', 'Bureau'), ('1', 'l''atelier'), ('B', 'Élevage')");
    }
    // Moves the dataset's cursor from first to eof, so callers must reposition afterwards if they
    // need a particular row.
    QStringList codes(Dataset& ds, const QString& field) {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next()) out << ds.fieldByName(field).asString();
        return out;
    }
    TestDatabase db;
};

TESTS_ON_BOTH_ENGINES(DatasetTest);

TEST_F(DatasetTest, TableReadsInKeyOrderAndNavigates) {
    // A table dataset reads rows in key order, which sorts the codes as text: "1", "10", "2", "B".
    TableDataset t(&db.connection(), "T", "CENTRE_DE_FRAIS");
    t.open();
    EXPECT_EQ(codes(t, "CODE_CF"), (QStringList{"1", "10", "2", "B"}));
    EXPECT_EQ(t.recordCount(), 4);
    t.first();
    EXPECT_EQ(t.recNo(), 1);
    EXPECT_FALSE(t.eof());
    // Moving before the first row sets bof rather than wrapping around.
    t.prior();
    EXPECT_TRUE(t.bof());
    t.last();
    // Field names are matched whatever their case, so "libelle_cf" finds LIBELLE_CF.
    EXPECT_EQ(t.fieldByName("libelle_cf").asString(), QString::fromUtf8("Élevage"));
    t.next();
    EXPECT_TRUE(t.eof());
    // Moving past the last row sets eof while recNo stays on the last row, 4.
    EXPECT_EQ(t.recNo(), 4);
    EXPECT_THROW(t.fieldByName("NOPE"), AppError);
}

TEST_F(DatasetTest, QueryOrdersByValAndTakesParameters) {
    // Ordered by Val, 'B' sorts first, so the order is B, 1, 2, 10 rather than the text order.
    QueryDataset q(&db.connection(), "Q", "SELECT * FROM CENTRE_DE_FRAIS ORDER BY Val(CODE_CF)");
    q.open();
    EXPECT_EQ(codes(q, "CODE_CF"), (QStringList{"B", "1", "2", "10"}));

    // :Min and :min are one parameter: paramNames lists it once, and setParam finds it as "MIN".
    // With Min = 2, only '2' passes, since '10' fails the upper bound 10 < 7.
    QueryDataset p(&db.connection(), "P", "SELECT CODE_CF FROM CENTRE_DE_FRAIS WHERE Val(CODE_CF) >= :Min AND Val(CODE_CF) < :min + 5");
    EXPECT_EQ(p.paramNames(), QStringList{"Min"});
    p.setParam("MIN", "2");
    p.open();
    EXPECT_EQ(codes(p, "CODE_CF"), QStringList{"2"});
    // This parameterised query is not modifiable, so append throws; setting a parameter the SQL
    // does not contain also throws.
    EXPECT_FALSE(p.canModify());
    EXPECT_THROW(p.append(), AppError);
    EXPECT_THROW(p.setParam("Other", 1), AppError);
}

TEST_F(DatasetTest, AppendPostWritesAtOnceAndKeepsKeyOrder) {
    TableDataset t(&db.connection(), "T", "CENTRE_DE_FRAIS");
    t.open();
    t.append();
    t.fieldByName("CODE_CF").setAsString("15");
    t.fieldByName("LIBELLE_CF").setAsString("Nouveau");
    t.post();
    EXPECT_EQ(t.fieldByName("CODE_CF").asString(), "15");
    // Post writes at once, which the separate scalar query confirms, and the new row "15" lands
    // between "10" and "2" in text key order.
    EXPECT_EQ(codes(t, "CODE_CF"), (QStringList{"1", "10", "15", "2", "B"}));
    EXPECT_EQ(SqlQuery::scalar(db.connection(), "SELECT LIBELLE_CF FROM CENTRE_DE_FRAIS WHERE CODE_CF = '15'").toString(), "Nouveau");
}

TEST_F(DatasetTest, EditPostUpdatesByKeyAndCancelDropsChanges) {
    QueryDataset q(&db.connection(), "Q", "SELECT * FROM CENTRE_DE_FRAIS ORDER BY Val(CODE_CF)");
    q.open();
    ASSERT_TRUE(q.canModify());
    ASSERT_TRUE(q.locate("CODE_CF", "2"));
    // Changes made after edit are visible at once; cancel puts back the stored value "Bureau".
    q.edit();
    q.fieldByName("LIBELLE_CF").setAsString("Bureaux");
    EXPECT_EQ(q.fieldByName("LIBELLE_CF").asString(), "Bureaux");
    q.cancel();
    EXPECT_EQ(q.fieldByName("LIBELLE_CF").asString(), "Bureau");
    q.edit();
    q.fieldByName("LIBELLE_CF").setAsString("Bureaux");
    q.post();
    EXPECT_EQ(SqlQuery::scalar(db.connection(), "SELECT LIBELLE_CF FROM CENTRE_DE_FRAIS WHERE CODE_CF = '2'").toString(), "Bureaux");
    EXPECT_EQ(q.fieldByName("CODE_CF").asString(), "2");
}

TEST_F(DatasetTest, FailedPostLeavesDatabaseAndRowsUnchanged) {
    TableDataset t(&db.connection(), "T", "CENTRE_DE_FRAIS");
    t.open();
    t.append();
    // The post fails on the duplicate key, yet the dataset stays in Insert so the typed values are
    // kept; cancel then leaves four rows both in the dataset and in the database.
    t.fieldByName("CODE_CF").setAsString("b");   // same key as 'B', case ignored
    EXPECT_THROW(t.post(), AppError);
    EXPECT_EQ(t.state(), Dataset::State::Insert);
    t.cancel();
    EXPECT_EQ(t.recordCount(), 4);
    EXPECT_EQ(SqlQuery::scalar(db.connection(), "SELECT COUNT(*) FROM CENTRE_DE_FRAIS").toInt(), 4);
    t.append();
    // A 256-character value is refused already when it is set, before any post.
    EXPECT_THROW(t.fieldByName("CODE_CF").setAsString(QString(256, 'x')), AppError);
}

TEST_F(DatasetTest, DeleteRemovesTheCurrentRow) {
    TableDataset t(&db.connection(), "T", "CENTRE_DE_FRAIS");
    t.open();
    ASSERT_TRUE(t.locate("CODE_CF", "10"));
    // After deleting '10', the next row in key order, '2', becomes current.
    t.deleteRecord();
    EXPECT_EQ(t.recordCount(), 3);
    EXPECT_EQ(t.fieldByName("CODE_CF").asString(), "2");   // the next row becomes current
    EXPECT_EQ(SqlQuery::scalar(db.connection(), "SELECT COUNT(*) FROM CENTRE_DE_FRAIS WHERE CODE_CF = '10'").toInt(), 0);
}

TEST_F(DatasetTest, CounterAndDefaultsAreReadBackAfterInsert) {
    db.exec("INSERT INTO NATURE_ABS (CODE_NA, UNITE) VALUES ('CP', 'Jours')");
    TableDataset abs(&db.connection(), "A", "ABSSENCES");
    abs.open();
    abs.append();
    abs.fieldByName("MATRICULE_SA").setAsString("1");
    abs.fieldByName("DATE").setAsDateTime(QDateTime(QDate(2026, 3, 9), QTime(0, 0)));
    abs.fieldByName("ABS").setAsFloat(0.5);
    abs.post();
    // The counter ID is assigned by the database and read back into the row on post, and DATE is
    // stored as the text "2026-03-09 00:00:00".
    EXPECT_GT(abs.fieldByName("ID").asInteger(), 0);
    EXPECT_EQ(abs.fieldByName("DATE").value().toString(), "2026-03-09 00:00:00");
    EXPECT_EQ(abs.fieldByName("DATE").asDateTime().date(), QDate(2026, 3, 9));

    TableDataset nat(&db.connection(), "N", "NATURE_ABS");
    nat.open();
    EXPECT_FALSE(nat.fieldByName("DUPLICATE").asBoolean());   // boolean default
    nat.edit();
    nat.fieldByName("SEUIL_PANIER").setAsFloat(0.1);
    nat.fieldByName("DUPLICATE").setAsBoolean(true);
    nat.post();
    // SEUIL_PANIER holds single precision, so 0.1 reads back as double(0.1f), about 0.10000000149,
    // which is slightly more than 0.1.
    EXPECT_DOUBLE_EQ(nat.fieldByName("SEUIL_PANIER").asFloat(), double(0.1f));
    EXPECT_GT(nat.fieldByName("SEUIL_PANIER").asFloat(), 0.1);
    // The boolean true is stored as 1.
    EXPECT_EQ(SqlQuery::scalar(db.connection(), "SELECT DUPLICATE FROM NATURE_ABS").toInt(), 1);
}

TEST_F(DatasetTest, FiltersSwitchOnAndOffAndIgnoreCase) {
    QueryDataset q(&db.connection(), "Q", "SELECT * FROM CENTRE_DE_FRAIS ORDER BY Val(CODE_CF)");
    q.open();
    q.setFilter("(CODE_CF LIKE '%" + QStringLiteral("l''atelier") + "%') OR (LIBELLE_CF LIKE '%l''atelier%')");
    // setFilter alone filters nothing; the rows are filtered only once setFiltered(true) is
    // called.
    EXPECT_EQ(q.recordCount(), 4);   // not yet filtered
    q.setFiltered(true);
    EXPECT_EQ(codes(q, "CODE_CF"), QStringList{"1"});
    q.setFilter("LIBELLE_CF LIKE '%ATELIER%'");
    // LIKE ignores case, so '%ATELIER%' matches both "Atelier" (10) and "l'atelier" (1), listed in
    // Val order.
    EXPECT_EQ(codes(q, "CODE_CF"), (QStringList{"1", "10"}));
    q.setFilter("LIBELLE_CF LIKE '%élev%'");
    // Case is ignored beyond ASCII too: 'élev' matches "Élevage".
    EXPECT_EQ(codes(q, "CODE_CF"), QStringList{"B"});
    q.setFiltered(false);
    EXPECT_EQ(q.recordCount(), 4);
    // An unreadable filter is an error, never a crash, and the rows stay visible.
    q.setFilter("LIBELLE_CF LIKE '%l'atelier%'");
    // An unbalanced quote makes the filter unreadable, so setFiltered throws and filtering stays
    // off.
    EXPECT_THROW(q.setFiltered(true), AppError);
    EXPECT_FALSE(q.filtered());
    EXPECT_EQ(q.recordCount(), 4);
}

TEST_F(DatasetTest, FilteredOutRowStaysWrittenAfterEdit) {
    QueryDataset q(&db.connection(), "Q", "SELECT * FROM CENTRE_DE_FRAIS ORDER BY Val(CODE_CF)");
    q.open();
    q.setFilter("CODE_CF = '2'");
    q.setFiltered(true);
    q.edit();
    q.fieldByName("LIBELLE_CF").setAsString("X");
    // The edited row still matches CODE_CF = '2' after the post, so it stays visible.
    q.post();
    EXPECT_EQ(q.recordCount(), 1);
    q.setFilter("LIBELLE_CF = 'Bureau'");
    // A filter that matches nothing leaves eof set and recNo at 0.
    EXPECT_EQ(q.recordCount(), 0);
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.recNo(), 0);
}

TEST_F(DatasetTest, LocateOptions) {
    QueryDataset q(&db.connection(), "Q", "SELECT * FROM CENTRE_DE_FRAIS ORDER BY Val(CODE_CF)");
    q.open();
    EXPECT_TRUE(q.locate("LIBELLE_CF", "BUREAU"));
    // The default options find "BUREAU" in "Bureau", so they ignore case; passing 0 makes the
    // match exact.
    EXPECT_FALSE(q.locate("LIBELLE_CF", "BUREAU", 0));
    EXPECT_FALSE(q.locate("LIBELLE_CF", "tel", Dataset::CaseInsensitive | Dataset::PartialKey));
    // PartialKey matches only a prefix: 'tel' finds nothing, while 'ATEL' finds "Atelier" (code
    // 10), because "l'atelier" does not start with it.
    EXPECT_TRUE(q.locate("LIBELLE_CF", "ATEL", Dataset::CaseInsensitive | Dataset::PartialKey));
    EXPECT_EQ(q.fieldByName("CODE_CF").asString(), "10");
    // Several fields are named with ';' and given a list of values; "1" is the second row in Val
    // order, so recNo is 2.
    EXPECT_TRUE(q.locate("CODE_CF;LIBELLE_CF", QVariantList{"1", "l'atelier"}));
    EXPECT_EQ(q.recNo(), 2);
}

TEST_F(DatasetTest, RefreshKeepsTheCurrentRowByKey) {
    TableDataset t(&db.connection(), "T", "CENTRE_DE_FRAIS");
    t.open();
    t.locate("CODE_CF", "2");
    db.exec("INSERT INTO CENTRE_DE_FRAIS (CODE_CF) VALUES ('0')");
    // Refresh fetches the new row '0' and puts the cursor back on the row with key '2'.
    t.refresh();
    EXPECT_EQ(t.recordCount(), 5);
    EXPECT_EQ(t.fieldByName("CODE_CF").asString(), "2");
}

TEST_F(DatasetTest, ModelFollowsTheDatasetAndDisplaySuspension) {
    db.exec("INSERT INTO SALARIES (MATRICULE, NOM, DATE_ENTREE, BLOCK) VALUES ('7', 'Zed', '2026-03-09 00:00:00', True)");
    QueryDataset q(&db.connection(), "Q", "SELECT * FROM SALARIES");
    q.open();
    DatasetModel model(&q);
    // The Fatal tester aborts on any breach of the item-model rules while the model follows the
    // dataset.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setColumns({{"MATRICULE", "Matricule", 80}, {"DATE_ENTREE", "Date", 90}, {"BLOCK", "Bloqué", 40}});
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Date");
    // The model shows dates as dd/MM/yyyy and booleans as "True".
    EXPECT_EQ(model.index(0, 1).data().toString(), "09/03/2026");
    EXPECT_EQ(model.index(0, 2).data().toString(), "True");

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // While controls are disabled, filter changes emit no reset; enableControls then emits exactly
    // one.
    q.disableControls();
    q.setFilter("NOM = 'x'");
    q.setFiltered(true);
    q.setFiltered(false);
    EXPECT_EQ(resets.count(), 0);
    q.enableControls();
    EXPECT_EQ(resets.count(), 1);
    q.close();
    // Closing the dataset empties the model.
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(DatasetTest, TypedAccessConvertsAndHandlesNull) {
    db.exec("INSERT INTO SALARIES (MATRICULE, NBR_ENF_SCOLARISE) VALUES ('1', 3), ('2', NULL)");
    TableDataset t(&db.connection(), "T", "SALARIES");
    t.open();
    EXPECT_EQ(t.fieldByName("NBR_ENF_SCOLARISE").asInteger(), 3);
    EXPECT_EQ(t.fieldByName("NBR_ENF_SCOLARISE").asString(), "3");
    t.next();
    EXPECT_TRUE(t.fieldByName("NBR_ENF_SCOLARISE").isNull());
    // A null field reads as 0 through asInteger, as "" through asString, and as an invalid date
    // through asDateTime.
    EXPECT_EQ(t.fieldByName("NBR_ENF_SCOLARISE").asInteger(), 0);
    EXPECT_EQ(t.fieldByName("NOM").asString(), "");
    EXPECT_FALSE(t.fieldByName("DATE_SORTIE").asDateTime().isValid());
    t.edit();
    // Text that is not a number is refused for an integer field, while an empty string sets the
    // field to null.
    EXPECT_THROW(t.fieldByName("NBR_ENF_SCOLARISE").setAsString("deux"), AppError);
    t.fieldByName("NBR_ENF_SCOLARISE").setAsString("");
    EXPECT_TRUE(t.fieldByName("NBR_ENF_SCOLARISE").isNull());
    t.cancel();
}

TEST(DatasetModelText, SinglePrecisionShowsTheDigitsItHolds) {
    // The C locale of the tests uses the French decimal comma.
    const struct {
        float stored;
        const char* shown;
    } cases[] = {{0.3f, "0,3"}, {1.25f, "1,25"}, {2.0f, "2"}, {0.00001f, "0,00001"}, {12345678.0f, "12345678"}};
    for (const auto& c : cases)
        EXPECT_EQ(DatasetModel::defaultText(double(c.stored), int(FieldType::Single)), QString(c.shown)) << c.shown;
    // A null value shows as an empty string.
    EXPECT_EQ(DatasetModel::defaultText(QVariant(), int(FieldType::Single)), QString());
}

} // namespace
