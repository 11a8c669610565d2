/*
 * Tests what the journal keeps over time: entries older than the years kept are purged only after
 * an automatic backup, and a purge entry is left behind. Restoring a backup brings back the
 * journal saved with it, plus an entry for the restore. The fixture empties the journal, so the ID
 * order of keys() is the whole history.
 */
#include "absences/AbsenceStore.h"
#include "data/BackupBackend.h"
#include "data/Journal.h"
#include "journal/JournalFixture.h"
#include "journal/JournalPurge.h"
#include "support/TestEngines.h"
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// What the journal keeps: its old entries purged after the automatic backup, a restore's
// own entry in the database restored.
class JournalKeepingTest : public JournalFixture {
protected:
    // Writes a back-dated entry straight into JOURNAL, outside the normal recording, with the
    // timestamp bound as a QDateTime.
    void entryOf(const QString& at, const QString& key) {
        SqlQuery q(c(), "INSERT INTO JOURNAL (DATE_HEURE, PERSONNE, POSTE, NOM_TABLE, CLE, ACTION, APRES) "
                        "VALUES (:At, 'ancien', 'POSTE-1', 'ABSSENCES', :Key, 'ajout', '{}')");
        q.bind("At", QDateTime::fromString(at, Qt::ISODate));
        q.bind("Key", key);
        q.exec();
    }
    // Gives each entry as its action and key, in ID order, which is the order they were written.
    QStringList keys() {
        QStringList out;
        SqlQuery q(c(), "SELECT ACTION, CLE FROM JOURNAL ORDER BY ID");
        while (q.next()) out << q.textValue(0) + ' ' + q.textValue(1);
        return out;
    }
    QTemporaryDir dir;
};

TESTS_ON_BOTH_ENGINES(JournalKeepingTest);

TEST_F(JournalKeepingTest, EntriesOlderThanTheYearsKeptArePurgedAfterTheAutomaticBackup) {
    entryOf("2016-03-17T23:59:59", "a");
    entryOf("2016-03-18T00:00:00", "b");
    entryOf("2026-03-01T08:00:00", "c");
    // Ten years back from 18 March 2026 is 18 March 2016, the first day kept.
    const QDate firstKept = JournalPurge::firstDayKept(QDate(2026, 3, 18), 10);
    EXPECT_EQ(firstKept, QDate(2016, 3, 18));
    // Only the entry one second before midnight of that day falls before it; the entry at midnight
    // is kept.
    EXPECT_EQ(JournalPurge::countBefore(c(), firstKept), 1);

    const JournalPurge::Outcome done = JournalPurge::purgeAfterBackup(c(), DataModule1->backupBackend(), firstKept, Clock::now());
    EXPECT_EQ(done.purged, 1);
    EXPECT_TRUE(QFileInfo(done.backupPath).isFile()) << done.backupPath.toStdString();
    // After the old entry is gone, the purge writes its own entry, keyed by the first day kept.
    EXPECT_EQ(keys(), QStringList({"ajout b", "ajout c", "purge 2016-03-18"}));
    const JournalEntry purge = *JournalEntry::read(c(), lastId());
    EXPECT_EQ(purge.person, "durand");
    // ENTREES holds how many entries were purged.
    EXPECT_EQ(purge.after.value("ENTREES").toLongLong(), 1);
}

TEST_F(JournalKeepingTest, ARestoreIsAnEntryOfTheDatabaseRestoredAndCarriesItsJournal) {
    AbsenceStore(*DataModule1->FDTableABSSENCE).add({"1002", "CP", QDate(2026, 3, 4), 1});
    BackupBackend& backend = DataModule1->backupBackend();
    const QString saved = dir.filePath(backend.proposedBackupName(Clock::now()));
    backend.backup(saved, nullptr);
    AbsenceStore(*DataModule1->FDTableABSSENCE).add({"1002", "CP", QDate(2026, 3, 5), 1});
    // Two additions: one saved in the backup, one made after it.
    ASSERT_EQ(keys().size(), 2);

    backend.restore(saved, Clock::now(), nullptr);
    const QStringList after = keys();
    // After the restore, the second addition's entry is gone along with the absence and the
    // restore's entry takes its place, so the journal matches the database restored.
    ASSERT_EQ(after.size(), 2) << after.join(" | ").toStdString();
    EXPECT_TRUE(after.at(0).startsWith("ajout "));
    // The key is the backup's file name, while the entry's data carries its absolute path.
    EXPECT_EQ(after.at(1), "restauration " + QFileInfo(saved).fileName());
    const JournalEntry restore = *JournalEntry::read(c(), lastId());
    EXPECT_EQ(restore.after.value("SAUVEGARDE").toString(), QFileInfo(saved).absoluteFilePath());
    EXPECT_EQ(restore.person, "durand");
    EXPECT_EQ(absenceId("1002", "2026-03-05"), 0);
}

} // namespace
