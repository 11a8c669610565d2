/*
 * Tests FileCopier::copy, which copies a file chunk by chunk. After each chunk it may call a
 * progress callback with the bytes copied so far and the total, and it may run a check on the
 * temporary copy before that copy replaces the destination. The same file also tests
 * DatabaseBackup's percentage, progress-text and file-name helpers. Failures throw AppError, and
 * the tests expect the destination unchanged and, as entries() shows, no hidden temporary file
 * left.
 */
#include "core/DatabaseBackup.h"
#include "core/FileCopier.h"
#include "data/Regional.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each byte depends on its position, so a chunk written in the wrong place or twice changes the
// content.
QByteArray pattern(qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i) bytes[i] = char((i * 7 + i / 251) & 0xFF);
    return bytes;
}

void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray read(const QString& path) {
    QFile f(path);
    // "<missing>" keeps a missing file from ever comparing equal to empty content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class FileCopierTest : public ::testing::Test {
protected:
    QString file(const QString& name) const { return dir.filePath(name); }
    // Everything in the folder, hidden temporary copies included.
    QStringList entries() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    QTemporaryDir dir;
};

TEST_F(FileCopierTest, CopiesInChunksWithHalfEvenPercentages) {
    const QByteArray data = pattern(1048576);
    write(file("TOLVE.mdb"), data);
    QList<int> percents;
    QList<qint64> counts;
    FileCopier::copy(file("TOLVE.mdb"), file("copy.mdb"), [&](qint64 copied, qint64 total) {
        EXPECT_EQ(total, 1048576);
        counts << copied;
        percents << *DatabaseBackup::percentage(copied, total);
    });
    // 1048576 bytes make 16 chunks of 65536, each adding 6.25%: 6.25→6, 12.5→12, 18.75→19,
    // 37.5→38, 62.5→62, 87.5→88, so exact halves round to the even neighbour.
    EXPECT_EQ(percents, (QList<int>{6, 12, 19, 25, 31, 38, 44, 50, 56, 62, 69, 75, 81, 88, 94, 100}));
    // The first call comes after one full chunk.
    EXPECT_EQ(counts.first(), FileCopier::ChunkSize);
    EXPECT_EQ(read(file("copy.mdb")), data);
    EXPECT_EQ(entries(), (QStringList{"TOLVE.mdb", "copy.mdb"}));
}

TEST_F(FileCopierTest, LastChunkCarriesTheRemainder) {
    write(file("a"), pattern(65536 + 100));
    QList<qint64> counts;
    FileCopier::copy(file("a"), file("b"), [&](qint64 copied, qint64) { counts << copied; });
    // 65636 bytes give one call after the first 65536 bytes and a last call at the total, carrying
    // the 100-byte remainder.
    EXPECT_EQ(counts, (QList<qint64>{65536, 65636}));
    EXPECT_EQ(read(file("b")), read(file("a")));
}

TEST_F(FileCopierTest, EmptySourceGivesEmptyDestinationAndNoProgress) {
    write(file("empty.mdb"), QByteArray());
    int calls = 0;
    FileCopier::copy(file("empty.mdb"), file("copy.mdb"), [&](qint64, qint64) { ++calls; });
    // An empty source triggers no progress call, yet the destination is still created, with size
    // 0.
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(QFile::exists(file("copy.mdb")));
    EXPECT_EQ(QFileInfo(file("copy.mdb")).size(), 0);
}

TEST_F(FileCopierTest, ReplacesAnExistingDestination) {
    write(file("src"), "new content");
    write(file("dst"), "old content that is longer");
    // The shorter new content replaces the longer old one with no tail left over.
    FileCopier::copy(file("src"), file("dst"));
    EXPECT_EQ(read(file("dst")), QByteArray("new content"));
}

TEST_F(FileCopierTest, MissingSourceFailsBeforeTheDestinationIsTouched) {
    write(file("dst"), "kept");
    try {
        FileCopier::copy(file("absent.mdb"), file("dst"));
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("Impossible d'ouvrir le fichier"))) << qPrintable(e.text());
        EXPECT_TRUE(e.text().contains(QStringLiteral("absent.mdb")));
    }
    EXPECT_EQ(read(file("dst")), QByteArray("kept"));
    // Nothing was created beside the kept destination.
    EXPECT_EQ(entries(), QStringList{"dst"});
}

TEST_F(FileCopierTest, CopyOntoItselfFailsWithTheFileIntact) {
    const QByteArray data = pattern(200000);
    write(file("TOLVE.mdb"), data);
    EXPECT_THROW(FileCopier::copy(file("TOLVE.mdb"), file("TOLVE.mdb")), AppError);
    // The same file reached through another spelling of its path.
    EXPECT_THROW(FileCopier::copy(file("TOLVE.mdb"), dir.path() + QStringLiteral("/./TOLVE.mdb")), AppError);
    EXPECT_EQ(read(file("TOLVE.mdb")), data);
    EXPECT_EQ(entries(), QStringList{"TOLVE.mdb"});
}

TEST_F(FileCopierTest, RefusedVerificationLeavesTheDestinationAsItWas) {
    write(file("src"), "bad");
    write(file("dst"), "good");
    QString checked;
    // No progress callback is given; the check receives the temporary copy's path, and throwing
    // from it stops the copy.
    EXPECT_THROW(FileCopier::copy(file("src"), file("dst"), {},
                                  [&](const QString& temp) {
                                      checked = temp;
                                      EXPECT_EQ(read(temp), QByteArray("bad"));
                                      throw AppError(QStringLiteral("refused"));
                                  }),
                 AppError);
    EXPECT_FALSE(checked.isEmpty());
    EXPECT_EQ(read(file("dst")), QByteArray("good"));
    // The temporary copy is gone, and only the two original files remain.
    EXPECT_EQ(entries(), (QStringList{"dst", "src"}));
}

TEST_F(FileCopierTest, UnwritableFolderFailsWithTheSystemText) {
    write(file("src"), "x");
    try {
        // The destination's folder does not exist, so the destination cannot be created.
        FileCopier::copy(file("src"), file("no-such-folder/dst"));
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("Impossible de créer le fichier"))) << qPrintable(e.text());
    }
}

TEST(BackupTexts, ProgressTextsUseThePercentageAndGroupedCount) {
    const QString sep = Regional::thousandSeparator();
    // The separator comes from Regional, so 524288 reads 524, separator, 288; 100 has no group to
    // separate.
    EXPECT_EQ(DatabaseBackup::backupProgressText(524288, 1048576), "Copie: 50% - 524" + sep + "288");
    EXPECT_EQ(DatabaseBackup::backupProgressText(65536, 1048576), "Copie: 6% - 65" + sep + "536");
    EXPECT_EQ(DatabaseBackup::backupProgressText(100, 100), QStringLiteral("Copie: 100% - 100"));
    EXPECT_EQ(DatabaseBackup::restoreProgressText(524288, 1048576), QStringLiteral("Restauration: 50%"));
    // 131072 of 1048576 is 12.5%, rounded to the even 12.
    EXPECT_EQ(DatabaseBackup::restoreProgressText(131072, 1048576), QStringLiteral("Restauration: 12%"));
    // A total of 0 gives no percentage, and the progress text is then empty.
    EXPECT_FALSE(DatabaseBackup::percentage(0, 0).has_value());
    EXPECT_TRUE(DatabaseBackup::backupProgressText(10, 0).isEmpty());
}

TEST(BackupTexts, NamesCarryTheTimeStamp) {
    const QDateTime at(QDate(2026, 1, 5), QTime(7, 8, 9));
    // The stamp is year, month, day, an underscore, then hours, minutes and seconds, each
    // zero-padded.
    EXPECT_EQ(DatabaseBackup::timeStamp(at), QStringLiteral("20260105_070809"));
    EXPECT_EQ(DatabaseBackup::proposedBackupName(at), QStringLiteral("TOLVE_Backup_20260105_070809.mdb"));
    EXPECT_EQ(DatabaseBackup::autoBackupPath(QStringLiteral("/opt/tolve/TOLVE.mdb"), at),
              QStringLiteral("/opt/tolve/TOLVE_AutoBackup_20260105_070809.mdb"));
    // .mdb is added only when the name has no extension; an existing one such as .bak is kept.
    EXPECT_EQ(DatabaseBackup::withDefaultExtension(QStringLiteral("/tmp/copie")), QStringLiteral("/tmp/copie.mdb"));
    EXPECT_EQ(DatabaseBackup::withDefaultExtension(QStringLiteral("/tmp/copie.bak")), QStringLiteral("/tmp/copie.bak"));
}

} // namespace
