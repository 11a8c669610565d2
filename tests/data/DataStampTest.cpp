// The stamp of what a reading sees: equal stamps promise equal rows, so every kind of
// write must change it, and nothing but a write may be needed to keep it.
#include "data/Connection.h"
#include "data/SqlQuery.h"
#include "support/TestDatabase.h"
#include "support/TestEngines.h"
#include <gtest/gtest.h>

namespace {

class DataStamp : public ::testing::Test {
protected:
    void SetUp() override { db.openAnother(other); }
    QString stamp() { return db.connection().dataStamp(); }
    TestDatabase db;
    Connection other;   // another desk on the same database
};

TESTS_ON_BOTH_ENGINES(DataStamp);

TEST_F(DataStamp, ReadingsKeepItAndEveryWriteChangesIt) {
    // The server's stamp also moves with any other database's commits on the same cluster
    // (the tests share one): readings must leave it as it was at least once in a few tries.
    QString before;
    bool kept = false;
    for (int attempt = 0; attempt < 20 && !kept; ++attempt) {
        before = stamp();
        ASSERT_FALSE(before.isEmpty());
        SqlQuery::scalar(db.connection(), QStringLiteral("SELECT count(*) FROM SALARIES"));
        SqlQuery::scalar(other, QStringLiteral("SELECT count(*) FROM SALARIES"));
        kept = stamp() == before;
    }
    EXPECT_TRUE(kept) << "a reading is no write";

    const struct {
        const char* what;
        Connection* by;
        const char* sql;
    } writes[] = {
        {"a row added here", &db.connection(), "INSERT INTO FONCTIONS (CODE_FO, LIBELLE_FO) VALUES ('F1', 'Chef')"},
        {"a row changed by another desk", &other, "UPDATE FONCTIONS SET LIBELLE_FO = 'Chef d''équipe' WHERE CODE_FO = 'F1'"},
        {"a row deleted here", &db.connection(), "DELETE FROM FONCTIONS WHERE CODE_FO = 'F1'"},
        {"a table made by another desk", &other, "CREATE TABLE EXTRA (A INTEGER)"},
    };
    QString last = before;
    for (const auto& w : writes) {
        w.by->exec(QString::fromUtf8(w.sql));
        const QString now = stamp();
        EXPECT_NE(now, last) << w.what;
        last = now;
    }
}

TEST_F(DataStamp, AnotherConnectionNeverSharesIt) {
    EXPECT_NE(other.dataStamp(), stamp());
    Connection reopened;
    db.openAnother(reopened);
    EXPECT_NE(reopened.dataStamp(), other.dataStamp());
    Connection closed;
    EXPECT_TRUE(closed.dataStamp().isEmpty());
}

// Inside a transaction of its own, a server connection cannot tell its own writes from
// its snapshot: it says it does not know rather than promise equal rows.
TEST_F(DataStamp, AWriteInsideAnOpenTransactionChangesItOrLeavesItUnknown) {
    db.connection().begin();
    const QString inside = stamp();
    db.connection().exec(QStringLiteral("INSERT INTO FONCTIONS (CODE_FO, LIBELLE_FO) VALUES ('F2', 'Aide')"));
    const QString written = stamp();
    EXPECT_TRUE(written.isEmpty() || written != inside);
    db.connection().exec(QStringLiteral("ROLLBACK"));
}

} // namespace
