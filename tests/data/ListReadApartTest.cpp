// Lists read apart from the window's thread: a search's first rows, and a long list's count.
#include "data/BackgroundReading.h"
#include "data/DatasetModel.h"
#include "data/QueryDataset.h"
#include "data/SqlQuery.h"
#include "support/TestDatabase.h"
#include "support/TestEngines.h"
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Natures labelled "Court" (3) and "Long" (more than a server list reads in one chunk).
constexpr int kLongRows = 5000;
const QString kByLabel = "SELECT CODE_NA, LIBELLE_NA FROM NATURE_ABS WHERE LIBELLE_NA = :L ORDER BY CODE_NA";
// In no order: a server reads it without sorting it first (a sort would count it).
const QString kUnsorted = "SELECT CODE_NA, LIBELLE_NA FROM NATURE_ABS WHERE LIBELLE_NA = :L";

// The same rows after a reading that takes minutes.
QString slowText() {
    const QString wait = TestDatabase::onServer() ? "(SELECT 1 FROM pg_sleep(600)) = 1"
                                                  : "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                                    "WHERE i < 2000000000) SELECT MAX(i) FROM n) > 0";
    return "SELECT CODE_NA, LIBELLE_NA FROM NATURE_ABS WHERE LIBELLE_NA = :L AND " + wait + " ORDER BY CODE_NA";
}

class ListReadApartTest : public ::testing::Test {
protected:
    ListReadApartTest() : list(&db.connection(), "L") {
        db.exec("INSERT INTO NATURE_ABS (CODE_NA, LIBELLE_NA) VALUES ('C1', 'Court'), ('C2', 'Court'), ('C3', 'Court')");
        db.exec(QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                        "INSERT INTO NATURE_ABS (CODE_NA, LIBELLE_NA) SELECT 'L' || (100000 + i), 'Long' FROM n").arg(kLongRows));
        list.setKeyField("CODE_NA");
    }
    ~ListReadApartTest() override {
        list.cancelReload();
        BackgroundReading::waitForIdle(60000);
    }

    static QVariantMap label(const QString& l) { return {{"L", l}}; }
    bool readDone() { return QTest::qWaitFor([this] { return !list.reloading(); }, 30000); }
    QString code(int row) const { return list.visibleValue(row, 0).toString(); }

    TestDatabase db;
    QueryDataset list;
};

TESTS_ON_BOTH_ENGINES(ListReadApartTest);

// The rows shown stay while a text is read apart; a second text supersedes the first,
// whose rows are never shown: the list takes the last text's rows once, and says so once.
TEST_F(ListReadApartTest, TheRowsShownStayUntilTheLastTextsRowsTakeTheirPlace) {
    list.reload(kByLabel, label("Court"));
    QSignalSpy reloaded(&list, &QueryDataset::reloaded), layouts(&list, &Dataset::layoutReset);
    list.reloadInBackground(kByLabel, label("Long"));
    list.reloadInBackground(kByLabel, label("Aucun"));
    list.reloadInBackground(kByLabel, label("Long"));
    EXPECT_TRUE(list.reloading());
    EXPECT_EQ(list.recordCount(), 3);
    EXPECT_EQ(code(0), "C1");
    EXPECT_EQ(list.param("L").toString(), "Court");
    ASSERT_TRUE(readDone());
    EXPECT_EQ(reloaded.count(), 1);
    EXPECT_EQ(layouts.count(), 1);
    EXPECT_EQ(list.param("L").toString(), "Long");
    EXPECT_EQ(code(0), "L100001");
    EXPECT_EQ(list.recordCount(), kLongRows);
    EXPECT_EQ(code(kLongRows - 1), "L105000");
    list.reloadInBackground(kByLabel, label("Court"));
    ASSERT_TRUE(readDone());
    EXPECT_EQ(list.recordCount(), 3);
    EXPECT_EQ(code(2), "C3");
}

// A reading under way is cancelled by the next one, and by cancelReload(): it stops at
// once rather than running its minutes, nothing of it is shown, and the readings after it
// are served (no cancel request reaches the connections they use).
TEST_F(ListReadApartTest, AReadingSupersededIsCancelledAndNeverShown) {
    list.reload(kByLabel, label("Court"));
    QSignalSpy reloaded(&list, &QueryDataset::reloaded), failed(&list, &QueryDataset::reloadFailed);
    list.reloadInBackground(slowText(), label("Long"));
    QTest::qWait(300);   // under way
    list.reloadInBackground(kByLabel, label("Long"));
    ASSERT_TRUE(readDone());
    EXPECT_EQ(list.recordCount(), kLongRows);
    list.reloadInBackground(slowText(), label("Court"));
    QTest::qWait(300);
    list.cancelReload();
    EXPECT_FALSE(list.reloading());
    EXPECT_TRUE(BackgroundReading::waitForIdle(30000)) << "a cancelled reading ran on";
    QCoreApplication::processEvents();
    EXPECT_EQ(list.recordCount(), kLongRows);
    EXPECT_EQ(list.sql(), kByLabel);
    EXPECT_EQ(failed.count(), 0);
    for (const char* l : {"Court", "Long", "Court"}) {
        list.reloadInBackground(kByLabel, label(l));
        ASSERT_TRUE(readDone());
    }
    EXPECT_EQ(failed.count(), 0) << qPrintable(failed.value(0).value(0).toString());
    EXPECT_EQ(reloaded.count(), 4);
    EXPECT_EQ(list.recordCount(), 3);
}

// A text the database refuses leaves the list as it was, and says why.
TEST_F(ListReadApartTest, ATextThatCannotBeReadLeavesTheListAsItWas) {
    list.reload(kByLabel, label("Court"));
    QSignalSpy failed(&list, &QueryDataset::reloadFailed);
    list.reloadInBackground("SELECT CODE_NA, NO_SUCH_COLUMN FROM NATURE_ABS", {});
    ASSERT_TRUE(readDone());
    ASSERT_EQ(failed.count(), 1);
    EXPECT_FALSE(failed.value(0).value(0).toString().isEmpty());
    EXPECT_EQ(list.sql(), kByLabel);
    EXPECT_EQ(list.recordCount(), 3);
}

// A long list shows its first rows at once and is counted apart; the count adds the rest
// to the view. Ctrl+End's count (countAll) does not wait for it.
TEST_F(ListReadApartTest, ALongListIsShownBeforeItsCountWhichAddsTheRestOnceMadeApart) {
    list.reload(kUnsorted, label("Long"));
    DatasetModel model(&list);
    model.setColumns({{"CODE_NA", "Code", 80}});
    EXPECT_LT(model.rowCount(), kLongRows);
    EXPECT_GE(model.rowCount(), Dataset::kRunRows);
    EXPECT_FALSE(list.countIsKnown());
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount() == kLongRows; }, 30000)) << model.rowCount();
    EXPECT_TRUE(model.index(kLongRows - 1, 0).data().toString().startsWith('L'));

    list.reload(kUnsorted, label("Long"));
    model.setColumns({{"CODE_NA", "Code", 80}});
    ASSERT_LT(model.rowCount(), kLongRows);
    model.countAll();
    EXPECT_EQ(model.rowCount(), kLongRows);
    QTest::qWait(50);
    EXPECT_EQ(model.rowCount(), kLongRows);

    // A view scrolled to the end of what it shows reads on.
    list.reload(kUnsorted, label("Long"));
    model.setColumns({{"CODE_NA", "Code", 80}});
    const int shown = model.rowCount();
    ASSERT_TRUE(model.canFetchMore({}));
    model.fetchMore({});
    EXPECT_GT(model.rowCount(), shown);
    EXPECT_LE(model.rowCount(), kLongRows);
}

// Short lists are counted by their first run: nothing is made apart.
TEST_F(ListReadApartTest, AShortListIsCountedByItsFirstRun) {
    list.reload(kByLabel, label("Court"));
    DatasetModel model(&list);
    model.setColumns({{"CODE_NA", "Code", 80}});
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_TRUE(list.countIsKnown());
    EXPECT_FALSE(model.canFetchMore({}));
}

} // namespace
