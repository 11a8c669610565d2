/*
 * Tests database backup and restore around files that other programs or the system may have
 * altered: WAL-mode copies, a database reached through a symbolic link, and the save dialog used
 * to choose a backup file. Each BackupFiles case gets its own demonstration database folder and a
 * FakeMessageService that supplies queued file choices and answers to the restore command.
 * LinkedDatabase moves that database into a subfolder and puts a relative link in its place before
 * the data module opens. Files are compared by SHA-256 checksum or raw bytes, to prove that
 * reading a candidate never writes it and that writes land on the file a link designates.
 */
#include "core/DatabaseBackup.h"
#include "core/ui/BackupRestoreCommands.h"
#include "data/AppError.h"
#include "data/SqlQuery.h"
#include "dm/DM.h"
#include "services/ui/QtMessageService.h"
#include "support/FakeMessageService.h"
#include "support/TestDatabase.h"
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>
#include "support/RestoredFile.h"
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

QByteArray read(const QString& path) {
    QFile f(path);
    // A missing or unreadable file yields a fixed marker instead of empty bytes, so it cannot
    // compare equal to an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QByteArray checksum(const QString& path) { return QCryptographicHash::hash(read(path), QCryptographicHash::Sha256); }

qint64 employees() {
    // Row count of SALARIES, used to tell an emptied database from one holding the backup's data.
    return SqlQuery::scalar(DataModule1->FDConnection1, QStringLiteral("SELECT COUNT(*) FROM SALARIES")).toLongLong();
}

class BackupFiles : public ::testing::Test {
protected:
    QString file(const QString& name) const { return QDir(db.folder()).filePath(name); }

    // A copy of the demonstration database switched to WAL, as another program may leave it.
    QString walCopy(const QString& name, const QString& extraSql = QString()) {
        const QString path = file(name);
        QFile::copy(db.path(), path);
        // The copy gets its own Connection, separate from the data module, so switching it to WAL
        // touches only the copy.
        Connection c;
        c.setDatabase(path);
        c.open();
        c.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        // Extra SQL, such as dropping configuration, makes a copy that opens as a database but is
        // not one isTolveDatabase accepts.
        if (!extraSql.isEmpty()) c.exec(extraSql);
        return path;
    }

    FakeMessageService messages;
    TestDatabase db{TestDatabase::Demo};
    const QDateTime at{QDate(2026, 1, 12), QTime(9, 5, 0)};
};

TEST_F(BackupFiles, CheckingACandidateLeavesItByteForByte) {
    const QString wal = walCopy("wal.mdb");
    const QString foreign = walCopy("foreign.mdb", QStringLiteral("DROP TABLE configuration"));
    // Guards the premise: without WAL mode the later checks would prove nothing about WAL files.
    ASSERT_EQ(read(wal).mid(18, 2), QByteArray("\x02\x02", 2)) << "the file is in WAL mode";
    for (const QString& path : {wal, foreign, db.path()}) {
        const QByteArray before = checksum(path);
        // Only the copy without a configuration table is refused; the WAL copy and the live
        // demonstration file are both accepted.
        EXPECT_EQ(DatabaseBackup::isTolveDatabase(path), path != foreign) << path.toStdString();
        EXPECT_EQ(checksum(path), before) << path.toStdString();
        // Inspecting a WAL file must not leave its -wal or -shm companions behind.
        EXPECT_FALSE(QFile::exists(path + "-wal")) << path.toStdString();
        EXPECT_FALSE(QFile::exists(path + "-shm")) << path.toStdString();
    }
}

TEST_F(BackupFiles, RestoreAnsweredNoLeavesTheChosenFileUnchanged) {
    const QString wal = walCopy("sauvegarde.mdb");
    const QByteArray before = checksum(wal);
    db.openDataModule();
    // The fake answers the restore command's file dialog with the WAL copy, and its confirmation
    // question with No.
    messages.fileNext(wal);
    messages.answerNext(false);
    BackupRestoreCommands::restoreDatabase();
    EXPECT_EQ(checksum(wal), before);
    // Refusing must leave the current connection open.
    EXPECT_TRUE(DataModule1->FDConnection1.isOpen());

    // Answered Yes: the chosen file is still only read.
    messages.fileNext(wal);
    messages.answerNext(true);
    BackupRestoreCommands::restoreDatabase();
    EXPECT_EQ(checksum(wal), before);
    // Only the start is compared, which leaves the rest of the success message free.
    EXPECT_TRUE(messages.last().startsWith("Restauration terminée avec succès!")) << messages.last().toStdString();
}

// TOLVE.mdb as a link to a shared folder: the copies go to and come from the file it designates.
class LinkedDatabase : public BackupFiles {
protected:
    void SetUp() override {
        // The connection is closed before the file is moved. The data module is reopened only
        // after the link exists, so it opens through the link.
        db.connection().close();
        ASSERT_TRUE(QDir(db.folder()).mkdir("partage"));
        shared = file("partage/TOLVE.mdb");
        ASSERT_TRUE(QFile::rename(db.path(), shared));
        // A relative link, the harder case: its target is read from the link's folder.
        ASSERT_EQ(::symlink("partage/TOLVE.mdb", QFile::encodeName(db.path()).constData()), 0);
        db.openDataModule();
    }
    QString shared;
};

TEST_F(LinkedDatabase, RestoreReplacesTheFileTheLinkDesignates) {
    const QString saved = file("saved.mdb");
    DatabaseBackup(DataModule1, nullptr).backup(db.path(), saved);
    DataModule1->FDConnection1.exec(QStringLiteral("DELETE FROM SALARIES"));
    const QByteArray emptied = read(shared);

    // restore reports whether the connection was reopened and where it put the automatic copy of
    // the database it replaced.
    const auto result = DatabaseBackup(DataModule1, nullptr).restore(db.path(), saved, at);

    EXPECT_TRUE(result.reopened);
    EXPECT_TRUE(QFileInfo(db.path()).isSymLink()) << "the link stays a link";
    EXPECT_EQ(QFileInfo(db.path()).symLinkTarget(), QFileInfo(shared).absoluteFilePath());
    // The backup's rows, and the restore's own entry in the journal.
    EXPECT_EQ(restoredDifference(shared, saved), "");
    // The automatic copy holds the emptied state read just before the restore, and it is a plain
    // file even though the database is a link.
    EXPECT_EQ(read(result.autoBackupPath), emptied);
    EXPECT_FALSE(QFileInfo(result.autoBackupPath).isSymLink());
    EXPECT_GT(employees(), 0);
    // Hidden files count too: no temporary, journal or automatic copy is left beside the shared
    // file.
    EXPECT_EQ(QDir(file("partage")).entryList(QDir::Files | QDir::Hidden), QStringList{"TOLVE.mdb"});
}

TEST_F(LinkedDatabase, BackupOntoALinkWritesTheFileItDesignates) {
    const QString target = file("partage/copie.mdb");
    QFile::copy(shared, target);
    // Deleting rows makes the live database differ from copie.mdb, so equal bytes afterwards prove
    // the backup was written through the link.
    DataModule1->FDConnection1.exec(QStringLiteral("DELETE FROM MISSION_ORDERS"));
    const QString link = file("copie.mdb");
    ASSERT_TRUE(QFile::link(target, link));

    DatabaseBackup(DataModule1, nullptr).backup(db.path(), link);

    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(read(target), read(shared));
}

TEST_F(LinkedDatabase, TheDatabaseIsNeverCopiedOntoItselfThroughALink) {
    const QByteArray before = read(shared);
    // Naming the shared file directly, or a second link that resolves to it, must throw AppError.
    // The checks below confirm that the bytes, the link and the rows are unchanged.
    EXPECT_THROW(DatabaseBackup(DataModule1, nullptr).backup(db.path(), shared), AppError);
    EXPECT_THROW(DatabaseBackup(DataModule1, nullptr).restore(db.path(), shared, at), AppError);
    const QString other = file("autre-lien.mdb");
    ASSERT_TRUE(QFile::link(db.path(), other));
    EXPECT_THROW(DatabaseBackup(DataModule1, nullptr).backup(db.path(), other), AppError);
    EXPECT_EQ(read(shared), before);
    EXPECT_TRUE(QFileInfo(db.path()).isSymLink());
    EXPECT_GT(employees(), 0);
}

// The program's save dialog replaces an existing file without Qt's English question.
TEST(SaveDialog, AnExistingFileIsChosenWithoutAQuestion) {
    QTemporaryDir dir;
    const QString existing = QDir(dir.path()).filePath("TOLVE_Backup.mdb");
    // Creates the empty file, so the dialog is choosing a file that already exists.
    QFile(existing).open(QIODevice::WriteOnly);
    bool confirmsOverwrite = true;
    bool seen = false;
    QTimer poll;
    // getSaveFileName runs its own event loop, so this timer is what reaches into the open dialog.
    // It stops once a visible QFileDialog is found.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog || !dialog->isVisible()) continue;
            seen = true;
            poll.stop();
            // Read before accepting, since only the dialog's own option shows whether Qt would
            // ask.
            confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            // Accepting with the question on would open a message box nobody answers.
            if (confirmsOverwrite) {
                dialog->reject();
            } else {
                dialog->selectFile(existing);
                static_cast<QDialog*>(dialog)->accept();   // QFileDialog::accept, through the public slot
            }
            return;
        }
    });
    poll.start(10);
    QtMessageService service;
    const QString chosen = service.getSaveFileName("Enregistrer sous", existing, DatabaseBackup::fileFilter());
    // Fails if no QFileDialog widget ever appeared, in which case confirmsOverwrite would simply
    // keep its initial true.
    EXPECT_TRUE(seen);
    EXPECT_FALSE(confirmsOverwrite);
    EXPECT_EQ(QFileInfo(chosen).absoluteFilePath(), QFileInfo(existing).absoluteFilePath());
}

} // namespace
