/*
 * Checks what the journal records for each change. An addition, modification or deletion of an
 * absence is one entry, holding only the key and the changed columns and credited to the fixed
 * person and desk. A save that changes nothing, or a change the database refuses, leaves no entry.
 * A change fails when its entry cannot be written. A change by an outside tool gets an entry from
 * the server but none from the file database. Each test runs on both engines.
 */
#include "absences/AbsenceStore.h"
#include "data/AppError.h"
#include "data/DatabaseRules.h"
#include "holidays/HolidayStore.h"
#include "journal/JournalFixture.h"
#include "leave/LeaveSettingsStore.h"
#include "support/TestEngines.h"
#include <QProcess>
#include <QStandardPaths>

namespace {

class JournalRecordTest : public JournalFixture {
protected:
    // Builds a store over the data module's absence dataset, fresh on each call.
    AbsenceStore absences() { return AbsenceStore(*DataModule1->FDTableABSSENCE); }
};

TESTS_ON_BOTH_ENGINES(JournalRecordTest);

// Builds a QVariantMap from Latin-1 keys, so the expected before and after images can be written
// as literals.
QVariantMap map(std::initializer_list<std::pair<const char*, QVariant>> values) {
    QVariantMap m;
    for (const auto& [k, v] : values) m.insert(QString::fromLatin1(k), v);
    return m;
}

TEST_F(JournalRecordTest, EachChangeOfAnAbsenceIsOneEntryWithOnlyWhatChanged) {
    absences().add({"1002", "CP", QDate(2026, 3, 4), 0.5});
    const qint64 id = absenceId("1002", "2026-03-04");
    // The absence's ID becomes the journal key of all three entries.
    ASSERT_GT(id, 0);
    ASSERT_TRUE(absences().modify("1002", QDateTime(QDate(2026, 3, 4), QTime(0, 0)), {"1002", "CP", QDate(2026, 3, 4), 1.5}));
    absences().remove("1002", QDateTime(QDate(2026, 3, 4), QTime(0, 0)));

    const std::vector<JournalEntry> e = added();
    ASSERT_EQ(e.size(), 3u);
    const QString key = QString::number(id);
    EXPECT_EQ(e[0].action, "ajout");
    EXPECT_EQ(e[1].action, "modification");
    EXPECT_EQ(e[2].action, "suppression");
    for (const JournalEntry& x : e) {
        EXPECT_EQ(x.table.toUpper(), "ABSSENCES");
        EXPECT_EQ(x.key, key);
        EXPECT_EQ(x.matricule, "1002");
        EXPECT_EQ(x.person, "durand");
        EXPECT_EQ(x.desk, "BUREAU-2");
        EXPECT_EQ(x.undone, 0);
        EXPECT_TRUE(x.at.isValid());
        // The file writes the program's clock; the server its own, and its role.
        if (!TestDatabase::onServer()) {
            EXPECT_EQ(x.at, QDateTime(QDate(2026, 3, 18), QTime(10, 22, 1)));
        }
        // The role is filled only on the server.
        EXPECT_EQ(x.role.isEmpty(), !TestDatabase::onServer());
    }
    // The whole row as written, with the date as text at midnight.
    const QVariantMap whole = map({{"ID", qlonglong(id)}, {"MATRICULE_SA", "1002"}, {"DATE", "2026-03-04 00:00:00"},
                                   {"CODE_NA", "CP"}, {"ABS", 0.5}});
    EXPECT_TRUE(e[0].before.isEmpty());
    EXPECT_EQ(e[0].after, whole);
    // A modification keeps only the key and the column that changed, here ABS going from 0.5 to
    // 1.5.
    EXPECT_EQ(e[1].before, map({{"ID", qlonglong(id)}, {"ABS", 0.5}}));
    EXPECT_EQ(e[1].after, map({{"ID", qlonglong(id)}, {"ABS", 1.5}}));
    QVariantMap last = whole;
    last.insert("ABS", 1.5);
    // A deletion's before image is the whole last state, with ABS already at 1.5.
    EXPECT_EQ(e[2].before, last);
    EXPECT_TRUE(e[2].after.isEmpty());
}

TEST_F(JournalRecordTest, AChangeOfLetterCaseIsAChangeAndASaveChangingNothingIsNone) {
    Dataset& salaries = *DataModule1->FDTableSALARIES;
    ASSERT_TRUE(salaries.locate("MATRICULE", "1001"));
    salaries.edit();
    // Letter case is compared exactly, so Benali to BENALI is a change.
    salaries.fieldByName("NOM").setAsString("BENALI");
    salaries.post();
    ASSERT_TRUE(salaries.locate("MATRICULE", "1001"));
    salaries.edit();
    // The same value posted again changes nothing and must add no entry.
    salaries.fieldByName("NOM").setAsString("BENALI");
    salaries.post();
    const std::vector<JournalEntry> e = added();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].table.toUpper(), "SALARIES");
    EXPECT_EQ(e[0].key, "1001");
    EXPECT_EQ(e[0].matricule, "1001");
    // The key column MATRICULE is kept beside the changed NOM.
    EXPECT_EQ(e[0].before, map({{"MATRICULE", "1001"}, {"NOM", "Benali"}}));
    EXPECT_EQ(e[0].after, map({{"MATRICULE", "1001"}, {"NOM", "BENALI"}}));
}

// Code that writes its own SQL (holidays, leave settings) is journaled as the datasets' writes are.
TEST_F(JournalRecordTest, StoresWritingTheirOwnSqlAreJournaledToo) {
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* table;
        const char* action;
    };
    // Both stores write through the same connection the journal is read from.
    HolidayStore holidays(c());
    LeaveSettingsStore leave(c());
    Holiday h;
    h.date = QDate(2026, 7, 5);
    h.label = QStringLiteral("Fête de l'indépendance");
    h.confirmed = true;
    Holiday stored;
    // The cases run in order and share stored: the update and the removal act on the holiday the
    // insertion returned, and the nature removed is the CP one just inserted.
    const std::vector<Case> cases = {
        {"jour férié ajouté", [&] { stored = holidays.insert(h); }, "JOURS_FERIES", "ajout"},
        {"jour férié modifié", [&] { Holiday a = stored; a.confirmed = false; stored = holidays.update(stored, a); }, "JOURS_FERIES",
         "modification"},
        {"jour férié supprimé", [&] { holidays.remove(stored); }, "JOURS_FERIES", "suppression"},
        {"nature de congé ajoutée", [&] { leave.insertNature("CP"); }, "CONGES_NATURES", "ajout"},
        {"nature de congé retirée", [&] { leave.deleteNature("CP"); }, "CONGES_NATURES", "suppression"},
    };
    for (const Case& k : cases) {
        // Each case is measured from the last ID before it, so exactly one entry must appear per
        // change.
        const qint64 before = lastId();
        k.change();
        const std::vector<JournalEntry> e = entriesSince(before);
        ASSERT_EQ(e.size(), 1u) << k.what;
        EXPECT_EQ(e[0].table.toUpper(), QString::fromLatin1(k.table)) << k.what;
        EXPECT_EQ(e[0].action, QString::fromLatin1(k.action)) << k.what;
    }
}

TEST_F(JournalRecordTest, AChangeTheDatabaseRefusesLeavesNoEntry) {
    // The fixture already holds a CP absence for 1001 on 2 March, so the database refuses this
    // one.
    EXPECT_THROW(absences().add({"1001", "CP", QDate(2026, 3, 2), 1}), RuleRefusal);
    EXPECT_TRUE(added().empty());
}

TEST_F(JournalRecordTest, AnEntryThatCannotBeWrittenFailsTheChange) {
    // Makes every insert into JOURNAL fail with the text journal plein.
    TestDatabase::refuseWrites(c(), "journal_plein", "INSERT", "JOURNAL", "journal plein");
    try {
        absences().add({"1002", "CP", QDate(2026, 3, 4), 1});
        ADD_FAILURE() << "saved without its entry";
    } catch (const AppError& e) {
        // The journal's error reaches the caller of the store.
        EXPECT_TRUE(e.text().contains("journal plein")) << e.text().toStdString();
    }
    // The refusal is lifted before the checks read the tables.
    TestDatabase::allowWrites(c(), "journal_plein", "JOURNAL");
    // The absence is not saved either: the change and its entry stand or fall together.
    EXPECT_EQ(absenceId("1002", "2026-03-04"), 0);
    EXPECT_TRUE(added().empty());
}

// Another tool: on the server its change is journaled by the server, as "inconnu" with its
// role; the file stays a plain SQLite database that the sqlite3 shell checks and writes.
TEST_F(JournalRecordTest, AnotherToolsChange) {
    absences().add({"1002", "CP", QDate(2026, 3, 4), 1});
    const qint64 before = lastId();
    QProcess tool;
    // psql runs with ON_ERROR_STOP, so a failing statement gives a nonzero exit code.
    if (TestDatabase::onServer()) {
        const QString psql = QStandardPaths::findExecutable("psql");
        ASSERT_FALSE(psql.isEmpty());
        tool.start(psql, {"-X", "-q", "-v", "ON_ERROR_STOP=1", db.serverConninfo(), "-c",
                          "UPDATE tolve.abssences SET abs = 0.5 WHERE matricule_sa = '1002'"});
    } else {
        // The program's lists hold the file's read lock while they read: the program is closed.
        db.closeDataModule();
        db.reopen();
        const QString sqlite3 = QStandardPaths::findExecutable("sqlite3");
        ASSERT_FALSE(sqlite3.isEmpty());
        // integrity_check prints ok before the update runs in the same shell call.
        tool.start(sqlite3, {db.path(), "PRAGMA integrity_check; UPDATE ABSSENCES SET ABS = 0.5 WHERE MATRICULE_SA = '1002';"});
    }
    ASSERT_TRUE(tool.waitForFinished(30000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    EXPECT_DOUBLE_EQ(SqlQuery::scalar(c(), "SELECT ABS FROM ABSSENCES WHERE MATRICULE_SA = '1002'").toDouble(), 0.5);
    const std::vector<JournalEntry> e = entriesSince(before);
    // On the file, the shell's change leaves no entry.
    if (!TestDatabase::onServer()) {
        EXPECT_EQ(tool.readAllStandardOutput().trimmed(), "ok");
        EXPECT_TRUE(e.empty());
        return;
    }
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].person, "inconnu");
    EXPECT_EQ(e[0].desk, "inconnu");
    EXPECT_FALSE(e[0].role.isEmpty());
    EXPECT_EQ(e[0].action, "modification");
    // The after image carries the new ABS.
    EXPECT_EQ(e[0].after.value("ABS").toDouble(), 0.5);
}

} // namespace
