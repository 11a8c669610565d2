/*
 * Tests DatabaseBackup against the global data module DataModule1, opened on a demo database.
 * Backup closes the data, copies the file while reporting progress, then reopens it. Restore first
 * makes a time-stamped automatic backup of the current file, then copies the chosen file in place
 * and reopens. Failures throw AppError and must leave the database file unchanged byte for byte,
 * reopen data that was open, leave closed data closed, and leave no hidden temporary file behind.
 * RecordingProgress stores each text and whether the connection was closed when it was shown;
 * FakeMessageService collects any message shown.
 */
#include "core/DatabaseBackup.h"
#include "core/FileCopier.h"
#include "dm/DM.h"
#include "data/SqlQuery.h"
#include "support/FakeMessageService.h"
#include "support/TestDatabase.h"
#include <QDir>
#include <QFile>
#include "support/RestoredFile.h"
#include <gtest/gtest.h>

namespace {

// An unreadable file gives an empty array, so comparisons fail rather than throw.
QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Records what the progress window would show, and whether the data module was
// closed at each step.
class RecordingProgress : public BackupProgress {
public:
    void setText(const QString& text) override {
        texts << text;
        // Stores true when there is no data module or its connection is closed at the moment the
        // text is shown.
        closedWhileShown << !(DataModule1 && DataModule1->FDConnection1.isOpen());
    }
    void processEvents() override { ++pumps; }
    QStringList texts;
    QList<bool> closedWhileShown;
    int pumps = 0;
};

qint64 employees() {
    return SqlQuery::scalar(DataModule1->FDConnection1, QStringLiteral("SELECT COUNT(*) FROM SALARIES")).toLongLong();
}

// The open connection and three active tables together show that the data module was fully
// reopened.
bool everyTableOpen() {
    return DataModule1->FDConnection1.isOpen() && DataModule1->FDTableSALARIES->active() &&
           DataModule1->FDTableconfig->active() && DataModule1->FDQueryCF->active();
}

class DatabaseBackupTest : public ::testing::Test {
protected:
    void SetUp() override { db.openDataModule(); }
    QString file(const QString& name) const { return QDir(db.folder()).filePath(name); }
    QStringList hiddenLeftovers() const {
        return QDir(db.folder()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
    }

    FakeMessageService messages;
    TestDatabase db{TestDatabase::Demo};
    RecordingProgress progress;
    // The fixed moment passed to restore becomes 20260112_090500 in the automatic backup's name.
    const QDateTime at{QDate(2026, 1, 12), QTime(9, 5, 0)};
};

TEST_F(DatabaseBackupTest, BackupCopiesTheClosedDatabaseAndReopensIt) {
    const QString target = file("copie.mdb");
    DatabaseBackup(DataModule1, &progress).backup(db.path(), target);

    EXPECT_EQ(read(target), read(db.path()));
    ASSERT_GE(progress.texts.size(), 2);
    EXPECT_EQ(progress.texts.first(), QStringLiteral("Copie du fichier..."));
    EXPECT_TRUE(progress.texts.last().startsWith(QStringLiteral("Copie: 100% - ")));
    // Every text, from the first to the 100% one, was shown while the connection was closed.
    EXPECT_FALSE(progress.closedWhileShown.contains(false)) << "the database stays closed during the copy";
    // Each text shown is followed by exactly one event pump.
    EXPECT_EQ(progress.pumps, progress.texts.size());
    EXPECT_TRUE(everyTableOpen());
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(DatabaseBackupTest, BackupOntoTheDatabaseItselfFailsWithTheDataIntact) {
    const QByteArray before = read(db.path());
    const qint64 count = employees();
    // Copying onto the source itself is refused, and the data that was open before is reopened.
    EXPECT_THROW(DatabaseBackup(DataModule1, &progress).backup(db.path(), db.path()), AppError);
    EXPECT_EQ(read(db.path()), before);
    EXPECT_TRUE(everyTableOpen()) << "a failed copy reopens the data";
    EXPECT_EQ(employees(), count);
    EXPECT_TRUE(hiddenLeftovers().isEmpty());
}

TEST_F(DatabaseBackupTest, FailedCopyLeavesClosedDataClosed) {
    // The data is closed before the backup, so after the failure it stays closed and no message is
    // shown; the error is only thrown.
    DataModule1->CloseAllData();
    EXPECT_THROW(DatabaseBackup(DataModule1, &progress).backup(db.path(), db.path()), AppError);
    EXPECT_FALSE(DataModule1->FDConnection1.isOpen());
    EXPECT_TRUE(messages.texts().isEmpty()) << qPrintable(messages.texts().join(u'|'));
}

TEST_F(DatabaseBackupTest, RestorePutsTheChosenDatabaseInPlaceAfterAnAutomaticBackup) {
    const QString saved = file("saved.mdb");
    // A null progress is accepted when no window is wanted.
    DatabaseBackup(DataModule1, nullptr).backup(db.path(), saved);
    // Emptying SALARIES makes the restore visible and gives the content the automatic backup must
    // hold.
    DataModule1->FDConnection1.exec(QStringLiteral("DELETE FROM SALARIES"));
    const QByteArray emptied = read(db.path());

    const auto result = DatabaseBackup(DataModule1, &progress).restore(db.path(), saved, at);

    EXPECT_TRUE(result.reopened);
    // The automatic backup sits beside the database, named after it with _AutoBackup_ and the time
    // stamp of at.
    EXPECT_EQ(result.autoBackupPath, file("TOLVE_AutoBackup_20260112_090500.mdb"));
    EXPECT_EQ(read(result.autoBackupPath), emptied);
    // The backup's rows, and the restore's own entry in the journal.
    EXPECT_EQ(restoredDifference(db.path(), saved), "");
    EXPECT_GT(employees(), 0);
    EXPECT_TRUE(everyTableOpen());
    EXPECT_TRUE(hiddenLeftovers().isEmpty());
    const QStringList steps = {QStringLiteral("Fermeture de la base de données..."),
                               QStringLiteral("Création de la sauvegarde automatique..."),
                               QStringLiteral("Restauration des données...")};
    // At least five texts: the three steps, at least one progress text whose last one is the 100%
    // shown second to last, then reopening.
    ASSERT_GE(progress.texts.size(), 5);
    EXPECT_EQ(progress.texts.mid(0, 3), steps);
    EXPECT_EQ(progress.texts.at(progress.texts.size() - 2), QStringLiteral("Restauration: 100%"));
    EXPECT_EQ(progress.texts.last(), QStringLiteral("Réouverture de la base de données..."));
}

TEST_F(DatabaseBackupTest, RestoreOfAFileThatIsNotADatabaseChangesNothing) {
    const QString bogus = file("notes.mdb");
    QFile f(bogus);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(70000, 'x'));
    f.close();
    const QByteArray before = read(db.path());

    // The file is refused before anything replaces the database, and the data is reopened.
    EXPECT_THROW(DatabaseBackup(DataModule1, &progress).restore(db.path(), bogus, at), AppError);
    EXPECT_EQ(read(db.path()), before);
    EXPECT_TRUE(everyTableOpen());
    EXPECT_TRUE(hiddenLeftovers().isEmpty());
}

TEST_F(DatabaseBackupTest, RestoreFromAMissingFileLeavesTheDatabase) {
    const QByteArray before = read(db.path());
    EXPECT_THROW(DatabaseBackup(DataModule1, &progress).restore(db.path(), file("absent.mdb"), at), AppError);
    EXPECT_EQ(read(db.path()), before);
    EXPECT_TRUE(everyTableOpen());
}

TEST_F(DatabaseBackupTest, RecognisesOnlyTolveDatabases) {
    // A directory, an absent file, an empty file, text that begins like an SQLite header, and a
    // database lacking a table are all refused.
    EXPECT_TRUE(DatabaseBackup::isTolveDatabase(db.path()));
    EXPECT_FALSE(DatabaseBackup::isTolveDatabase(file("absent.mdb")));
    EXPECT_FALSE(DatabaseBackup::isTolveDatabase(db.folder()));

    QFile empty(file("empty.mdb"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    EXPECT_FALSE(DatabaseBackup::isTolveDatabase(file("empty.mdb")));

    QFile text(file("text.mdb"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("SQLite format 3 but not really");
    text.close();
    EXPECT_FALSE(DatabaseBackup::isTolveDatabase(file("text.mdb")));

    // A database that lacks one of the tables.
    const QString partial = file("partial.mdb");
    // A complete copy of the demo database is made first, so configuration is the only table
    // missing afterwards.
    DatabaseBackup(DataModule1, nullptr).backup(db.path(), partial);
    {
        // The connection is scoped to the block, so it is closed before the check that follows.
        Connection c;
        c.setDatabase(partial);
        c.open();
        c.exec(QStringLiteral("DROP TABLE configuration"));
    }
    EXPECT_FALSE(DatabaseBackup::isTolveDatabase(partial));
}

} // namespace
