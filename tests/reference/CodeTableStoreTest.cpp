/*
 * Checks CodeTableStore against the FONCTIONS table. Each test seeds three function codes, opens
 * the data module and builds a fresh store over the FDQueryFON list, keyed on CODE_FO. The tests
 * show that lookups and writes find rows by key in the database and ignore the list's filter and
 * cursor. A code that SALARIES or ABSSENCES rows still use is counted, and its deletion is refused
 * with a message that gives the count. A failed write leaves the dataset in Browse with no pending
 * row. labelOf reads labels straight through the connection, so it sees what was really stored.
 */
#include "data/AppError.h"
#include "dm/DM.h"
#include "reference/CodeTableStore.h"
#include "support/FakeMessageService.h"
#include "support/TestDatabase.h"
#include "data/SqlQuery.h"
#include "support/TestEngines.h"
#include <gtest/gtest.h>

namespace {

class CodeTableStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The rows go in before openDataModule, so the list loads all three. The doubled quote
        // stores O'Neil, and the lowercase 'abc' lets the tests check letter case.
        db.exec("INSERT INTO FONCTIONS (CODE_FO, LIBELLE_FO) VALUES ('10', 'Chef'), ('20', 'O''Neil'), ('abc', 'Minuscules')");
        db.openDataModule();
    }
    Dataset& list() { return *DataModule1->FDQueryFON; }
    // Each call builds a new store over the same list, so nothing held by one store carries into
    // the next assertion.
    CodeTableStore store() { return CodeTableStore(list(), "FONCTIONS", "CODE_FO"); }
    // The code is passed as the bound parameter :C, so quotes in it need no escaping.
    QString labelOf(const QString& code) {
        return SqlQuery::scalar(DataModule1->FDConnection1, "SELECT LIBELLE_FO FROM FONCTIONS WHERE CODE_FO = :C", {{"C", code}})
            .toString();
    }

    FakeMessageService messages;
    TestDatabase db;
};

TESTS_ON_BOTH_ENGINES(CodeTableStoreTest);

// The filter leaves only row '10' in the list, yet '20' is still found. 'ABC' matches the stored
// 'abc', '2' is no prefix match, and the quoted OR text matches nothing. The list keeps its filter
// and its single row afterwards.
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

// With the list filtered to '10', its cursor cannot sit on '20'. The update still reaches row
// '20', and row '10' keeps its label.
TEST_F(CodeTableStoreTest, ModifiesTheLoadedRowWhereverTheCursorWentAndThroughASearch) {
    list().setFilter("CODE_FO = '10'");
    list().setFiltered(true);
    store().modify("20", {{"CODE_FO", "20"}, {"LIBELLE_FO", "Chef d'atelier"}});
    EXPECT_EQ(labelOf("20"), "Chef d'atelier");
    EXPECT_EQ(labelOf("10"), "Chef");
}

// The row is removed behind the store's back and the list refreshed. modify must throw, and it
// must not leave the dataset stuck outside Browse.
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

// Employees 1 and 2 use '20', employee 3 uses 'ABC' (stored as 'abc'), employee 4 uses '10 ' with
// a trailing blank and employee 5 uses 'É1'. That gives '20'→2, 'abc'→1, '10'→0 and 'é1'→1. 'é1'
// is not in FONCTIONS at all, so the count looks only at SALARIES.
TEST_F(CodeTableStoreTest, ACodeInUseCountsItsRecordsAndIsNotDeleted) {
    DataModule1->FDConnection1.exec("INSERT INTO SALARIES (MATRICULE, NOM, FONCTION) VALUES ('1', 'A', '20'), ('2', 'B', '20'),"
                                    " ('3', 'C', 'ABC'), ('4', 'D', '10 '), ('5', 'E', 'É1')");
    struct Case {
        QString code;
        int users;
    };
    // Compared as the program's joins: letter case ignored, accented capitals included, blanks not.
    for (const Case& c : {Case{"20", 2}, Case{"abc", 1}, Case{"10", 0}, Case{"é1", 1}}) {
        EXPECT_EQ(store().usageCount(c.code), c.users) << qPrintable(c.code);
        // The refusal text is empty exactly when no employee uses the code.
        EXPECT_EQ(store().deleteRefusal(c.code).isEmpty(), c.users == 0) << qPrintable(c.code);
    }
    EXPECT_EQ(store().deleteRefusal("20"), "Suppression impossible : le code \"20\" est utilisé par 2 salarié(s).");

    // removeCurrent acts on the cursor row, so the cursor is placed first. It throws the same text
    // deleteRefusal gives, and the row stays.
    ASSERT_TRUE(list().locate("CODE_FO", "20"));
    try {
        store().removeCurrent();
        FAIL() << "a code in use was deleted";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), store().deleteRefusal("20"));
    }
    EXPECT_EQ(labelOf("20"), "O'Neil");
    ASSERT_TRUE(list().locate("CODE_FO", "10"));
    // '10' has no users, because '10 ' does not match it, so this removal goes through. COUNT(*)
    // is then 0, which toBool reads as false.
    store().removeCurrent();
    EXPECT_FALSE(SqlQuery::scalar(DataModule1->FDConnection1, "SELECT COUNT(*) FROM FONCTIONS WHERE CODE_FO = '10'").toBool());
}

// One shared set of rows feeds all four code tables. CENTRE_DE_FRAIS 'X' is used by employees 1
// and 2 (2), FONCTION 'X' by employee 1 (1) and TYPE_CONTRAT 'X' by employee 1 (1). NATURE_ABS
// counts the three ABSSENCES rows instead, so its message says absence(s).
TEST_F(CodeTableStoreTest, EachCodeTableCountsItsOwnUsers) {
    Connection& c = DataModule1->FDConnection1;
    c.exec("INSERT INTO SALARIES (MATRICULE, NOM, CENTRE_DE_FRAIS, FONCTION, TYPE_CONTRAT) VALUES ('1', 'A', 'X', 'X', 'X'),"
           " ('2', 'B', 'X', 'Y', 'Y'), ('3', 'C', '50%', 'Y', 'Y')");
    c.exec("INSERT INTO ABSSENCES (MATRICULE_SA, [DATE], CODE_NA, ABS) VALUES ('1', '2026-03-02 00:00:00', 'X', 1),"
           " ('1', '2026-03-03 00:00:00', 'X', 1), ('2', '2026-03-02 00:00:00', 'X', 1)");
    struct Case {
        Dataset* dataset;
        const char* table;
        const char* codeField;
        int users;
        const char* word;
    };
    const Case cases[] = {{DataModule1->FDQueryCF, "CENTRE_DE_FRAIS", "CODE_CF", 2, "salarié(s)"},
                          {DataModule1->FDQueryFON, "FONCTIONS", "CODE_FO", 1, "salarié(s)"},
                          {DataModule1->FDTable_TypesContrats, "TYPES_CONTRATS", "CODE", 1, "salarié(s)"},
                          {DataModule1->FDTablenatureabsence, "NATURE_ABS", "CODE_NA", 3, "absence(s)"}};
    for (const Case& k : cases) {
        const CodeTableStore s(*k.dataset, k.table, k.codeField);
        EXPECT_EQ(s.usageCount("X"), k.users) << k.table;
        EXPECT_EQ(s.deleteRefusal("X"), QString("Suppression impossible : le code \"X\" est utilisé par %1 %2.").arg(k.users).arg(k.word));
    }
    // A percent sign in the code is shown as it is.
    EXPECT_EQ(CodeTableStore(*DataModule1->FDQueryCF, "CENTRE_DE_FRAIS", "CODE_CF").deleteRefusal("50%"),
              "Suppression impossible : le code \"50%\" est utilisé par 1 salarié(s).");
}

// '10' already exists, so the insert is refused. The dataset must return to Browse with its row
// count unchanged, and the stored label must be untouched.
TEST_F(CodeTableStoreTest, AFailedAddLeavesNoPendingRow) {
    const int before = list().recordCount();
    EXPECT_THROW(store().add({{"CODE_FO", "10"}, {"LIBELLE_FO", "Doublon"}}), AppError);   // the key refuses it
    EXPECT_EQ(list().state(), Dataset::State::Browse);
    EXPECT_EQ(list().recordCount(), before);
    EXPECT_EQ(labelOf("10"), "Chef");
}

} // namespace
