/*
 * Tests a cache that keeps prepared statements by their SQL text, and the query class that reuses
 * them. RecordingStatement writes "reset", "cleared" and "finalized" into a string list the test
 * owns, so the first two tests can read back what the cache did to each statement and in what
 * order. nameOf tells which recorded statement came back. The fixture tests run real queries
 * through SqlQuery. They check that a query made again sees neither the old bindings nor its old
 * rows, and that two open queries of one text read apart. They also check that a query outliving
 * its closed connection is let go of, and that a table that was dropped and made again is read
 * with its new columns.
 */
#include "data/AppError.h"
#include "data/SqlQuery.h"
#include "data/StatementCache.h"
#include "support/TestDatabase.h"
#include "support/TestEngines.h"
#include <gtest/gtest.h>

namespace {

// A statement that says what was done to it.
class RecordingStatement : public EngineStatement {
public:
    // The log is borrowed, not owned. The list must outlive every statement, because the
    // destructor still writes "finalized" into it.
    explicit RecordingStatement(QStringList* log, QString name) : m_log(log), m_name(std::move(name)) {}
    ~RecordingStatement() override { *m_log << m_name + " finalized"; }
    QStringList parameterNames() const override { return {}; }
    void bind(int, const QVariant&) override {}
    void bindText(int, const QByteArray&) override {}
    bool next() override { return false; }
    // reset and clearBindings append to the same log. The first test expects "a reset" before "a
    // cleared" once a statement is given back.
    void reset() override { *m_log << m_name + " reset"; }
    void clearBindings() override { *m_log << m_name + " cleared"; }
    int columnCount() const override { return 0; }
    QString columnName(int) const override { return {}; }
    QString declaredType(int) const override { return {}; }
    bool isNull(int) const override { return true; }
    double real(int) const override { return 0; }
    qint64 integer(int) const override { return 0; }
    const char* utf8(int) const override { return nullptr; }
    int bytes(int) const override { return 0; }
    QVariant value(int) const override { return {}; }
    const QString& name() const { return m_name; }

private:
    QStringList* m_log;
    QString m_name;
};

// Valid only for statements the test itself made as RecordingStatement, since the static_cast
// checks nothing.
const QString& nameOf(const std::unique_ptr<EngineStatement>& s) { return static_cast<RecordingStatement&>(*s).name(); }

TEST(StatementCache, AStatementGivenBackIsResetClearedAndHandedToTheNextUserOfItsText) {
    QStringList log;
    StatementCache cache;
    // An empty cache hands back nullptr for any text.
    EXPECT_EQ(cache.take("SELECT 1"), nullptr);
    cache.giveBack("SELECT 1", std::make_unique<RecordingStatement>(&log, "a"));
    // The reset and the clearing happen inside giveBack itself, before any later take.
    EXPECT_EQ(log, QStringList({"a reset", "a cleared"}));
    EXPECT_EQ(cache.take("SELECT 2"), nullptr) << "another text";
    std::unique_ptr<EngineStatement> again = cache.take("SELECT 1");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(nameOf(again), "a");
    // A take removes the statement from the cache, so a second take of the same text finds
    // nothing.
    EXPECT_EQ(cache.take("SELECT 1"), nullptr) << "handed out once";
}

TEST(StatementCache, OneIdleStatementATextAndTheLeastRecentlyUsedGoFirst) {
    QStringList log;
    StatementCache cache;
    cache.giveBack("SELECT 1", std::make_unique<RecordingStatement>(&log, "first"));
    cache.giveBack("SELECT 1", std::make_unique<RecordingStatement>(&log, "second"));
    // A second statement given back for a text already held is finalized at once, so at most one
    // stays idle for each text. The test does not say which of the two is kept.
    EXPECT_EQ(log.filter("finalized").size(), 1);
    EXPECT_EQ(cache.idleCount(), 1);

    // Adding kKept more texts would make kKept + 1 idle, one over the limit, so the least recently
    // used, "SELECT 1", is finalized. That brings the count of finalized statements to 2.
    for (int i = 0; i < StatementCache::kKept; ++i)
        cache.giveBack(QString("SELECT %1").arg(i + 10), std::make_unique<RecordingStatement>(&log, QString::number(i + 10)));
    EXPECT_EQ(cache.idleCount(), StatementCache::kKept);
    EXPECT_EQ(cache.take("SELECT 1"), nullptr) << "the least recently used went";
    // The returned unique_ptr is a temporary destroyed at the end of this statement, which
    // finalizes "10". That is the third "finalized" counted next.
    EXPECT_NE(cache.take("SELECT 10"), nullptr);
    EXPECT_EQ(log.filter("finalized").size(), 3);
    cache.clear();
    EXPECT_EQ(cache.idleCount(), 0);
    // clear finalizes the kKept − 1 statements still idle, so the total is 3 + kKept − 1 = 2 +
    // kKept.
    EXPECT_EQ(log.filter("finalized").size(), 2 + StatementCache::kKept);
}

class StatementReuse : public ::testing::Test {
protected:
    // Two rows. Ordered by code, CP ("Congé payé") comes before MAL.
    StatementReuse() {
        db.exec("INSERT INTO NATURE_ABS (CODE_NA, LIBELLE_NA) VALUES ('MAL', 'Maladie')");
        db.exec("INSERT INTO NATURE_ABS (CODE_NA, LIBELLE_NA) VALUES ('CP', 'Congé payé')");
    }
    TestDatabase db;
};

TESTS_ON_BOTH_ENGINES(StatementReuse);

// Two parameters, so a statement reused with one of them still bound would return an extra row.
const QString kLabel = "SELECT LIBELLE_NA FROM NATURE_ABS WHERE CODE_NA = :Code OR CODE_NA = :Other ORDER BY CODE_NA";

TEST_F(StatementReuse, AQueryMadeAgainReadsFreshRowsWithoutTheLastValuesBound) {
    {
        // This query is left with a row unread. The next query of the same text must not start
        // from that half-read state.
        SqlQuery q(db.connection(), kLabel);
        q.bind("Code", "MAL");
        q.bind("Other", "CP");
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.textValue(0), "Congé payé");
        // Left in the middle of its rows.
    }
    db.exec("UPDATE NATURE_ABS SET LIBELLE_NA = 'Maladie ordinaire' WHERE CODE_NA = 'MAL'");
    SqlQuery q(db.connection(), kLabel);
    // A leftover binding of Other to 'CP' would make "Congé payé" come first. Left null, Other
    // matches no row, so only MAL's row comes back.
    q.bindAll({{"Code", "MAL"}});   // Other unbound: null again, matching nothing
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.textValue(0), "Maladie ordinaire");
    EXPECT_FALSE(q.next());
}

TEST_F(StatementReuse, TwoQueriesOfOneTextOpenAtOnceReadApart) {
    // outer has read only "Congé payé" when inner opens the same text.
    SqlQuery outer(db.connection(), kLabel);
    outer.bindAll({{"Code", "MAL"}, {"Other", "CP"}});
    ASSERT_TRUE(outer.next());
    {
        SqlQuery inner(db.connection(), kLabel);
        inner.bindAll({{"Code", "MAL"}});
        ASSERT_TRUE(inner.next());
        EXPECT_EQ(inner.textValue(0), "Maladie");
        EXPECT_FALSE(inner.next());
    }
    // outer's second row is still "Maladie", so inner's reading did not move or rebind outer.
    ASSERT_TRUE(outer.next());
    EXPECT_EQ(outer.textValue(0), "Maladie");
}

TEST_F(StatementReuse, AQueryKeptAfterItsConnectionClosedEndsQuietly) {
    auto q = std::make_unique<SqlQuery>(db.connection(), kLabel);
    q->bindAll({{"Code", "MAL"}});
    ASSERT_TRUE(q->next());
    // The connection closes while q still holds a live statement, and q is destroyed only after
    // that.
    db.connection().close();
    q.reset();
    db.reopen();
    // A count of 2 after reopening shows the database is usable after that order of events.
    EXPECT_EQ(SqlQuery::scalar(db.connection(), "SELECT COUNT(*) FROM NATURE_ABS").toInt(), 2);
}

TEST_F(StatementReuse, ATableMadeAgainIsReadAsItNowIs) {
    db.exec("CREATE TABLE ESSAI (A INTEGER)");
    db.exec("INSERT INTO ESSAI (A) VALUES (1)");
    const QString all = "SELECT * FROM ESSAI";
    {
        SqlQuery q(db.connection(), all);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.columnCount(), 1);
    }
    db.exec("DROP TABLE ESSAI");
    // With the table gone, running the same text fails with AppError instead of reading through an
    // earlier statement.
    EXPECT_THROW(SqlQuery(db.connection(), all).exec(), AppError);
    db.exec("CREATE TABLE ESSAI (A INTEGER, B TEXT)");
    db.exec("INSERT INTO ESSAI (A, B) VALUES (2, 'deux')");
    SqlQuery q(db.connection(), all);
    ASSERT_TRUE(q.next());
    // Two columns: the query reads the new table's shape, not the one-column shape of the first
    // reading.
    ASSERT_EQ(q.columnCount(), 2);
    EXPECT_EQ(q.textValue(1), "deux");
}

} // namespace
