/*
 * Tests the main window's backup and restore menu actions against a copy of the demo database, and
 * the progress window they drive. The fixture fixes the clock so time-stamped file names are
 * predictable. It then opens the data module, builds the main window, loads the dashboard and
 * moves the employees query to record 3; untouched() later checks that the connection is still
 * open and that this record is still current. FakeMessageService supplies the file names and
 * yes/no answers the dialogs ask for, and it records every message. Two separate tests check how
 * often the progress window is painted during a copy and how its label is laid out.
 */
#include "app/MENU.h"
#include "core/FileCopier.h"
#include "core/ui/ProgressWindow.h"
#include "data/Clock.h"
#include "dm/DM.h"
#include "data/SqlQuery.h"
#include "support/FakeMessageService.h"
#include "support/TestDatabase.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Returns the whole file content, or an empty array when the file cannot be opened.
QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every top-level widget is scanned, so a progress window that is hidden but not destroyed still
// counts.
bool progressWindowExists() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<ProgressWindow*>(w)) return true;
    return false;
}

// Restore confirmation, expected with the Warning kind and before any file is copied.
const QString kWarning = QStringLiteral("ATTENTION! La restauration va remplacer toutes les données actuelles.\nVoulez-vous continuer?");

class BackupRestoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed time makes both the proposed backup name and the automatic backup name carry a
        // known time stamp.
        Clock::setFixed(QDateTime(QDate(2026, 1, 12), QTime(9, 5, 7)));
        db.openDataModule();
        window = std::make_unique<TForm5>();
        window->LoadDashboard();
        // A current row that a close and reopen would move back to the first row.
        DataModule1->FDTQuerySALARIES->setRecNo(3);
    }
    // An invalid date-time removes the fixed time for the tests that follow.
    void TearDown() override { Clock::setFixed(QDateTime()); }

    QString file(const QString& name) const { return QDir(db.folder()).filePath(name); }
    QString total() const { return window->findChild<QLabel*>(QStringLiteral("Lbl_Total_Value"))->text(); }
    QStringList folder() const { return QDir(db.folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    bool untouched() const { return DataModule1->FDConnection1.isOpen() && DataModule1->FDTQuerySALARIES->recNo() == 3; }

    FakeMessageService messages;
    // Each test works on its own copy of the demo database.
    TestDatabase db{TestDatabase::Demo};
    std::unique_ptr<TForm5> window;
};

TEST_F(BackupRestoreTest, BackupProposesATimeStampedNameAndCopiesTheDatabase) {
    const QString target = file("sauvegarde");   // typed without extension
    messages.fileNext(target);
    window->Menu_BackupClick();
    // The proposed name is time-stamped from the fixed clock, the .mdb extension is added to the
    // typed name, and the copy matches the database byte for byte.
    EXPECT_EQ(messages.lastSuggestedPath, QStringLiteral("TOLVE_Backup_20260112_090507.mdb"));
    EXPECT_EQ(read(target + ".mdb"), read(db.path()));
    EXPECT_EQ(messages.texts(), QStringList{"Sauvegarde terminée avec succès!\nEmplacement: " + target + ".mdb"});
    EXPECT_TRUE(DataModule1->FDTableSALARIES->active());
    EXPECT_TRUE(DataModule1->FDTableconfig->active());
    EXPECT_FALSE(progressWindowExists());
}

// Cancelling either file dialog, then answering No to the warning, leaves the connection, the
// current record and the folder as they were. The warning is the only message shown.
TEST_F(BackupRestoreTest, CancelledDialogsChangeNothing) {
    const QStringList before = folder();
    messages.fileNext(QString());
    window->Menu_BackupClick();
    EXPECT_TRUE(untouched());
    messages.fileNext(QString());
    window->Menu_RestoreClick();
    EXPECT_TRUE(untouched());
    messages.fileNext(db.path());
    messages.answerNext(false);
    window->Menu_RestoreClick();
    EXPECT_TRUE(untouched());
    EXPECT_EQ(messages.texts(), QStringList{kWarning});
    EXPECT_EQ(messages.entries().first().kind, MessageService::Kind::Warning);
    EXPECT_EQ(folder(), before);
    EXPECT_FALSE(progressWindowExists());
}

// Copying the open database onto itself fails with an error naming the file. The data is reopened,
// and the dashboard total is unchanged after reloading.
TEST_F(BackupRestoreTest, BackupOntoTheDatabaseItselfFailsWithTheDataIntact) {
    const QByteArray before = read(db.path());
    const QString count = total();
    messages.fileNext(db.path());
    window->Menu_BackupClick();
    ASSERT_EQ(messages.entries().size(), 1);
    EXPECT_EQ(messages.entries().first().kind, MessageService::Kind::Error);
    EXPECT_TRUE(messages.last().contains(QStringLiteral("TOLVE.mdb"))) << qPrintable(messages.last());
    EXPECT_EQ(read(db.path()), before);
    EXPECT_TRUE(DataModule1->FDConnection1.isOpen()) << "the data is reopened after the failure";
    EXPECT_TRUE(DataModule1->FDTableSALARIES->active());
    window->LoadDashboard();
    EXPECT_EQ(total(), count);
    EXPECT_FALSE(progressWindowExists());
}

TEST_F(BackupRestoreTest, RestoreRefusesAFileThatIsNotATolveDatabase) {
    const QString bogus = file("photo.mdb");
    QFile f(bogus);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 4096 filler bytes that do not form a database file.
    f.write(QByteArray(4096, '\x7f'));
    f.close();
    const QByteArray before = read(db.path());
    const QStringList files = folder();

    messages.fileNext(bogus);
    window->Menu_RestoreClick();
    ASSERT_EQ(messages.texts().size(), 1) << "no question about a file that is refused";
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Le fichier choisi n'est pas une base de données TOLVE")))
        << qPrintable(messages.last());
    EXPECT_EQ(read(db.path()), before);
    EXPECT_EQ(folder(), files) << "no automatic backup for a refused file";
    EXPECT_TRUE(untouched());
}

// The backup taken first is restored after every employee is deleted. The automatic backup made
// before the restore holds the emptied database.
TEST_F(BackupRestoreTest, RestoreReplacesTheDataAndReloadsTheDashboard) {
    const QString saved = file("avant.mdb");
    messages.fileNext(saved);
    window->Menu_BackupClick();
    const QString countBefore = total();
    DataModule1->FDConnection1.exec(QStringLiteral("DELETE FROM SALARIES"));
    window->LoadDashboard();
    ASSERT_EQ(total(), QStringLiteral("0"));
    const QByteArray emptied = read(db.path());

    messages.clear();
    messages.fileNext(saved);
    messages.answerNext(true);
    window->Menu_RestoreClick();

    EXPECT_EQ(messages.texts(), (QStringList{kWarning, "Restauration terminée avec succès!\nSauvegarde automatique: "
                                                       "TOLVE_AutoBackup_20260112_090507.mdb"}));
    EXPECT_EQ(read(file("TOLVE_AutoBackup_20260112_090507.mdb")), emptied);
    EXPECT_EQ(total(), countBefore);
    EXPECT_TRUE(DataModule1->FDTQuerySALARIES->active());
    EXPECT_GT(DataModule1->FDTQuerySALARIES->recordCount(), 0);
    EXPECT_FALSE(progressWindowExists());
}

TEST_F(BackupRestoreTest, RestoreFromTheDatabaseItselfFailsWithTheDataIntact) {
    const QByteArray before = read(db.path());
    messages.fileNext(db.path());
    messages.answerNext(true);
    window->Menu_RestoreClick();
    // Two messages: the warning, then an error, and the database bytes are unchanged.
    ASSERT_EQ(messages.entries().size(), 2);
    EXPECT_EQ(messages.entries().last().kind, MessageService::Kind::Error);
    EXPECT_EQ(read(db.path()), before);
    EXPECT_TRUE(DataModule1->FDTableSALARIES->active());
}

TEST_F(BackupRestoreTest, RestoredDatabaseThatDoesNotReopenIsNotReportedAsSuccess) {
    const QString saved = file("ancienne.mdb");
    messages.fileNext(saved);
    window->Menu_BackupClick();
    {
        // An older file: every table is there, but a column that the absence list reads is not.
        Connection c;
        c.setDatabase(saved);
        c.open();
        // Dropping the label column keeps the file openable, but the absence query fails when the
        // data module reopens.
        c.exec(QStringLiteral("ALTER TABLE NATURE_ABS DROP COLUMN LIBELLE_NA"));
    }
    messages.clear();
    messages.fileNext(saved);
    messages.answerNext(true);
    window->Menu_RestoreClick();
    // The query error comes second, after the warning, and the last message names the automatic
    // backup instead of reporting success.
    ASSERT_GE(messages.texts().size(), 3);
    EXPECT_TRUE(messages.texts().at(1).startsWith(QStringLiteral("Erreur ouverture query "))) << qPrintable(messages.texts().at(1));
    EXPECT_EQ(messages.last(), QStringLiteral("Erreur: la base de données restaurée n'a pas pu être ouverte correctement.\n"
                                              "Sauvegarde automatique: TOLVE_AutoBackup_20260112_090507.mdb"));
    EXPECT_FALSE(messages.texts().join(u'|').contains(QStringLiteral("succès")));
}

// Counts the times a window is painted.
struct PaintCounter : QObject {
    int paints = 0;
    // Returns false so painting still takes place; the filter only counts paint events.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

TEST(ProgressWindowPainting, ACopyIsPaintedAFewDozenTimesASecondNotChunkByChunk) {
    QTemporaryDir dir;
    const QString source = dir.filePath("source.mdb");
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 512 chunks of the copier's chunk size give many progress steps to paint.
    const qint64 chunks = 512;
    f.write(QByteArray(int(chunks * FileCopier::ChunkSize), 'x'));
    f.close();
    ProgressWindow window(QStringLiteral("Sauvegarde en cours..."), QStringLiteral("Préparation..."));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    PaintCounter counter;
    // Installed after the window is exposed, so the paints of the first show are not counted.
    window.installEventFilter(&counter);
    QElapsedTimer clock;
    clock.start();
    DatabaseBackup(nullptr, &window).backup(source, dir.filePath("copie.mdb"));
    const qint64 elapsed = clock.elapsed();
    // The label holds the last chunk's text; the window was painted for the step texts
    // and then at most once an interval, never once a chunk.
    EXPECT_EQ(window.text(), DatabaseBackup::backupProgressText(chunks * FileCopier::ChunkSize, chunks * FileCopier::ChunkSize));
    // Allows four paints for the step texts plus one per paint interval elapsed. For example, 200
    // ms at a 40 ms interval allows 4 + 5 = 9 paints.
    EXPECT_LE(counter.paints, 4 + elapsed / ProgressWindow::kPaintIntervalMs) << "in " << elapsed << " ms";
    // Fewer than 128 paints, a quarter of the 512 chunks, however long the copy took.
    EXPECT_LT(counter.paints, chunks / 4);
}

TEST(ProgressWindowLayout, CaptionAndCentredLabel) {
    ProgressWindow w(QStringLiteral("Sauvegarde en cours..."), QStringLiteral("Préparation..."));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Sauvegarde en cours..."));
    EXPECT_EQ(w.text(), QStringLiteral("Préparation..."));
    auto* label = w.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    // The label sits at 10,40, is 280 by 30 pixels and is centred horizontally.
    EXPECT_EQ(label->geometry(), QRect(10, 40, 280, 30));
    EXPECT_TRUE(label->alignment() & Qt::AlignHCenter);
    // setText goes straight to the label.
    w.setText(QStringLiteral("Copie: 50% - 1"));
    EXPECT_EQ(label->text(), QStringLiteral("Copie: 50% - 1"));
}

} // namespace
