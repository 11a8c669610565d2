#include "data/AppError.h"
#include "dm/DM.h"
#include "reference/CodeTableStore.h"
#include "support/FakeMessageService.h"
#include "support/TestDatabase.h"
#include "data/SqlQuery.h"
#include <gtest/gtest.h>

namespace {

class CodeTableStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.exec("INSERT INTO FONCTIONS (CODE_FO, LIBELLE_FO) VALUES ('10', 'Chef'), ('20', 'O''Neil'), ('abc', 'Minuscules')");
        db.openDataModule();
    }
    Dataset& list() { return *DataModule1->FDQueryFON; }
    CodeTableStore store() { return CodeTableStore(list(), "FONCTIONS", "CODE_FO"); }
    QString labelOf(const QString& code) {
        return SqlQuery::scalar(DataModule1->FDConnection1, "SELECT LIBELLE_FO FROM FONCTIONS WHERE CODE_FO = :C", {{"C", code}})
            .toString();
    }

    FakeMessageService messages;
    TestDatabase db;
};

TEST_F(CodeTableStoreTest, FindsACodeAsTheKeyComparesItWithoutTouchingTheList) {
    list().setFilter("CODE_FO = '10'");
    list().setFiltered(true);
    EXPECT_TRUE(store().codeExists("20"));
    EXPECT_TRUE(store().codeExists("ABC"));
    EXPECT_FALSE(store().codeExists("2"));
    EXPECT_FALSE(store().codeExists("' OR '1'='1"));
    EXPECT_TRUE(list().filtered());
    EXPECT_EQ(list().recordCount(), 1);
}

TEST_F(CodeTableStoreTest, ModifiesTheLoadedRowWhereverTheCursorWentAndThroughASearch) {
    list().setFilter("CODE_FO = '10'");
    list().setFiltered(true);
    store().modify("20", {{"CODE_FO", "20"}, {"LIBELLE_FO", "Chef d'atelier"}});
    EXPECT_EQ(labelOf("20"), "Chef d'atelier");
    EXPECT_EQ(labelOf("10"), "Chef");
}

TEST_F(CodeTableStoreTest, ARowDeletedMeanwhileIsAnErrorAndNothingIsWritten) {
    DataModule1->FDConnection1.exec("DELETE FROM FONCTIONS WHERE CODE_FO = '20'");
    list().refresh();
    try {
        store().modify("20", {{"CODE_FO", "20"}, {"LIBELLE_FO", "X"}});
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), "Enregistrement non trouvé pour modification");
    }
    EXPECT_EQ(list().state(), Dataset::State::Browse);
}

TEST_F(CodeTableStoreTest, AFailedAddLeavesNoPendingRow) {
    const int before = list().recordCount();
    EXPECT_THROW(store().add({{"CODE_FO", "10"}, {"LIBELLE_FO", "Doublon"}}), AppError);   // the key refuses it
    EXPECT_EQ(list().state(), Dataset::State::Browse);
    EXPECT_EQ(list().recordCount(), before);
    EXPECT_EQ(labelOf("10"), "Chef");
}

} // namespace
