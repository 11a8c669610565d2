// Each writer on a full disk: one French line naming the file, the files already there
// as they were, nothing new left beside them. The disk is a small tmpfs of its own in a
// private mount namespace where the machine allows it; elsewhere no file may grow at all
// (a file-size limit of zero).
#include "WriterProcess.h"
#include "support/QStringPrinter.h"
#include "support/TestServer.h"
#include <QCryptographicHash>
#include <QDate>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

namespace {

// Every file under a folder with a digest of its bytes.
std::map<QString, QByteArray> snapshot(const QString& folder) {
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            files[QDir(folder).relativeFilePath(path)] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    return files;
}

// The disk: its files before (seed/), a mount point (disk/), what it held after (after/).
class FullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* sub : {"in", "seed", "disk", "after"}) ASSERT_TRUE(QDir(dir.path()).mkpath(sub));
        ASSERT_EQ(runWriter(cliCommand({"init", in("demo.mdb"), "--demo"})).code, 0);
    }
    QString in(const QString& name) const { return dir.filePath("in/" + name); }
    QString seed(const QString& name) const { return dir.filePath("seed/" + name); }
    QString disk(const QString& name) const { return dir.filePath("disk/" + name); }
    void seedFile(const QString& name, const QByteArray& bytes) {
        QFile f(seed(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Runs the command on the disk filled up to `free` bytes; the result, and the disk's
    // files afterwards in after/.
    WriterResult runFull(const WriterCommand& c, qint64 free) {
        QDir(dir.filePath("after")).removeRecursively();
        EXPECT_TRUE(QDir(dir.path()).mkpath("after"));
        const QString script = QStringLiteral(
            "d=$1 seed=$2 free=$3 after=$4; shift 4\n"
            "mount -t tmpfs -o size=64m tmpfs \"$d\" || exit 97\n"
            "cp -a \"$seed\"/. \"$d\"/\n"
            "dd if=/dev/zero of=\"$d/remplissage\" bs=65536 2>/dev/null\n"
            "truncate -s \"-$free\" \"$d/remplissage\"\n"
            "\"$@\"; rc=$?\n"
            "rm -f \"$d/remplissage\"\n"
            "cp -a \"$d\"/. \"$after\"/\n"
            "exit $rc\n");
        QStringList unshare{"--mount", "--propagation", "private"};
        if (::geteuid() != 0) unshare.prepend("--map-root-user");
        unshare << "sh" << "-c" << script << "sh" << dir.filePath("disk") << dir.filePath("seed") << QString::number(free)
                << dir.filePath("after") << c.program << c.args;
        WriterResult r = runWriter({QStringLiteral("unshare"), unshare});
        if (r.code != 97 && !r.err.startsWith(QLatin1String("unshare:"))) return r;
        // No private tmpfs here: the disk is the folder itself, where no file may grow.
        tmpfs = false;
        QDir(dir.filePath("after")).removeRecursively();
        EXPECT_EQ(QProcess::execute("cp", {"-a", dir.filePath("seed"), dir.filePath("after")}), 0);
        QStringList args{"-c", "ulimit -f 0; trap '' XFSZ; exec \"$@\"", "sh", c.program};
        args << QStringList(c.args).replaceInStrings(dir.filePath("disk"), dir.filePath("after"));
        return runWriter({QStringLiteral("sh"), args});
    }

    // The writer failed with one line in French naming `file`; the disk holds what it held.
    void expectRefusedAndUnchanged(const WriterResult& r, const QString& file) {
        EXPECT_EQ(r.code, 1) << r.err.toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(file)) << r.err.toStdString();
        const QStringList reasons = tmpfs ? QStringList{"Il n'y a plus de place sur le disque"}
                                          : QStringList{"Le fichier est trop volumineux", "Il n'y a plus de place sur le disque",
                                                        "Erreur d'entrée/sortie"};
        bool french = false;
        for (const QString& reason : reasons) french = french || r.err.contains(reason);
        EXPECT_TRUE(french) << r.err.toStdString();
        for (const char* english : {"No space", "Unknown error", "disk is full) ", "File too large"})
            EXPECT_FALSE(r.err.section(" (", 0, 0).contains(english)) << r.err.toStdString();
        EXPECT_EQ(snapshot(dir.filePath("after")), snapshot(dir.filePath("seed")));
        EXPECT_EQ(leftovers(dir.filePath("after")), QStringList());
    }

    QTemporaryDir dir;
    bool tmpfs = true;
    const QString month = QString::number(QDate::currentDate().month());
    const QString year = QString::number(QDate::currentDate().year());
};

TEST_F(FullDisk, PrintedPdfsKeepTheEarlierFile) {
    seedFile("etat.pdf", "ancien état");
    expectRefusedAndUnchanged(
        runFull(cliCommand({"statement", "--db", in("demo.mdb"), "--month", month, "--year", year, "--pdf", disk("etat.pdf")}), 4096),
        "etat.pdf");
    const QString number = runWriter(cliCommand({"query", "--db", in("demo.mdb"), "SELECT MIN(N_MISSION) FROM MISSION_ORDERS"}))
                               .out.section('\n', 1, 1);
    seedFile("ordre.pdf", "ancien ordre");
    expectRefusedAndUnchanged(runFull(cliCommand({"mission", "--db", in("demo.mdb"), "--number", number, "--pdf", disk("ordre.pdf")}), 4096),
                              "ordre.pdf");
}

TEST_F(FullDisk, WorkbookKeepsTheEarlierFile) {
    seedFile("paie.xlsx", "ancien classeur");
    expectRefusedAndUnchanged(
        runFull(cliCommand({"export", "--db", in("demo.mdb"), "--year", year, "--months", month, "--out", disk("paie.xlsx")}), 4096),
        "paie.xlsx");
}

TEST_F(FullDisk, NewDatabasesAreNotLeftHalfMade) {
    expectRefusedAndUnchanged(runFull(cliCommand({"init", disk("TOLVE.mdb"), "--demo"}), 8192), "TOLVE.mdb");
    expectRefusedAndUnchanged(runFull(cliCommand({"generate", disk("mesure.mdb"), "--employees", "200"}), 8192), "mesure.mdb");
}

TEST_F(FullDisk, MigrationLeavesTheTargetWholeAndNoJournal) {
    TestServer server;
    ASSERT_TRUE(server.isReady());
    ASSERT_EQ(runWriter(cliCommand({"init", "--server", server.conninfo(), "--demo"})).code, 0);
    expectRefusedAndUnchanged(runFull(cliCommand({"migrate", "--from", server.conninfo(), "--to", disk("copie.mdb")}), 8192),
                              "copie.mdb");
    // Replacing a database: a whole copy or nothing, and the old one as it was.
    ASSERT_EQ(runWriter(cliCommand({"init", seed("copie.mdb")})).code, 0);
    expectRefusedAndUnchanged(
        runFull(cliCommand({"migrate", "--from", server.conninfo(), "--to", disk("copie.mdb"), "--replace"}), 8192), "copie.mdb");
}

TEST_F(FullDisk, BackupRestoreTemplateAndDateMemory) {
    expectRefusedAndUnchanged(runFull(writerCommand({"backup", in("demo.mdb"), disk("sauvegarde.mdb")}), 8192), "sauvegarde.mdb");
    // A restore whose automatic backup finds no room leaves the database as it was.
    ASSERT_TRUE(QFile::copy(in("demo.mdb"), seed("TOLVE.mdb")));
    ASSERT_EQ(runWriter(cliCommand({"init", in("autre.mdb")})).code, 0);
    expectRefusedAndUnchanged(runFull(writerCommand({"restore", disk("TOLVE.mdb"), in("autre.mdb")}), 8192), "TOLVE_AutoBackup_");
    QFile::remove(seed("TOLVE.mdb"));
    seedFile("Ordre.fr3", "ancien modèle");
    expectRefusedAndUnchanged(runFull(writerCommand({"template", disk("Ordre.fr3")}), 4096), "Ordre.fr3");
    seedFile("date_memory.ini", "[DateMemory]\nLastMois=1\nLastAnnee=2025\n");
    expectRefusedAndUnchanged(runFull(writerCommand({"datememory", dir.filePath("disk")}), 0), "date_memory.ini");
}

} // namespace
