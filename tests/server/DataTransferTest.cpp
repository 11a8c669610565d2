// Copying the program's tables between a database file and a PostgreSQL server.
#include "data/AppError.h"
#include "data/DataTransfer.h"
#include "data/Schema.h"
#include "data/ServerConnection.h"
#include "data/ServerSchema.h"
#include "data/SqlQuery.h"
#include "support/TestDatabase.h"
#include "support/TestServer.h"
#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Hashes the whole file with SHA-256 rather than returning its bytes, so two calls can be compared
// to tell whether any byte changed; a file that cannot be opened gives an empty array.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

// Values a careless copy would break: quotes, brackets, percent signs, tabs, line ends,
// backslashes, Arabic and a pictograph, a 255-character text, a threshold in single
// precision, empty dates and a gap in the counters.
const QString kAwkward = QStringLiteral("O'Neil [x] 50% \\N a\tb\nc\r\\ تجريبي 🙂");

// Writes one row into each of four tables: a cost centre whose code holds a quote and a percent
// sign, a nature with a NULL label, an empty heading and a 0.1 threshold, an employee with no
// dates, and an absence numbered 900000, which the counter test expects the server to continue
// from.
void addAwkwardRows(TestDatabase& db) {
    Connection& c = db.connection();
    // Bound parameters keep the quote and percent sign out of the SQL text, so the checks below
    // can find this row with a doubled-quote literal.
    SqlQuery cf(c, "INSERT INTO CENTRE_DE_FRAIS (CODE_CF, LIBELLE_CF, LIBELLE_CF_A) VALUES (?1, ?2, ?3)");
    cf.bind(1, QStringLiteral("O'N%"));
    cf.bind(2, kAwkward);
    cf.bind(3, QString(255, QChar(0x0628)));
    cf.exec();
    db.exec("INSERT INTO NATURE_ABS (CODE_NA, LIBELLE_NA, RUB_NA, DUPLICATE, RETIRE_PANIER, SEUIL_PANIER, UNITE, EST_VRAI_ABSENCE) "
            "VALUES ('ZZ', NULL, '', 1, 0, 0.1, 'Jours', 1)");
    db.exec("INSERT INTO SALARIES (MATRICULE, NOM, BLOCK) VALUES ('é7', 'Sans dates', 1)");
    db.exec("INSERT INTO ABSSENCES (ID, MATRICULE_SA, [DATE], CODE_NA, ABS) VALUES (900000, 'é7', '2026-03-02 00:00:00', 'ZZ', 0.125)");
}

// Each test gets a fresh demo file and its own server; pg is built only after isReady passes, so a
// server that is not ready ends the test before any connection is tried.
class DataTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.isReady());
        pg = std::make_unique<ServerConnection>(server.conninfo());
    }
    // Table names are bracketed as the file's SQL needs, as for the DATE column elsewhere.
    qint64 fileRows(TestDatabase& db, const QString& table) {
        return SqlQuery::scalar(db.connection(), QStringLiteral("SELECT count(*) FROM [%1]").arg(table)).toLongLong();
    }
    TestDatabase file{TestDatabase::Demo};
    TestServer server;
    std::unique_ptr<ServerConnection> pg;
};

TEST_F(DataTransferTest, FileToServerAndBackKeepsEveryValue) {
    addAwkwardRows(file);
    // With false nothing may be replaced; the server is empty here, so the copy must go through,
    // and the report holds one entry per schema table, with its name and the rows copied.
    const DataTransfer::Report there = DataTransfer::fileToServer(file.connection(), *pg, false);
    ASSERT_EQ(there.size(), Schema::tableNames().size());
    for (const auto& t : there) {
        SCOPED_TRACE(t.table.toStdString());
        EXPECT_EQ(t.rows, fileRows(file, t.table));
        // Equal counts are not enough: the server digest of each table must match the file digest
        // of the same table, value for value.
        EXPECT_EQ(DataTransfer::serverDigest(*pg, t.table), DataTransfer::fileDigest(file.connection(), t.table));
    }
    EXPECT_EQ(pg->scalar("SELECT libelle_cf FROM centre_de_frais WHERE code_cf = 'O''N%'").toString(), kAwkward);
    // The threshold column must arrive on the server as single precision, the type named real.
    EXPECT_EQ(pg->scalar("SELECT pg_typeof(seuil_panier)::text FROM nature_abs LIMIT 1").toString(), "real");
    EXPECT_EQ(pg->scalar("SELECT block FROM salaries WHERE matricule = 'é7'").toLongLong(), 1);

    TestDatabase back;
    const DataTransfer::Report home = DataTransfer::serverToFile(*pg, back.connection(), false);
    for (const auto& t : home) {
        SCOPED_TRACE(t.table.toStdString());
        EXPECT_EQ(t.rows, fileRows(file, t.table));
        EXPECT_EQ(DataTransfer::fileDigest(back.connection(), t.table), DataTransfer::fileDigest(file.connection(), t.table));
    }
    EXPECT_EQ(SqlQuery::scalar(back.connection(), "SELECT LIBELLE_CF FROM CENTRE_DE_FRAIS WHERE CODE_CF = 'O''N%'").toString(), kAwkward);
    // Exact equality: after passing through the server's real column, the threshold must read back
    // as the same 0.1 the row was written with.
    EXPECT_EQ(SqlQuery::scalar(back.connection(), "SELECT SEUIL_PANIER FROM NATURE_ABS WHERE CODE_NA = 'ZZ'").toDouble(), 0.1);
    // A date never set must come back as NULL, not as an empty text or a default date.
    EXPECT_TRUE(SqlQuery::scalar(back.connection(), "SELECT DATE_ENTREE FROM SALARIES WHERE MATRICULE = 'é7'").isNull());
    // The date must return in the file's text form, time part included.
    EXPECT_EQ(SqlQuery::scalar(back.connection(), "SELECT [DATE] FROM ABSSENCES WHERE ID = 900000").toString(), "2026-03-02 00:00:00");
}

// The server's counter for absences must restart after the highest copied ID, so the first row
// numbered by the server itself gets 900001 and does not collide with a copied one.
TEST_F(DataTransferTest, CountersGoOnAfterTheHighestCopied) {
    addAwkwardRows(file);
    DataTransfer::fileToServer(file.connection(), *pg, false);
    const qlonglong id = pg->scalar("INSERT INTO abssences (matricule_sa, \"date\", code_na, abs) "
                                    "VALUES ('é7', '2026-03-03', 'ZZ', 1) RETURNING id").toLongLong();
    EXPECT_EQ(id, 900001);
}

// Keys compare without regard to case but with regard to accents: É1 is refused as a duplicate of
// é1, a search for É1 finds the stored é1, and e1 and é1 live side by side.
TEST_F(DataTransferTest, ServerKeysIgnoreLetterCaseButKeepAccentsInFrenchOrder) {
    ServerSchema::create(*pg);
    pg->exec("INSERT INTO centre_de_frais (code_cf) VALUES ('é1'), ('e1'), ('b'), ('A'), ('z'), ('Éa')");
    EXPECT_THROW(pg->exec("INSERT INTO centre_de_frais (code_cf) VALUES ('É1')"), AppError);
    EXPECT_EQ(pg->scalar("SELECT code_cf FROM centre_de_frais WHERE code_cf = 'É1'").toString(), "é1");
    const auto r = pg->query("SELECT code_cf FROM centre_de_frais ORDER BY code_cf");
    QStringList order;
    for (const auto& row : r.rows) order << row[0].toString();
    // Case does not split the order (A before b); the accent only breaks a tie (e1 before é1); é1
    // comes before Éa because the digit sorts before the letter.
    EXPECT_EQ(order, QStringList({"A", "b", "e1", "é1", "Éa", "z"}));
}

TEST_F(DataTransferTest, ATargetHoldingRowsIsRefusedUnlessReplaced) {
    DataTransfer::fileToServer(file.connection(), *pg, false);
    // Deleting three absences from the file means any second copy would change the server's table,
    // so an unchanged digest proves nothing was written.
    file.exec("DELETE FROM ABSSENCES WHERE ID IN (SELECT ID FROM ABSSENCES LIMIT 3)");
    const quint64 before = DataTransfer::serverDigest(*pg, "ABSSENCES");
    try {
        DataTransfer::fileToServer(file.connection(), *pg, false);
        FAIL() << "une base qui a des lignes a été écrite";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("contient déjà des données"))) << e.text().toStdString();
    }
    EXPECT_EQ(DataTransfer::serverDigest(*pg, "ABSSENCES"), before);

    // With replacement asked for, the server's table is overwritten and must then match the file's
    // current rows.
    DataTransfer::fileToServer(file.connection(), *pg, true);
    EXPECT_EQ(pg->scalar("SELECT count(*) FROM abssences").toLongLong(), fileRows(file, "ABSSENCES"));
    EXPECT_EQ(DataTransfer::serverDigest(*pg, "ABSSENCES"), DataTransfer::fileDigest(file.connection(), "ABSSENCES"));
}

TEST_F(DataTransferTest, AValueTheServerCannotTakeLeavesItAsItWas) {
    // The last absence gets a date the server cannot parse; the error must name both the table and
    // the column.
    file.exec("UPDATE ABSSENCES SET [DATE] = 'pas une date' WHERE ID = (SELECT max(ID) FROM ABSSENCES)");
    try {
        DataTransfer::fileToServer(file.connection(), *pg, false);
        FAIL() << "une date illisible a été copiée";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains(QLatin1String("table ABSSENCES, colonne DATE"))) << e.text().toStdString();
    }
    // After the failure the server holds no table at all, so a failed copy leaves no partial
    // schema behind.
    EXPECT_EQ(ServerSchema::tableCount(*pg), 0);
    // The file's reading transaction is over: the program can write again.
    EXPECT_NO_THROW(file.exec("DELETE FROM ABSSENCES WHERE [DATE] = 'pas une date'"));
}

TEST_F(DataTransferTest, AFileHoldingRowsIsRefusedAndKeepsItsBytes) {
    DataTransfer::fileToServer(file.connection(), *pg, false);
    TestDatabase other(TestDatabase::Demo);
    other.connection().close();
    // The second file's connection is closed before hashing, and the refused copy opens it through
    // a separate Connection.
    const QByteArray before = fileBytes(other.path());
    Connection c;
    c.setDatabase(other.path());
    c.open();
    // A demo file already holds rows, so copying into it with false must throw before the file is
    // touched, as the equal hashes show.
    EXPECT_THROW(DataTransfer::serverToFile(*pg, c, false), AppError);
    c.close();
    EXPECT_EQ(fileBytes(other.path()), before);
}

TEST_F(DataTransferTest, TablesAreNeverCreatedTwiceOnAServer) {
    ServerSchema::create(*pg);
    EXPECT_TRUE(ServerSchema::hasAllTables(*pg));
    // A second create on a server that has the tables throws, and the tables already there are
    // kept.
    EXPECT_THROW(ServerSchema::create(*pg), AppError);
    EXPECT_TRUE(ServerSchema::hasAllTables(*pg));
}

} // namespace
