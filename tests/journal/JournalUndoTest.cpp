/*
 * Tests undoing journal entries. JournalUndo::plan() reads an entry and decides how to reverse it,
 * and refuses when a later change stands in the way or when the entry is no change at all. apply()
 * carries the plan out and writes a new entry whose undone field names the entry reversed, so an
 * undo can itself be undone. The database's rules still apply, so a reversal that breaks one is
 * refused without touching the rows or the journal.
 */
#include "absences/AbsenceRules.h"
#include "absences/AbsenceStore.h"
#include "data/AppError.h"
#include "data/DatabaseRules.h"
#include "journal/JournalFixture.h"
#include "data/Journal.h"
#include "journal/JournalUndo.h"
#include "support/TestEngines.h"

namespace {

class JournalUndoTest : public JournalFixture {
protected:
    AbsenceStore absences() { return AbsenceStore(*DataModule1->FDTableABSSENCE); }
    static QDateTime day(int d) { return QDateTime(QDate(2026, 3, d), QTime(0, 0)); }
    JournalUndo undo() { return JournalUndo(c()); }
    qint64 lastEntry() { return lastId(); }
    // Lists each absence of an employee as ID, day, code and days, so whole states compare as
    // strings.
    QString absenceOf(const QString& matricule) {
        SqlQuery q(c(), "SELECT ID, [DATE], CODE_NA, ABS FROM ABSSENCES WHERE MATRICULE_SA = :M ORDER BY ID");
        q.bind("M", matricule);
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1 %2 %3 %4").arg(q.textValue(0), q.textValue(1).left(10), q.textValue(2)).arg(q.doubleValue(3));
        return out.join(" | ");
    }
    // Undoes the entry and gives the entry the undo wrote.
    JournalEntry undone(qint64 entry) {
        const qint64 before = lastId();
        undo().apply(undo().plan(entry));
        const std::vector<JournalEntry> e = entriesSince(before);
        EXPECT_EQ(e.size(), 1u);
        // An empty entry on failure lets the following checks fail instead of reading past the
        // end.
        return e.empty() ? JournalEntry{} : e.front();
    }
};

TESTS_ON_BOTH_ENGINES(JournalUndoTest);

TEST_F(JournalUndoTest, AModificationIsPutBackAndTheUndoCanBeUndoneInTurn) {
    const QString id = QString::number(absenceId("1001", "2026-03-02"));
    const QString original = absenceOf("1001");
    ASSERT_TRUE(absences().modify("1001", day(2), {"1001", "CP", QDate(2026, 3, 5), 2}));
    const qint64 change = lastEntry();
    const QString changed = absenceOf("1001");
    ASSERT_NE(changed, original);

    const JournalUndo::Plan plan = undo().plan(change);
    // A modification is put back without asking.
    EXPECT_EQ(plan.kind, JournalUndo::Kind::PutBack);
    EXPECT_TRUE(plan.question.isEmpty());
    const JournalEntry first = undone(change);
    EXPECT_EQ(absenceOf("1001"), original);
    // The undo is journaled as a modification itself, pointing back at the entry it undid.
    EXPECT_EQ(first.action, "modification");
    EXPECT_EQ(first.undone, change);
    EXPECT_EQ(first.key, id);
    EXPECT_EQ(first.person, "durand");

    // Undoing the undo brings back the changed state.
    const JournalEntry second = undone(first.id);
    EXPECT_EQ(absenceOf("1001"), changed);
    EXPECT_EQ(second.undone, first.id);
}

TEST_F(JournalUndoTest, AnAdditionIsDeletedAfterTheQuestionAndADeletionComesBackWithItsKey) {
    absences().add({"1002", "CP", QDate(2026, 3, 4), 0.5});
    const qint64 added = lastEntry();
    const QString id = QString::number(absenceId("1002", "2026-03-04"));
    const JournalUndo::Plan plan = undo().plan(added);
    EXPECT_EQ(plan.kind, JournalUndo::Kind::Delete);
    // Deleting asks first, naming the employee and the day in French date form.
    EXPECT_EQ(plan.question, "Annuler cet ajout supprime l'absence de « 1002 » du 04/03/2026. Supprimer ?");
    const JournalEntry deletion = [&] {
        const qint64 before = lastId();
        undo().apply(plan);
        return entriesSince(before).at(0);
    }();
    EXPECT_EQ(absenceOf("1002"), "");
    EXPECT_EQ(deletion.action, "suppression");
    EXPECT_EQ(deletion.undone, added);

    // Undoing that deletion brings the absence back under its own key.
    const JournalEntry recreation = undone(deletion.id);
    // The recreated absence gets back the ID it had before the deletion.
    EXPECT_EQ(absenceOf("1002"), id + " 2026-03-04 CP 0.5");
    EXPECT_EQ(recreation.action, "ajout");
    EXPECT_EQ(recreation.key, id);
}

TEST_F(JournalUndoTest, AChangeMadeSinceStandsInTheWayAndIsNamed) {
    ASSERT_TRUE(absences().modify("1001", day(2), {"1001", "CP", QDate(2026, 3, 2), 2}));
    const qint64 first = lastEntry();
    {
        // Another desk: its connection names its own clerk.
        JournalIdentity::setFixed("martin", "ACCUEIL");
        Connection other;
        db.openAnother(other);
        other.exec("UPDATE ABSSENCES SET ABS = 3 WHERE MATRICULE_SA = '1001'");
        // The fixture's identity is set back before the other connection goes out of scope.
        JournalIdentity::setFixed("durand", "BUREAU-2");
    }
    const qint64 later = lastEntry();
    const QString before = absenceOf("1001");
    try {
        // The first change can no longer be undone because the row changed after it; the message
        // names the later entry's number, action, person and desk.
        undo().plan(first);
        ADD_FAILURE() << "undone over a later change";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().startsWith("Annulation impossible : l'absence de « 1001 » du 02/03/2026 a changé depuis (n° "
                                        + QString::number(later) + ", modification par martin (poste ACCUEIL) le "))
            << e.text().toStdString();
    }
    // The refusal leaves the row as it was.
    EXPECT_EQ(absenceOf("1001"), before);
    // The later one itself can be undone, and then the first.
    undone(later);
    undone(first);
    // Undoing both, newest first, brings back the fixture's one day of CP.
    EXPECT_TRUE(absenceOf("1001").endsWith(" CP 1"));
}

TEST_F(JournalUndoTest, AnUndoBreakingAnAbsenceRuleIsRefusedInThatRulesWords) {
    ASSERT_TRUE(absences().modify("1001", day(2), {"1001", "CP", QDate(2026, 3, 5), 1}));
    const qint64 moved = lastEntry();
    // With CP moved to 5 March, a MAT absence now takes 2 March.
    absences().add({"1001", "MAT", QDate(2026, 3, 2), 1});
    const QString before = absenceOf("1001");
    const qint64 entries = lastId();
    try {
        // Putting CP back on 2 March would make two absences on one day.
        undo().apply(undo().plan(moved));
        ADD_FAILURE() << "two absences on one day";
    } catch (const RuleRefusal& e) {
        EXPECT_EQ(e.text(), AbsenceRules::sameDayMessage(QDate(2026, 3, 2), "1001", "MAT"));
    }
    EXPECT_EQ(absenceOf("1001"), before);
    // No entry is written for the refused undo.
    EXPECT_EQ(lastId(), entries);
}

TEST_F(JournalUndoTest, ACodeInUseSinceItsAdditionIsKept) {
    c().exec("INSERT INTO NATURE_ABS (CODE_NA, LIBELLE_NA, DUPLICATE) VALUES ('RTT', 'Repos', True)");
    // The raw insert is journaled, so the last entry is the code's addition.
    const qint64 added = lastEntry();
    absences().add({"1002", "RTT", QDate(2026, 3, 6), 1});
    EXPECT_THROW(
        {
            try {
                // Whether the refusal comes at plan or at apply, its message must carry the usage
                // count.
                undo().plan(added);   // the record still holds what was added...
                undo().apply(undo().plan(added));
            } catch (const AppError& e) {
                EXPECT_EQ(e.text(), "Suppression impossible : le code \"RTT\" est utilisé par 1 absence(s).");
                throw;
            }
        },
        AppError);
    // The nature code is still there after the refusal.
    EXPECT_EQ(SqlQuery::scalar(c(), "SELECT COUNT(*) FROM NATURE_ABS WHERE CODE_NA = 'RTT'").toInt(), 1);
}

TEST_F(JournalUndoTest, ARestoreOrAPurgeIsNoChangeToUndo) {
    // A purge recorded as an event has no row to reverse.
    Journal::recordEvent(c(), "purge", "2016-03-18", {{"ENTREES", 0}});
    EXPECT_THROW(undo().plan(lastEntry()), AppError);
}

} // namespace
