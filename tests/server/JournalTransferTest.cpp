// A copy between a file and a server carries the journal as it is and adds nothing to it.
#include "data/DataTransfer.h"
#include "data/DatabaseCopy.h"
#include "data/JournalIdentity.h"
#include "data/ServerConnection.h"
#include "data/SqlQuery.h"
#include "support/TestDatabase.h"
#include "support/TestServer.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

qint64 fileEntries(Connection& c) { return SqlQuery::scalar(c, "SELECT COUNT(*) FROM JOURNAL").toLongLong(); }
qint64 serverEntries(ServerConnection& c) { return c.scalar("SELECT count(*) FROM journal").toLongLong(); }

TEST(JournalTransfer, MigrateCarriesTheJournalBothWaysAndAddsNoEntry) {
    JournalIdentity::setFixed("durand", "BUREAU-2");
    TestDatabase file(TestDatabase::Demo);
    {
        // Two changes the program journals on the file.
        Connection c;
        file.openAnother(c);
        c.exec("UPDATE SALARIES SET NOM = 'Autre' WHERE MATRICULE = '1001'");
        c.exec("DELETE FROM ABSSENCES WHERE ID = (SELECT MIN(ID) FROM ABSSENCES)");
        ASSERT_EQ(fileEntries(c), 2);
    }
    TestServer server;
    ASSERT_TRUE(server.isReady());
    ServerConnection pg(server.conninfo());
    DataTransfer::fileToServer(file.connection(), pg, false);
    EXPECT_EQ(serverEntries(pg), 2);
    EXPECT_EQ(DataTransfer::serverDigest(pg, "JOURNAL"), DataTransfer::fileDigest(file.connection(), "JOURNAL"));
    // Copied again over what the server holds: its triggers are off while the copy writes.
    DataTransfer::fileToServer(file.connection(), pg, true);
    EXPECT_EQ(serverEntries(pg), 2);
    pg.exec("UPDATE salaries SET nom = 'Encore' WHERE matricule = '1001'");
    EXPECT_EQ(serverEntries(pg), 3);
    EXPECT_EQ(pg.scalar("SELECT personne || ' ' || poste FROM journal ORDER BY id DESC LIMIT 1").toString(), "durand BUREAU-2");

    // Back into a file the program has open and journals.
    TestDatabase back;
    QString target;
    back.connection().close();
    DatabaseCopy::copy(server.conninfo(), back.path(), false, target);
    Connection reopened;
    back.openAnother(reopened);
    EXPECT_EQ(fileEntries(reopened), 3);
    EXPECT_EQ(DataTransfer::fileDigest(reopened, "JOURNAL"), DataTransfer::serverDigest(pg, "JOURNAL"));
    JournalIdentity::setFixed({}, {});
}

} // namespace
