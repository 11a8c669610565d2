/*
 * Tests AtomicFile, which writes a target through a hidden temporary file beside it and puts it in
 * place only on commit. An uncommitted writer leaves the target and the folder as they were, and
 * links stay links while the file they designate is replaced. Modes are kept or derived so that
 * others cannot read new files, and errors name the path. Further cases cover temporary names for
 * names near the file-system limit, and the clean-up of temporaries left by killed writers. That
 * clean-up keeps a file still locked by a live writer, and also keeps a folder or a link with a
 * temporary-shaped name.
 */
#include "data/AppError.h"
#include "data/AtomicFile.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // The bytes reach disk when f closes at the end of the scope.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Every name in the folder, hidden ones included, in plain byte order.
QStringList entries(const QTemporaryDir& dir) {
    QStringList names = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // A case-sensitive sort gives a stable order that expectations sorted the same way match
    // exactly.
    names.sort(Qt::CaseSensitive);
    return names;
}

TEST(AtomicFile, ReplacesTheTargetOnlyWhenCommitted) {
    QTemporaryDir dir;
    const QString target = dir.filePath("out.txt");
    put(target, "old");
    {
        AtomicFile file(target);
        // Written bytes go to the temporary only, so the target still reads old.
        file.write(QByteArray("new"));
        EXPECT_EQ(contents(target), "old");
    }   // dropped without commit
    EXPECT_EQ(contents(target), "old");
    EXPECT_EQ(entries(dir), QStringList{"out.txt"});   // no temporary left behind

    AtomicFile::writeAll(target, "new");
    EXPECT_EQ(contents(target), "new");
    EXPECT_EQ(entries(dir), QStringList{"out.txt"});
}

TEST(AtomicFile, KeepsTheLinkAndReplacesTheFileItDesignates) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("shared");
    const QString real = dir.filePath("shared/TOLVE.mdb");
    put(real, "old");
    const QString link = dir.filePath("TOLVE.mdb");
    ASSERT_TRUE(QFile::link(real, link));

    // Writing through the link replaces the designated file and leaves the link in place.
    AtomicFile::writeAll(link, "new");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contents(real), "new");
}

TEST(AtomicFile, KeepsThePermissionsOfTheFileItReplaces) {
    QTemporaryDir dir;
    const QString target = dir.filePath("a.ini");
    put(target, "x");
    ::chmod(QFile::encodeName(target).constData(), 0640);
    AtomicFile::writeAll(target, "y");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
    // Only the permission bits are compared.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(AtomicFile, AMissingFolderIsReportedWithThePath) {
    QTemporaryDir dir;
    const QString target = dir.filePath("no/such/folder/out.txt");
    try {
        // No folder is created: writing into a missing one throws an AppError whose text contains
        // introuvable and the path with native separators.
        AtomicFile::writeAll(target, "x");
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("introuvable"))) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QDir::toNativeSeparators(target))) << e.text().toStdString();
    }
}

TEST(AtomicFile, APathWriterWritesTheTemporaryFileByName) {
    QTemporaryDir dir;
    const QString target = dir.filePath("book.xlsx");
    AtomicFile file(target);
    // After the hand-over, the temporary is filled by name from outside, and the target stays
    // absent until commit.
    file.handOverToPathWriter();
    put(file.temporaryPath(), "by name");
    EXPECT_FALSE(QFile::exists(target));
    file.commit();
    EXPECT_EQ(contents(target), "by name");
}

mode_t modeOf(const QString& path) {
    struct stat info {};
    // 07777 is returned when stat fails, a mode no case expects, so a missing file fails the
    // comparison. The mask keeps the setuid, setgid and sticky bits, so those would show too.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 07777;
}

// A file held open and locked, as a writer still at work holds its temporary file.
class HeldLock {
public:
    // Opens read-only and takes an exclusive non-blocking flock, and the test fails if either step
    // fails. The tests expect files held like this to survive clean-up.
    explicit HeldLock(const QString& path) : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {
        EXPECT_GE(m_fd, 0) << path.toStdString();
        EXPECT_EQ(::flock(m_fd, LOCK_EX | LOCK_NB), 0);
    }
    // Closing the descriptor releases the lock.
    ~HeldLock() { ::close(m_fd); }

private:
    int m_fd;
};

TEST(AtomicFile, ANameAsLongAsTheFileSystemTakesStillHasATemporaryName) {
    QTemporaryDir dir;
    const QString ascii = QString(249, u'n') + ".pdf";                    // 253 bytes
    // é takes two bytes in UTF-8, so 124 × 2 + 5 = 253.
    const QString accented = QString(124, QChar(0xe9)) + "x.pdf";         // 253 bytes in UTF-8
    for (const QString& name : {ascii, accented}) {
        ASSERT_EQ(QFile::encodeName(name).size(), 253);
        const QString target = dir.filePath(name);
        AtomicFile::writeAll(target, "complete");
        EXPECT_EQ(contents(target), "complete");
        AtomicFile::writeAll(target, "again");   // its own temporary file is found again by its name
        EXPECT_EQ(contents(target), "again");
        ASSERT_TRUE(QFile::remove(target));
    }
    // After each target is removed the folder is empty, so neither write left a temporary behind.
    EXPECT_TRUE(entries(dir).isEmpty()) << entries(dir).join(' ').toStdString();
    // Two long names sharing their beginning keep temporary names of their own.
    const QByteArray a = QByteArray(249, 'n') + ".pdf", b = QByteArray(249, 'n') + ".xls";
    // The stems must differ, although their first 249 bytes are the same.
    EXPECT_NE(AtomicFile::temporaryStem(a, 255), AtomicFile::temporaryStem(b, 255));
    // The bound leaves room for two dots, a six-character suffix and -journal (8 characters),
    // within 255 bytes. That is the shape of names such as .TOLVE_Backup.mdb.Ab12Cd-journal.
    EXPECT_LE(AtomicFile::temporaryStem(a, 255).size() + 2 + 6 + 8, 255);
    // A short name is its own stem.
    EXPECT_EQ(AtomicFile::temporaryStem("TOLVE.mdb", 255), "TOLVE.mdb");
}

TEST(AtomicFile, AWriterRemovesWhatAKilledWriterOfItsTargetLeft) {
    QTemporaryDir dir;
    const QString target = dir.filePath("TOLVE_Backup.mdb");
    // Left by writers killed before their end: nobody holds them any more.
    for (const char* left : {".TOLVE_Backup.mdb.Ab12Cd", ".TOLVE_Backup.mdb.Ab12Cd-journal", ".TOLVE_Backup.mdb.Zz99Yy",
                             ".TOLVE_Backup.mdb.Qq11Pp-journal"})
        put(dir.filePath(left), "partial");
    // Another target's, a person's hidden file and a database's own journal are not this writer's.
    for (const char* other : {".other.mdb.Ab12Cd", ".TOLVE_Backup.mdb.backup1", "TOLVE_Backup.mdb-journal"})
        put(dir.filePath(other), "kept");
    // A writer still at work holds its file: it stays.
    put(dir.filePath(".TOLVE_Backup.mdb.Live01"), "being written");
    // Held until the end of the test, so the write below runs while this file is locked.
    const HeldLock live(dir.filePath(".TOLVE_Backup.mdb.Live01"));

    // Writing the target removes only the unheld temporaries of its own name: a dot, the target
    // name, a six-character suffix and optionally -journal.
    AtomicFile::writeAll(target, "whole");
    EXPECT_EQ(contents(target), "whole");
    // backup1 lacks the six-character suffix shape, and the target's own journal has no leading
    // dot, so both stay.
    QStringList expected{".TOLVE_Backup.mdb.Live01", ".TOLVE_Backup.mdb.backup1", ".other.mdb.Ab12Cd", "TOLVE_Backup.mdb",
                         "TOLVE_Backup.mdb-journal"};
    expected.sort(Qt::CaseSensitive);
    EXPECT_EQ(entries(dir), expected);
}

TEST(AtomicFile, TwoWritersOfOneTargetLeaveEachOtherAlone) {
    QTemporaryDir dir;
    const QString target = dir.filePath("a.pdf");
    // first holds an uncommitted temporary while a second writer replaces the same target.
    AtomicFile first(target);
    first.write(QByteArray("first"));
    AtomicFile::writeAll(target, "second");
    // The second writer's clean-up left first's temporary in place, so first can still commit.
    EXPECT_TRUE(QFile::exists(first.temporaryPath()));
    first.commit();
    // Commit order decides: first commits last, so its bytes win.
    EXPECT_EQ(contents(target), "first");
    EXPECT_EQ(entries(dir), QStringList{"a.pdf"});
}

TEST(AtomicFile, AFolderIsClearedOfWhatKilledWritersLeftThere) {
    QTemporaryDir dir;
    const QStringList stale = {".TOLVE.mdb.k1LLed", ".TOLVE.mdb.k1LLed-journal", ".Export_VERS_PC_PAIE_Mars.xlsx.x9x9x9",
                               ".etat.PDF.aaaaaa", ".date_memory.ini.B0B0B0", ".Ordre.fr3.C1C1C1",
                               // a journal whose database went first, and a name shortened for its length
                               ".gone.mdb.D2D2D2-journal", ".nnnnnnnnnn~0a1b2c3d.E3E3E3"};
    const QStringList kept = {".config.backup", ".bashrc", "TOLVE.mdb", "TOLVE.mdb-journal", ".held.pdf.H0H0H0"};
    for (const QStringList& names : {stale, kept})
        for (const QString& name : names) put(dir.filePath(name), "x");
    const HeldLock live(dir.filePath(".held.pdf.H0H0H0"));
    // A folder and a link with temporary-shaped names are not plain files, and both must stay.
    ASSERT_TRUE(QDir(dir.path()).mkdir(".folder.pdf.F0F0F0"));
    ASSERT_TRUE(QFile::link(dir.filePath("TOLVE.mdb"), dir.filePath(".link.pdf.L0L0L0")));

    // The return value counts the removed files, here the eight stale names.
    EXPECT_EQ(AtomicFile::removeStaleTemporaries(dir.path()), stale.size());
    QStringList expected = kept;
    expected << ".folder.pdf.F0F0F0" << ".link.pdf.L0L0L0";
    expected.sort(Qt::CaseSensitive);
    EXPECT_EQ(entries(dir), expected);
    // The file the kept link points to still holds x, so nothing was written or removed through
    // the link.
    EXPECT_EQ(contents(dir.filePath("TOLVE.mdb")), "x");
}

TEST(AtomicFile, NewFilesAreNeverReadableByOthers) {
    QTemporaryDir dir;
    // A fixed umask makes the expected modes independent of the runner's own, and it is restored
    // at the end.
    const mode_t mask = ::umask(022);
    const QString database = dir.filePath("TOLVE.mdb");
    put(database, "db");
    // Worked case: with no database followed, a new file would get 0666 less the 022 mask, 0644,
    // and the read bit for others is then removed, which leaves 0640.
    const struct {
        mode_t database;      // 0: no database followed
        mode_t replaced;      // 0: a new file
        mode_t expected;
    } cases[] = {
        {0, 0, 0640},          // the user's mask, others left out
        {0600, 0, 0600},       // a database of its owner alone: so are its copies
        {0660, 0, 0660},
        {0664, 0, 0660},       // a database others could read: they cannot read what comes from it
        {0600, 0644, 0640},    // a replaced file keeps its mode, others left out
    };
    // The database keeps a mode even when it is not followed; 0600 then has no effect.
    for (const auto& c : cases) {
        ::chmod(QFile::encodeName(database).constData(), c.database ? c.database : 0600);
        // An empty path stops following any database.
        AtomicFile::followModeOf(c.database ? database : QString());
        const QString target = dir.filePath("out.pdf");
        // Removed so each case starts with either no target or the one made just below.
        QFile::remove(target);
        if (c.replaced) {
            put(target, "old");
            ::chmod(QFile::encodeName(target).constData(), c.replaced);
        }
        AtomicFile::writeAll(target, "new");
        EXPECT_EQ(modeOf(target), c.expected) << std::oct << c.database << " " << c.replaced;
    }
    // followModeOf is a static call whose setting applies to later writes, so it is cleared before
    // the mask is restored.
    AtomicFile::followModeOf(QString());
    ::umask(mask);
}

} // namespace
