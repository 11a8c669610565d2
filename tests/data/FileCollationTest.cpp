/*
 * Checks that keys written by the program keep an order the stock sqlite3 shell accepts, even
 * though the shell knows nothing of the program's collation. shell runs the sqlite3 command on a
 * file and returns its combined output, and fileHash returns a file's SHA-256 so a test can prove
 * that opening the file wrote nothing. writeAsTheEarlierBuild makes a file whose key indexes
 * follow frenchOrder under the name NOCASE; opening it must reindex it once and raise its
 * user_version to SchemaLayout::kVersion. Other tests check that uniqueness ignores letter case,
 * accented letters included, and that queries compare and sort in French order.
 */
#include "absences/AbsenceLookup.h"
#include "core/Headcount.h"
#include "data/Schema.h"
#include "data/SchemaLayout.h"
#include "data/SqlQuery.h"
#include "data/SqlValue.h"
#include "dm/DM.h"
#include "employees/EmployeeStore.h"
#include "export/ExportRubrics.h"
#include "support/StatementSql.h"
#include "reference/CodeTableStore.h"
#include "support/FakeMessageService.h"
#include "support/TestDatabase.h"
#include "support/TestEngines.h"
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// The stock sqlite3 shell, which knows nothing of the program's collation.
QString shell(const QString& db, const QString& sql) {
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {db, sql});
    // waitForFinished returns false on a timeout or when the process cannot start, so the marker
    // text is returned and the expected value is never matched.
    if (!p.waitForFinished(30000)) return QStringLiteral("<sqlite3 n'a pas pu être lancé>");
    // Standard error follows standard output, so a shell error message shows in the failed
    // comparison; trimmed drops the final newline so a plain "ok" compares equal.
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
}

QByteArray fileHash(const QString& path) {
    QFile f(path);
    // A file that cannot be opened hashes to an empty QByteArray.
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

// Codes whose French order differs from SQLite's NOCASE order: accented letters, punctuation.
const QStringList kCodes = {"é1", "F1", "1_A", "1-A", "1", "a", "É2", "Œuvre", "O'Neil", "50%", "[x]", "z z"};

TESTS_ON_BOTH_ENGINES(FileCollation);
// This test runs the sqlite3 shell on db.path(), so it only makes sense where the data lives in a
// file.
TESTS_ON_THE_FILE_ONLY(FileCollation.KeysWrittenByTheProgramPassTheStockIntegrityCheck);
TESTS_ON_THE_FILE_ONLY(FileCollation.NewFilesNeedNoRepair);

TEST(FileCollation, KeysWrittenByTheProgramPassTheStockIntegrityCheck) {
    FakeMessageService messages;
    TestDatabase db;
    TDataModule1& dm = db.openDataModule();
    CodeTableStore functions(*dm.FDQueryFON, "FONCTIONS", "CODE_FO");
    CodeTableStore centres(*dm.FDQueryCF, "CENTRE_DE_FRAIS", "CODE_CF");
    CodeTableStore contracts(*dm.FDTable_TypesContrats, "TYPES_CONTRATS", "CODE");
    CodeTableStore natures(*dm.FDTablenatureabsence, "NATURE_ABS", "CODE_NA");
    // Each code goes into all four tables, and each label is prefixed with the table's own letter,
    // so a shell lookup proves which table's row it found.
    for (const QString& code : kCodes) {
        functions.add({{"CODE_FO", code}, {"LIBELLE_FO", "f " + code}});
        centres.add({{"CODE_CF", code}, {"LIBELLE_CF", "c " + code}});
        contracts.add({{"CODE", code}, {"LIBELLE", "t " + code}});
        natures.add({{"CODE_NA", code}, {"LIBELLE_NA", "n " + code}});
    }
    // The data module is closed before the shell opens the file, so no connection from the test is
    // still open on it.
    db.closeDataModule();

    // integrity_check compares each index with the order of the shell's built-in NOCASE, so "ok"
    // means the program stored its keys in that order.
    EXPECT_EQ(shell(db.path(), "PRAGMA integrity_check"), "ok");
    for (const QString& code : kCodes) {
        // Doubling each quote makes an SQL literal: O'Neil becomes 'O''Neil'.
        const QString quoted = "'" + QString(code).replace("'", "''") + "'";
        EXPECT_EQ(shell(db.path(), "SELECT LIBELLE_FO FROM FONCTIONS WHERE CODE_FO = " + quoted), "f " + code);
        EXPECT_EQ(shell(db.path(), "SELECT LIBELLE_CF FROM CENTRE_DE_FRAIS WHERE CODE_CF = " + quoted), "c " + code);
        EXPECT_EQ(shell(db.path(), "SELECT LIBELLE FROM TYPES_CONTRATS WHERE CODE = " + quoted), "t " + code);
        EXPECT_EQ(shell(db.path(), "SELECT LIBELLE_NA FROM NATURE_ABS WHERE CODE_NA = " + quoted), "n " + code);
    }
    // Another tool rebuilding the indexes changes nothing for the program: a code that
    // differs only in letter case is still taken for the one stored.
    EXPECT_EQ(shell(db.path(), "REINDEX; PRAGMA integrity_check"), "ok");
    // After the shell's REINDEX, reopening must raise no message, and the program's lookups below
    // must still ignore letter case.
    TDataModule1& again = db.openDataModule();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    // The stored code is "é1", so this lookup only succeeds if accented capitals compare equal to
    // their lower case.
    EXPECT_TRUE(CodeTableStore(*again.FDQueryFON, "FONCTIONS", "CODE_FO").codeExists("É1"));
    EXPECT_TRUE(CodeTableStore(*again.FDQueryCF, "CENTRE_DE_FRAIS", "CODE_CF").codeExists("œUVRE"));
}

TEST(FileCollation, UniquenessIgnoresLetterCaseAccentedLettersIncluded) {
    TestDatabase db;
    db.exec("INSERT INTO FONCTIONS (CODE_FO) VALUES ('é1'), ('1_a'), ('Œuvre')");
    db.exec("INSERT INTO SALARIES (MATRICULE) VALUES ('é1'), ('1_a'), ('Œuvre')");
    FakeMessageService messages;
    TDataModule1& dm = db.openDataModule();
    const CodeTableStore functions(*dm.FDQueryFON, "FONCTIONS", "CODE_FO");
    const EmployeeStore employees(*dm.FDTQuerySALARIES);
    // Taken means it differs from a stored key by letter case only. "e1" loses the accent and
    // "1-A" changes the punctuation, so both are free; "Oeuvre" spells out the ligature of "Œuvre"
    // and does not match it either.
    const struct { const char* key; bool taken; } cases[] = {
        {"é1", true}, {"É1", true}, {"1_A", true}, {"œuvre", true}, {"ŒUVRE", true},
        {"e1", false}, {"E1", false}, {"1-A", false}, {"1_", false}, {"Oeuvre", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(functions.codeExists(QString::fromUtf8(c.key)), c.taken) << c.key;
        EXPECT_EQ(employees.exists(QString::fromUtf8(c.key)), c.taken) << c.key;
    }
}

// The program's order, as the earlier build put it into the key indexes under the name NOCASE.
int frenchOrder(void*, int n1, const void* s1, int n2, const void* s2) {
    // The user-data pointer is ignored; both byte lengths are passed on, since the strings SQLite
    // hands over are not null-terminated.
    return SqlValue::compareUtf8(static_cast<const char*>(s1), n1, static_cast<const char*>(s2), n2);
}

void writeAsTheEarlierBuild(const QString& path) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    // Registering under the name NOCASE replaces the built-in collation on this handle only. The
    // indexes built below therefore follow compareUtf8, which the stock shell's NOCASE disagrees
    // with for kCodes.
    sqlite3_create_collation(h, "NOCASE", SQLITE_UTF8, nullptr, frenchOrder);
    QString sql = Schema::createSql();
    for (const QString& code : kCodes) {
        const QString q = "'" + QString(code).replace("'", "''") + "'";
        sql += QStringLiteral("INSERT INTO FONCTIONS (CODE_FO, LIBELLE_FO) VALUES (%1, %1);").arg(q);
        sql += QStringLiteral("INSERT INTO SALARIES (MATRICULE, NOM) VALUES (%1, %1);").arg(q);
    }
    // A single exec runs the whole schema followed by every insert.
    EXPECT_EQ(sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    sqlite3_close(h);
}

TEST(FileCollation, AFileOfTheEarlierBuildIsReindexedOnceOnOpen) {
    QTemporaryDir dir;
    const QString path = dir.filePath("TOLVE.mdb");
    writeAsTheEarlierBuild(path);
    // These two assertions set the starting point: the file fails the stock check and has
    // user_version 0.
    ASSERT_NE(shell(path, "PRAGMA integrity_check"), "ok");   // what the issue reported
    ASSERT_EQ(shell(path, "PRAGMA user_version"), "0");

    {
        // The connection lives only inside this block, so the repair is finished and the file
        // closed before the shell checks it again.
        Connection c;
        c.setDatabase(path);
        c.open();
    }
    EXPECT_EQ(shell(path, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(shell(path, "PRAGMA user_version"), QString::number(SchemaLayout::kVersion));
    EXPECT_EQ(shell(path, "SELECT count(*) FROM FONCTIONS"), QString::number(kCodes.size()));
    EXPECT_EQ(shell(path, "SELECT count(*) FROM SALARIES"), QString::number(kCodes.size()));
    // The stored matricule is "1_A", so the shell's seek through the rebuilt index must find it.
    EXPECT_EQ(shell(path, "SELECT NOM FROM SALARIES WHERE MATRICULE = '1_A'"), "1_A");

    // Once repaired, opening again writes nothing.
    const QByteArray before = fileHash(path);
    {
        Connection c;
        c.setDatabase(path);
        c.open();
        // A query that names FRENCH_NOCASE matches "É1" against the stored "é1".
        EXPECT_EQ(SqlQuery::scalar(c, "SELECT count(*) FROM FONCTIONS WHERE CODE_FO = 'É1' COLLATE FRENCH_NOCASE").toInt(), 1);
    }
    // An unchanged hash shows that a file already at kVersion is opened without being written.
    EXPECT_EQ(fileHash(path), before);
}

TEST(FileCollation, NewFilesNeedNoRepair) {
    TestDatabase db;
    EXPECT_EQ(SqlQuery::scalar(db.connection(), "PRAGMA user_version").toInt(), SchemaLayout::kVersion);
}

// The orderings and comparisons the program makes ignoring letter case keep doing so
// now that its queries name their collation.
TEST(FileCollation, QueriesCompareAndSortAsAccessDoes) {
    TestDatabase db;
    db.exec("INSERT INTO CENTRE_DE_FRAIS (CODE_CF, LIBELLE_CF) VALUES ('A', 'Atelier'), ('stc', 'Sortis')");
    db.exec("INSERT INTO SALARIES (MATRICULE, NOM, SEXE, CENTRE_DE_FRAIS) VALUES "
            "('F1', 'Fabre', 'm', 'A'), ('é1', 'Émile', 'F', 'A'), ('a1', 'abel', 'M', 'a'), ('s1', 'Sorti', 'M', 'Stc')");
    db.exec("INSERT INTO TYPES_CONTRATS (CODE) VALUES ('F1'), ('é1'), ('a')");
    db.exec("INSERT INTO NATURE_ABS (CODE_NA, RUB_NA) VALUES ('X', 'F10'), ('Y', 'é20'), ('Z', 'f10')");

    const Headcount h = Headcount::read(db.connection());
    // Of the four employees, three are counted; 'm' and 'M' both count as men.
    EXPECT_EQ(h.total, 3);
    EXPECT_EQ(h.men, 2);
    EXPECT_EQ(h.women, 1);

    // 'F10' and 'f10' count as one rubric, which leaves two. 'é20' comes first because in French
    // order é sorts with e, before f.
    EXPECT_EQ(ExportRubrics::load(db.connection()).size(), 2);
    EXPECT_EQ(ExportRubrics::load(db.connection()).first(), "é20");

    // The lookup text "É1" must find the employee stored as 'é1'.
    ASSERT_TRUE(AbsenceLookup(db.connection()).employee("É1"));
    EXPECT_EQ(AbsenceLookup(db.connection()).employee("É1")->nom, "Émile");

    // The statement: by cost centre, then surname, in French order.
    SqlQuery statement(db.connection(), StatementSql::correlatedStatement());
    statement.bindAll({{"Month", 3}, {"Year", 2026}, {"P_T", 22}});
    QStringList names;
    while (statement.next()) names << statement.textValue(1);
    // abel's centre 'a' groups with 'A', so abel, Émile and Fabre come first in surname order and
    // Sorti from 'Stc' comes last.
    EXPECT_EQ(names, (QStringList{"abel", "Émile", "Fabre", "Sorti"}));

    FakeMessageService messages;
    TDataModule1& dm = db.openDataModule();
    QStringList codes;
    for (dm.FDTable_TypesContrats->first(); !dm.FDTable_TypesContrats->eof(); dm.FDTable_TypesContrats->next())
        codes << dm.FDTable_TypesContrats->fieldByName("CODE").asString();
    // The contract types come back in French order, so "é1" sits between "a" and "F1".
    EXPECT_EQ(codes, (QStringList{"a", "é1", "F1"}));
}

} // namespace
