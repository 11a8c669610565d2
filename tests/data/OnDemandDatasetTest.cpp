// Datasets larger than one run of rows: what is read when, and that navigation,
// counting, locating, filtering and editing see every row, read or not.
#include "data/FilterExpression.h"
#include "data/QueryDataset.h"
#include "data/SqlQuery.h"
#include "data/SqlRowSource.h"
#include "data/TableDataset.h"
#include "support/TestDatabase.h"
#include "support/TestEngines.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

// A thousand rows spread over several runs, so the tests below can check which runs get read; for
// example, reading zero-based row kRows - 1 right after row 0 must add exactly one run.
constexpr int kRows = 1000;   // about four runs

class OnDemandDatasetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // NOM and CODE compare without case (NOCASE), which lets locate("NOM", "NOM 901") and the
        // filter CODE = 'pair' match the stored lower- or upper-case text; VIDE stays null in this
        // fixture.
        db.exec("CREATE TABLE FT (ID INTEGER PRIMARY KEY, NOM TEXT COLLATE NOCASE, CODE TEXT COLLATE NOCASE, N DOUBLE PRECISION, VIDE TEXT)");
        // Row k (ID 10 * k, so that keys can be slipped in between) has the name "nom k".
        inTransaction(db.connection(), [&] {
            // One prepared statement is bound, run and reset for each row, and all thousand
            // inserts run inside one transaction.
            SqlQuery q(db.connection(), "INSERT INTO FT (ID, NOM, CODE, N) VALUES (?, ?, ?, ?)");
            for (int k = 1; k <= kRows; ++k) {
                q.bind(1, qlonglong(10 * k));
                q.bind(2, QStringLiteral("nom %1").arg(k));
                // Odd k gets IMPAIR and even k gets PAIR, so row 95 is IMPAIR and row 902 is PAIR,
                // as the locate and filter tests expect.
                q.bind(3, k % 2 ? QStringLiteral("IMPAIR") : QStringLiteral("PAIR"));
                q.bind(4, double(k));
                q.exec();
                q.reset();
            }
        });
    }
    // Reads the ID of the dataset's current row, which is ten times its row number while nothing
    // has been inserted or deleted.
    static qlonglong id(Dataset& ds) { return ds.fieldByName("ID").asInteger(); }
    TestDatabase db;
};

// Runs every test of this fixture on the file engine and on the server engine; tests that differ
// branch on isServer().
TESTS_ON_BOTH_ENGINES(OnDemandDatasetTest);

TEST_F(OnDemandDatasetTest, RowsAreReadOnlyWhereTheyAreNeeded) {
    TableDataset t(&db.connection(), "T", "FT");
    t.open();
    EXPECT_EQ(t.runsRead(), 0);                    // opening reads nothing
    EXPECT_EQ(id(t), 10);
    EXPECT_EQ(t.runsRead(), 1);
    // Asking for the count after only the first run is read must not read further runs.
    EXPECT_EQ(t.recordCount(), kRows);             // counted by the database
    EXPECT_EQ(t.runsRead(), 1);
    // visibleValue takes a zero-based row, so kRows - 1 is the last row, with ID 10 * kRows.
    EXPECT_EQ(t.visibleValue(kRows - 1, 0).toLongLong(), 10 * kRows);
    EXPECT_EQ(t.runsRead(), 2);                    // the last run only
    // Row kRows is one past the end and gives an invalid QVariant.
    EXPECT_EQ(t.visibleValue(kRows, 0), QVariant());
}

TEST_F(OnDemandDatasetTest, NavigationCountLastAndLocateReachEveryRow) {
    TableDataset t(&db.connection(), "T", "FT");
    t.open();
    int seen = 0;
    qlonglong previous = 0;
    for (t.first(); !t.eof(); t.next()) {
        EXPECT_GT(id(t), previous);
        previous = id(t);
        ++seen;
    }
    EXPECT_EQ(seen, kRows);
    // A full walk keeps at most kKeptRuns runs in memory, so older runs must be dropped along the
    // way.
    EXPECT_LE(t.runsKept(), Dataset::kKeptRuns);
    t.last();
    // recNo is one-based: the last of 1000 rows is 1000.
    EXPECT_EQ(t.recNo(), kRows);
    EXPECT_EQ(t.fieldByName("NOM").asString(), QStringLiteral("nom %1").arg(kRows));
    t.next();
    EXPECT_TRUE(t.eof());

    // By key, through the key's order; by another field, over the rows not read yet.
    TableDataset fresh(&db.connection(), "F", "FT");
    fresh.open();
    // ID 7770 is 10 * 777, so it is row 777.
    ASSERT_TRUE(fresh.locate("ID", 7770));
    EXPECT_EQ(fresh.recNo(), 777);
    // Found although the stored text is "nom 901" and no CaseInsensitive option is given.
    ASSERT_TRUE(fresh.locate("NOM", "NOM 901"));
    EXPECT_EQ(fresh.recNo(), 901);
    // Several fields are named with ';' and their values are given as a list; row 95 is odd, so
    // its CODE is IMPAIR, matched here by 'impair'.
    ASSERT_TRUE(fresh.locate("NOM;CODE", QVariantList{"nom 95", "impair"}));
    EXPECT_EQ(fresh.recNo(), 95);
    // With PartialKey, "nom 99" also fits "nom 990" to "nom 999", but row 99 comes first in key
    // order.
    EXPECT_TRUE(fresh.locate("NOM", "nom 99", Dataset::CaseInsensitive | Dataset::PartialKey));
    EXPECT_EQ(fresh.recNo(), 99);
    // 7775 lies between the keys 7770 and 7780, so no row has it.
    EXPECT_FALSE(fresh.locate("ID", 7775));
    EXPECT_FALSE(fresh.locate("NOM", "nom 1001"));
    EXPECT_EQ(fresh.recNo(), 99);                  // a failed locate leaves the row
}

TEST_F(OnDemandDatasetTest, AFilterSeesRowsNotReadYet) {
    TableDataset t(&db.connection(), "T", "FT");
    t.open();
    EXPECT_EQ(id(t), 10);
    // The rows kept are even k from 902 to 1000: 50 rows, the first with ID 9020 and the last with
    // ID 10000.
    t.setFilter("CODE = 'pair' AND N > 900");
    t.setFiltered(true);
    EXPECT_EQ(t.recordCount(), 50);
    EXPECT_EQ(id(t), 9020);
    t.last();
    EXPECT_EQ(id(t), 10000);
    // nom 950 is the (950 - 900) / 2 = 25th row kept.
    EXPECT_TRUE(t.locate("NOM", "nom 950"));
    EXPECT_EQ(t.recNo(), 25);
    EXPECT_FALSE(t.locate("NOM", "nom 951"));      // exists, but filtered out
    t.setFiltered(false);
    EXPECT_EQ(t.recordCount(), kRows);
    // Turning the filter off keeps row 950 current, ID 9500.
    EXPECT_EQ(id(t), 9500);                        // the current row stays
}

TEST_F(OnDemandDatasetTest, WritesWhileOnlyPartOfTheRowsAreRead) {
    TableDataset t(&db.connection(), "T", "FT");
    t.open();
    // ID 50 is row 5, inside the first run.
    ASSERT_TRUE(t.locate("ID", 50));
    ASSERT_EQ(t.runsRead(), 1);

    // Inserted between rows 300 and 301 in key order, though only the first run is read.
    t.append();
    t.fieldByName("ID").setAsInteger(3005);
    t.fieldByName("NOM").setAsString("inséré");
    t.post();
    EXPECT_EQ(t.recNo(), 301);
    EXPECT_EQ(t.recordCount(), kRows + 1);
    EXPECT_EQ(t.visibleValue(301, 0).toLongLong(), 3010);

    // Edited in place.
    t.first();
    t.edit();
    t.fieldByName("NOM").setAsString("premier");
    t.post();
    EXPECT_EQ(t.fieldByName("NOM").asString(), "premier");
    // A post goes through to the table at once, not only to the dataset's rows.
    EXPECT_EQ(SqlQuery::scalar(db.connection(), "SELECT NOM FROM FT WHERE ID = 10").toString(), "premier");

    // Deleted: the rows after it move up, read or not.
    t.setRecNo(5);
    t.deleteRecord();
    EXPECT_EQ(t.recNo(), 5);
    EXPECT_EQ(id(t), 60);
    EXPECT_EQ(t.recordCount(), kRows);
    EXPECT_EQ(t.visibleValue(kRows - 1, 0).toLongLong(), 10 * kRows);
    int seen = 0;
    for (t.first(); !t.eof(); t.next()) ++seen;
    EXPECT_EQ(seen, kRows);
}

TEST_F(OnDemandDatasetTest, AQueryShowsItsInsertedRowsLastUntilReadAgain) {
    // Sorted by N descending, row 1 is ID 10 * kRows (N = 1000); the row posted with N = 5000
    // belongs before it.
    QueryDataset q(&db.connection(), "Q", "SELECT * FROM FT ORDER BY N DESC");
    q.open();
    EXPECT_EQ(id(q), 10 * kRows);
    q.append();
    q.fieldByName("ID").setAsInteger(5);
    q.fieldByName("N").setAsFloat(5000);
    q.post();
    // Only the server engine places the new row by the sort at once; the file engine keeps it last
    // until refresh.
    if (db.connection().isServer()) {
        // A server's list takes the row into its sorted place at once.
        EXPECT_EQ(q.recNo(), 1);
        EXPECT_EQ(id(q), 5);
        EXPECT_EQ(q.recordCount(), kRows + 1);
        return;
    }
    EXPECT_EQ(q.recNo(), kRows + 1);
    EXPECT_EQ(id(q), 5);
    EXPECT_EQ(q.visibleValue(0, 0).toLongLong(), 10 * kRows);   // not moved to the top yet
    q.edit();
    q.fieldByName("NOM").setAsString("ajouté");
    q.post();
    EXPECT_EQ(q.recNo(), kRows + 1);
    EXPECT_EQ(q.fieldByName("NOM").asString(), "ajouté");
    q.refresh();                                   // read again: in its place, and still current
    EXPECT_EQ(q.recNo(), 1);
    EXPECT_EQ(id(q), 5);
    EXPECT_EQ(q.recordCount(), kRows + 1);
}

TEST_F(OnDemandDatasetTest, CountsAreExactWhateverTheQuerysShape) {
    // Each query's count must match its shape. LIMIT 5 OFFSET 998 leaves rows 999 and 1000. The
    // UNION gives 500 even rows plus row 1, since row 2 is already even. The 'order by' inside a
    // quoted literal and the trailing semicolon or comment must not upset counting.
    const struct { const char* sql; int count; } cases[] = {
        {"SELECT * FROM FT ORDER BY N DESC", kRows},
        {"SELECT * FROM FT ORDER BY N DESC LIMIT 10", 10},
        {"SELECT * FROM FT ORDER BY N LIMIT 5 OFFSET 998", 2},
        {"SELECT ID FROM FT WHERE CODE = 'PAIR' UNION SELECT ID FROM FT WHERE N < 3 ORDER BY 1", 501},
        {"SELECT * FROM (SELECT * FROM FT ORDER BY N LIMIT 3) AS S ORDER BY ID DESC", 3},
        {"SELECT COUNT(*) AS N FROM FT", 1},
        {"SELECT * FROM FT WHERE NOM = 'order by' ORDER BY ID;", 0},
        {"SELECT * FROM FT ORDER BY N -- ordre\n", kRows},
    };
    for (const auto& c : cases) {
        QueryDataset q(&db.connection(), "Q", QString::fromUtf8(c.sql));
        q.open();
        // Both the count and a walk over every row must agree with the expected number.
        EXPECT_EQ(q.recordCount(), c.count) << c.sql;
        int seen = 0;
        for (q.first(); !q.eof(); q.next()) ++seen;
        EXPECT_EQ(seen, c.count) << c.sql;
    }
}

TEST_F(OnDemandDatasetTest, RefreshKeepsTheCurrentRowFarDown) {
    TableDataset t(&db.connection(), "T", "FT");
    t.open();
    ASSERT_TRUE(t.locate("ID", 7000));
    // Two keys go in before row 700 and one after it is deleted, so ID 7000 becomes row 702 and
    // the count becomes kRows + 2 - 1.
    db.exec("INSERT INTO FT (ID, NOM) VALUES (1, 'avant'), (2, 'avant')");
    db.exec("DELETE FROM FT WHERE ID = 9990");
    t.refresh();
    EXPECT_EQ(id(t), 7000);
    EXPECT_EQ(t.recNo(), 702);
    EXPECT_EQ(t.recordCount(), kRows + 1);
}

TEST_F(OnDemandDatasetTest, AListLeftHalfReadLetsAnotherProgramWrite) {
    TableDataset t(&db.connection(), "T", "FT");
    t.open();
    ASSERT_EQ(id(t), 10);                          // a statement now stands after row 256
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < Dataset::kIdleReleaseMs + 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    Connection other;
    // A second connection to the same database; its insert must not throw while the first list is
    // still open.
    db.openAnother(other);
    EXPECT_NO_THROW(other.exec("INSERT INTO FT (ID, NOM) VALUES (5, 'autre poste')"));
    other.close();
    // Row 900, beyond the run read so far, must still be reached after the release.
    ASSERT_TRUE(t.locate("ID", 9000));             // reading goes on where it is needed
    EXPECT_EQ(t.fieldByName("NOM").asString(), QStringLiteral("nom 900"));
}

// Every case of the filter grammar, over rows that differ in case, accents, nulls and
// numbers kept as text: the database and the scan in code give the rows the expression
// gives in code.
class FilterEquivalenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.exec("CREATE TABLE FT (ID INTEGER PRIMARY KEY, NOM TEXT COLLATE NOCASE, CODE TEXT COLLATE NOCASE, N DOUBLE PRECISION, VIDE TEXT)");
        // The four lists have lengths 9, 8, 7 and 4 and advance at k, k / 3, k / 7 and k / 11, so
        // the 600 rows mix every value. Row ID 1, for example, is "O'Neil Élodie", AB, 12.5, null.
        const QVariantList noms = {QStringLiteral("O'Neil Élodie"), QStringLiteral("o'neil élodie"), QStringLiteral("ONeil"),
                                   QStringLiteral("Neil"), QStringLiteral("ÉLODIE"), QStringLiteral("50%"), QStringLiteral("[x]"),
                                   QString(""), QVariant()};
        const QVariantList codes = {QStringLiteral("AB"), QStringLiteral("ab"), QStringLiteral("X"), QStringLiteral("Y"),
                                    QVariant(), QStringLiteral("10"), QStringLiteral("010"), QStringLiteral("12.5")};
        const QVariantList numbers = {12.5, 12.0, 0.0, -3.0, QVariant(), 1e6, 12.4999};
        const QVariantList vides = {QVariant(), QVariant(), QStringLiteral("x"), QStringLiteral("X")};
        inTransaction(db.connection(), [&] {
            SqlQuery q(db.connection(), "INSERT INTO FT (ID, NOM, CODE, N, VIDE) VALUES (?, ?, ?, ?, ?)");
            for (int k = 0; k < 600; ++k) {   // more than two runs
                q.bind(1, qlonglong(k + 1));
                q.bind(2, noms[k % noms.size()]);
                q.bind(3, codes[(k / 3) % codes.size()]);
                q.bind(4, numbers[(k / 7) % numbers.size()]);
                q.bind(5, vides[(k / 11) % vides.size()]);
                q.exec();
                q.reset();
            }
        });
    }

    // The rows the expression keeps, evaluated in code over every row.
    QList<qlonglong> expected(const QString& filter) {
        SqlQuery q(db.connection(), "SELECT ID, NOM, CODE, N, VIDE FROM FT ORDER BY ID");
        const QStringList names = {"ID", "NOM", "CODE", "N", "VIDE"};
        // Column names are resolved without case to their place in names, and -1 is given for an
        // unknown name.
        const FilterExpression e = FilterExpression::parse(filter, [&](const QString& n) {
            for (int i = 0; i < names.size(); ++i)
                if (names[i].compare(n, Qt::CaseInsensitive) == 0) return i;
            return -1;
        });
        QList<qlonglong> ids;
        while (q.next()) {
            Row row;
            // The row's values follow the order of names, so the index the parser resolved reads
            // the right column.
            for (int i = 0; i < 5; ++i) row.push_back(q.value(i));
            if (e.matches([&row](int c) -> const QVariant& { return row[size_t(c)]; })) ids << row[0].toLongLong();
        }
        return ids;
    }

    // Walks the dataset from first to eof and gathers the IDs in the order shown.
    static QList<qlonglong> shown(Dataset& ds) {
        QList<qlonglong> ids;
        for (ds.first(); !ds.eof(); ds.next()) ids << ds.fieldByName("ID").asInteger();
        return ids;
    }

    TestDatabase db;
};

TESTS_ON_BOTH_ENGINES(FilterEquivalenceTest);

TEST_F(FilterEquivalenceTest, DatabaseAndScanGiveTheRowsOfTheExpression) {
    const char* filters[] = {
        "CODE = 'ab'", "CODE <> 'AB'", "NOM LIKE '%o''neil%'", "NOM LIKE '%élodie'", "NOM LIKE '%ÉLODIE'",
        "NOM LIKE 'O_Neil%'", "NOM LIKE 'Neil%'", "NOT NOM LIKE 'Neil%'", "NOM NOT LIKE 'Neil%'", "N = 12.5",
        "N > 12", "N <= 12", "N = '12.5'", "VIDE IS NULL", "VIDE IS NOT NULL", "CODE IS NOT NULL AND N >= 12.5",
        "(CODE = 'X') OR (CODE = 'Y') OR (N = 12.5)", "CODE = 'X' OR CODE = 'AB' AND N = 0",
        "(CODE = 'X' OR CODE = 'AB') AND N = 12.5", "VIDE = 'x'", "NOT (VIDE = 'x')", "NOT (VIDE = 'x') OR CODE = 'AB'",
        "[CODE] = 'AB'", "code = 'AB'",
        // Texts of digits against texts and numbers, literal on the left, special characters.
        "CODE = 10", "CODE = '10'", "CODE > 9", "CODE < 'B'", "10 = CODE", "CODE = N", "NOM LIKE '50%'",
        "NOM = '[x]'", "NOM LIKE '%[%'", "NOM = ''", "N", "NOT N", "NULL IS NULL", "CODE = NULL", "N >= -3 AND N < 0.5",
    };
    TableDataset t(&db.connection(), "T", "FT");
    t.open();
    // Taken before the engine test: the cast can give null for a server source, and it is asserted
    // only on the file engine.
    auto* source = dynamic_cast<SqlRowSource*>(t.source());
    if (db.connection().isServer()) {
        // A server's rows are filtered in code over one reading of them.
        for (const char* text : filters) {
            const QList<qlonglong> want = expected(QString::fromUtf8(text));
            t.setFiltered(false);
            t.setFilter(QString::fromUtf8(text));
            t.setFiltered(true);
            EXPECT_EQ(shown(t), want) << "server: " << text;
            EXPECT_EQ(t.recordCount(), want.size()) << text;
        }
        return;
    }
    ASSERT_NE(source, nullptr);
    // On the file engine each filter is checked twice, once filtered in the database and once with
    // that forbidden, which forces the scan in code; both must give the expected IDs and count.
    for (const char* text : filters) {
        const QString filter = QString::fromUtf8(text);
        const QList<qlonglong> want = expected(filter);
        t.setFiltered(false);
        source->setFilterInDatabaseAllowed(true);
        t.setFilter(filter);
        t.setFiltered(true);
        EXPECT_TRUE(source->filterInDatabase()) << text;
        EXPECT_EQ(shown(t), want) << "database: " << text;
        EXPECT_EQ(t.recordCount(), want.size()) << text;

        // The filter text stays as it is; turning filtering off and back on applies the new
        // permission.
        t.setFiltered(false);
        source->setFilterInDatabaseAllowed(false);
        t.setFiltered(true);
        EXPECT_FALSE(source->filterInDatabase()) << text;
        EXPECT_EQ(shown(t), want) << "scan: " << text;
        EXPECT_EQ(t.recordCount(), want.size()) << text;
    }
}

TEST_F(FilterEquivalenceTest, AColumnTheDatabaseCannotNameIsFilteredInCode) {
    // Two columns named CODE: the filter's CODE is the first, which SQL cannot tell apart.
    QueryDataset q(&db.connection(), "Q", "SELECT a.ID, a.CODE, b.CODE FROM FT a JOIN FT b ON b.ID = 601 - a.ID ORDER BY a.ID");
    q.open();
    q.setFilter("CODE = 'x'");
    q.setFiltered(true);
    if (!db.connection().isServer()) {
        auto* source = dynamic_cast<SqlRowSource*>(q.source());
        ASSERT_NE(source, nullptr);
        EXPECT_FALSE(source->filterInDatabase());
    }
    // expected reads CODE from FT in ID order, which matches a.CODE ordered by a.ID.
    EXPECT_EQ(shown(q), expected("CODE = 'x'"));
}

} // namespace
