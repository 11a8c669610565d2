// The server ends the connection in the middle of a write transaction (restarted, the
// network cut): what the transaction wrote is gone, and nothing the program sends after
// it, believing the transaction still open, may be written outside it.
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/ServerConnection.h"
#include "data/ServerSchema.h"
#include "data/SqlQuery.h"
#include "support/TestServer.h"
#include <gtest/gtest.h>

namespace {

void addNature(Connection& c, const QString& code) {
    SqlQuery q(c, "INSERT INTO NATURE_ABS (CODE_NA, LIBELLE_NA) VALUES (?, ?)");
    q.bind(1, code);
    q.bind(2, code);
    q.exec();
}

qlonglong natures(Connection& c) { return SqlQuery::scalar(c, "SELECT COUNT(*) FROM NATURE_ABS").toLongLong(); }

TEST(ServerTransactions, ATransactionTheServerEndedIsNeverCarriedOnOutsideIt) {
    TestServer server;
    ASSERT_TRUE(server.isReady());
    {
        ServerConnection pg(server.conninfo());
        ServerSchema::create(pg);
    }
    Connection c;
    c.openServer(server.conninfo());
    c.begin();
    addNature(c, "A");
    TestServer::endConnections(server.name());

    // Each write after the loss fails, savepoint or not: the server is back, but the
    // transaction they belonged to is not.
    for (const QString& code : {QStringLiteral("B"), QStringLiteral("C")})
        EXPECT_THROW(atomically(c, [&] { addNature(c, code); }), AppError) << code.toStdString();
    EXPECT_THROW(addNature(c, "D"), AppError);
    EXPECT_THROW(c.exec("COMMIT"), AppError);   // never reported as done
    EXPECT_TRUE(c.isInTransaction());
    c.exec("ROLLBACK");
    EXPECT_FALSE(c.isInTransaction());

    // The connection then works as before, in transactions of its own.
    EXPECT_EQ(natures(c), 0);
    inTransaction(c, [&] { addNature(c, "E"); });
    EXPECT_EQ(natures(c), 1);

    // A transaction begun anew after a loss nobody rolled back starts clean.
    c.begin();
    addNature(c, "F");
    TestServer::endConnections(server.name());
    EXPECT_THROW(c.exec("COMMIT"), AppError);
    inTransaction(c, [&] { addNature(c, "G"); });
    EXPECT_EQ(SqlQuery::scalar(c, "SELECT COUNT(*) FROM NATURE_ABS WHERE CODE_NA IN ('E', 'G')").toLongLong(), 2);
    EXPECT_EQ(natures(c), 2);
}

} // namespace
