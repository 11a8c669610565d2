// Each writer killed (SIGKILL) at random moments of its work, then run once more to its
// end: what the killed runs left beside their target (a half-written temporary file, a
// database's journal) is gone, and the target is whole.
#include "WriterProcess.h"
#include "support/QStringPrinter.h"
#include "support/TestServer.h"
#include <QDate>
#include <QFile>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace {

// Kills per command; each killed run leaves a state the final run must cope with, so more kills
// cover more moments of the work at the cost of test time.
constexpr int kKills = 8;

class WriterKill : public ::testing::Test {
protected:
    void SetUp() override {
        // Inputs and outputs are kept in separate folders because leftovers() looks only at out,
        // so the databases generated into in never count against a writer.
        ASSERT_TRUE(QDir(dir.path()).mkpath("in"));
        ASSERT_TRUE(QDir(dir.path()).mkpath("out"));
        // Enough rows that each writer works a while: a kill lands inside its work.
        ASSERT_EQ(runWriter(cliCommand({"generate", in("source.mdb"), "--employees", "400", "--months", "3"})).code, 0);
        ASSERT_EQ(runWriter(cliCommand({"init", in("demo.mdb"), "--demo"})).code, 0);
        // The restore test reads its source from this copy, so source.mdb itself stays as
        // generated for the other tests.
        ASSERT_TRUE(QFile::copy(in("source.mdb"), in("restore.mdb")));
        // The seed is drawn afresh on each run and printed, so the kill moments of a failing run
        // can be replayed by seeding with the printed value.
        const unsigned s = std::random_device{}();
        random.seed(s);
        std::printf("graine des instants d'arrêt : %u\n", s);
    }

    QString in(const QString& name) const { return dir.filePath("in/" + name); }
    QString out(const QString& name) const { return dir.filePath("out/" + name); }

    // Kills the command kKills times at random moments within the time one whole run
    // takes; `before` runs before each start. Then the command runs to its end.
    void killThenFinish(const WriterCommand& command, const std::function<void()>& before = {}) {
        if (before) before();
        // The first run is never killed: it checks that the command works at all and measures how
        // long it takes, which bounds the kill moments.
        const WriterResult whole = runWriter(command);
        ASSERT_EQ(whole.code, 0) << whole.err.toStdString();
        // Kill moments are drawn from 0 to the measured time, at least 20 ms: a 150 ms run gives 0
        // to 150, a 5 ms run 0 to 20, where some draws fall after the end and that run simply
        // finishes.
        std::uniform_int_distribution<int> moment(0, int(std::max<qint64>(whole.milliseconds, 20)));
        int killed = 0;
        for (int i = 0; i < kKills; ++i) {
            if (before) before();
            // A run counts only if it was stopped before its end; runWriter reports killed only
            // when its wait timed out.
            killed += runWriter(command, moment(random)).killed ? 1 : 0;
        }
        EXPECT_GT(killed, 0) << "no run was killed";
        // before() runs here too, so the last run starts from the same state as the killed ones,
        // such as with its target removed.
        if (before) before();
        const WriterResult last = runWriter(command);
        ASSERT_EQ(last.code, 0) << last.err.toStdString();
        // The last, whole run must clear what every killed run left in out, not merely avoid
        // leaving files of its own.
        EXPECT_EQ(leftovers(dir.filePath("out")), QStringList()) << command.args.join(' ').toStdString();
    }

    void expectDatabase(const QString& path) {
        // The query prints a header line, then one line per result row, so a whole database prints
        // exactly the column name followed by ok.
        const WriterResult check = runWriter(cliCommand({"query", "--db", path, "PRAGMA integrity_check"}));
        EXPECT_EQ(check.out, "integrity_check\nok\n") << path.toStdString() << check.err.toStdString();
    }
    void expectStarts(const QString& path, const QByteArray& magic) {
        // Only the first magic.size() bytes are read; a file shorter than the magic reads back
        // shorter and fails the comparison.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(f.read(magic.size()), magic) << path.toStdString();
    }

    QTemporaryDir dir;
    std::mt19937 random;
    // Month and year of the day the tests run, which the statement and the export are asked for.
    const QString month = QString::number(QDate::currentDate().month());
    const QString year = QString::number(QDate::currentDate().year());
};

TEST_F(WriterKill, PrintedPdfs) {
    killThenFinish(cliCommand({"statement", "--db", in("source.mdb"), "--month", month, "--year", year, "--pdf", out("etat.pdf")}));
    expectStarts(out("etat.pdf"), "%PDF-");
    // The query prints a header line and then the value, so section 1 is the smallest mission
    // number of the demo database.
    const QString number = runWriter(cliCommand({"query", "--db", in("demo.mdb"), "SELECT MIN(N_MISSION) FROM MISSION_ORDERS"}))
                               .out.section('\n', 1, 1);
    killThenFinish(cliCommand({"mission", "--db", in("demo.mdb"), "--number", number, "--pdf", out("ordre.pdf")}));
    expectStarts(out("ordre.pdf"), "%PDF-");
}

TEST_F(WriterKill, Workbook) {
    killThenFinish(cliCommand({"export", "--db", in("source.mdb"), "--year", year, "--months", month, "--out", out("paie.xlsx")}));
    expectStarts(out("paie.xlsx"), "PK");
}

TEST_F(WriterKill, NewDatabases) {
    // Builds, for a target name, a before() that deletes it, so every start of init or generate
    // creates its database from nothing instead of finding a file left by an earlier run.
    const auto removeTarget = [this](const QString& name) { return [this, name] { QFile::remove(out(name)); }; };
    killThenFinish(cliCommand({"init", out("TOLVE.mdb"), "--demo"}), removeTarget("TOLVE.mdb"));
    expectDatabase(out("TOLVE.mdb"));
    killThenFinish(cliCommand({"generate", out("mesure.mdb"), "--employees", "2000", "--months", "3"}), removeTarget("mesure.mdb"));
    expectDatabase(out("mesure.mdb"));
}

TEST_F(WriterKill, MigrationToAFile) {
    TestServer server;
    ASSERT_TRUE(server.isReady());
    ASSERT_EQ(runWriter(cliCommand({"init", "--server", server.conninfo(), "--demo"})).code, 0);
    killThenFinish(cliCommand({"migrate", "--from", server.conninfo(), "--to", out("copie.mdb")}),
                   [this] { QFile::remove(out("copie.mdb")); });
    expectDatabase(out("copie.mdb"));
    // Here the target is kept between runs, so the kills land while --replace overwrites an
    // existing copy.
    killThenFinish(cliCommand({"migrate", "--from", server.conninfo(), "--to", out("copie.mdb"), "--replace"}));
    expectDatabase(out("copie.mdb"));
}

TEST_F(WriterKill, BackupAndRestore) {
    killThenFinish(writerCommand({"--repeat", "20", "backup", in("source.mdb"), out("sauvegarde.mdb")}));
    expectDatabase(out("sauvegarde.mdb"));
    // The restore overwrites a copy of the demo database in out, so the automatic backup it makes
    // lands in out too and the leftovers check covers it.
    ASSERT_TRUE(QFile::copy(in("demo.mdb"), out("TOLVE.mdb")));
    killThenFinish(writerCommand({"--repeat", "10", "restore", out("TOLVE.mdb"), in("restore.mdb")}));
    expectDatabase(out("TOLVE.mdb"));
    // The automatic backup's name carries the fixed moment tolve-test-writer passes to restore, so
    // it is known in advance; it does not start with a dot, so leftovers() does not count it.
    expectDatabase(out("TOLVE_AutoBackup_20260601_100000.mdb"));
}

TEST_F(WriterKill, TemplateAndDateMemory) {
    killThenFinish(writerCommand({"--repeat", "5", "template", out("Ordre.fr3")}));
    // A second save that is never killed gives the bytes a whole template must have.
    EXPECT_EQ(runWriter(writerCommand({"template", out("copie.fr3")})).code, 0);
    QFile a(out("Ordre.fr3")), b(out("copie.fr3"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
    // The date memory file is written inside the folder given, here out.
    killThenFinish(writerCommand({"--repeat", "20", "datememory", dir.filePath("out")}));
    QFile memory(out("date_memory.ini"));
    ASSERT_TRUE(memory.open(QIODevice::ReadOnly));
    // The expected content holds the month and year values the datememory writer hands to
    // DateMemory::write.
    EXPECT_EQ(memory.readAll(), "[DateMemory]\nLastMois=6\nLastAnnee=2026\n");
}

} // namespace
