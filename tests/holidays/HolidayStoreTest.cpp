/*
 * Exercises HolidayStore on the test database: proposing a year from HolidayProposal, entering,
 * updating and removing rows, and the refusals that keep the table consistent. A fresh store is
 * built on the same connection for each call, and rows() dumps every stored holiday as text so any
 * change to the table shows in one comparison. Refused writes must leave the table exactly as it
 * was, including saves of a row read before another desk changed or deleted it and a proposal that
 * fails partway.
 */
#include "data/AppError.h"
#include "data/SqlQuery.h"
#include "holidays/HolidayProposal.h"
#include "holidays/HolidayStore.h"
#include "support/QStringPrinter.h"
#include "support/TestDatabase.h"
#include <gtest/gtest.h>

namespace {

class HolidayStoreTest : public ::testing::Test {
protected:
    HolidayStore store() { return HolidayStore(db.connection()); }
    // Every stored row, as a line of text, by date.
    QStringList rows() {
        QStringList out;
        // The range covers the store's whole accepted span, 1900 to 2100.
        for (const Holiday& h : store().between(QDate(1900, 1, 1), QDate(2100, 12, 31)))
            out << QStringLiteral("%1 %2 | %3 | %4 | %5 | %6")
                       .arg(h.date.toString(Qt::ISODate), h.label, h.labelArabic, h.religious ? "religieux" : "fixe",
                            h.confirmed ? "confirmé" : "à confirmer", h.code);
        return out;
    }
    // A holiday as a clerk enters it: confirmed, with an empty code, unlike the proposed ones.
    static Holiday byHand(const QDate& date, const QString& label) {
        Holiday h;
        h.date = date;
        h.label = label;
        h.confirmed = true;
        return h;
    }
    // Throws instead of returning a missing row, so a code absent from the list ends the test with
    // its name in the error.
    const Holiday& find(const std::vector<Holiday>& all, const QString& code) {
        for (const Holiday& h : all)
            if (h.code == code) return h;
        throw AppError("absent: " + code);
    }

    ScopedLocale locale{QLocale(QLocale::French, QLocale::France)};
    TestDatabase db;
};

// Two years proposed, the religious dates confirmed or moved as the moon was seen, then
// proposed again: nothing comes twice, nothing the clerk changed comes back.
TEST_F(HolidayStoreTest, TwoYearsProposedConfirmedMovedAndProposedAgainWithoutDuplicates) {
    for (int year : {2025, 2026}) {
        const std::vector<Holiday> proposal = HolidayProposal::forYear(year);
        const std::vector<Holiday> added = store().propose(year);
        // propose returns the rows it added, here all of them since the table starts empty.
        ASSERT_EQ(added.size(), proposal.size()) << year;
        const std::vector<Holiday> stored = store().ofYear(year);
        ASSERT_EQ(stored.size(), proposal.size());
        for (size_t i = 0; i < stored.size(); ++i) {
            Holiday expected = proposal[i];
            // The id comes from the store, so it is copied over before comparing the remaining
            // fields.
            expected.id = stored[i].id;
            EXPECT_EQ(stored[i], expected) << qPrintable(expected.code);
            EXPECT_GT(stored[i].id, 0);
        }
    }
    // 2025: Achoura confirmed on Independence Day; 2026: the Mawlid a day later.
    const std::vector<Holiday> y2025 = store().ofYear(2025);
    Holiday achoura = find(y2025, "ACHOURA/1447");
    Holiday confirmed = achoura;
    confirmed.confirmed = true;
    store().update(achoura, confirmed);
    const std::vector<Holiday> y2026 = store().ofYear(2026);
    const Holiday mawlid = find(y2026, "MAWLID/1448");
    Holiday moved = mawlid;
    moved.date = QDate(2026, 8, 26);
    moved.confirmed = true;
    // update returns the row as stored; the code is kept when the date moves.
    const Holiday stored = store().update(mawlid, moved);
    EXPECT_EQ(stored.date, QDate(2026, 8, 26));
    EXPECT_EQ(stored.code, "MAWLID/1448");

    const QStringList before = rows();
    // Both years are already stored, so a second proposal adds nothing: neither the confirmed
    // Achoura nor the moved Mawlid comes back at its proposed date.
    EXPECT_TRUE(store().propose(2025).empty());
    EXPECT_TRUE(store().propose(2026).empty());
    EXPECT_EQ(rows(), before);
    // describe joins the labels of one day in the order on() returns them, separated by " ; ", and
    // marks unconfirmed ones with "(à confirmer)".
    EXPECT_EQ(HolidayStore::describe(store().on(QDate(2025, 7, 5))), QString::fromUtf8("Fête de l'Indépendance ; Achoura"));
    EXPECT_EQ(HolidayStore::describe(store().on(QDate(2026, 8, 26))), "Mawlid Ennabaoui");
    // The Mawlid's proposed day is left empty after the move.
    EXPECT_TRUE(store().on(QDate(2026, 8, 25)).empty());
    EXPECT_EQ(HolidayStore::describe(store().on(QDate(2026, 3, 20))), QString::fromUtf8("Aïd el-Fitr (1er jour) (à confirmer)"));
}

// A holiday the clerk entered by hand before proposing is not proposed a second time.
TEST_F(HolidayStoreTest, AHolidayEnteredByHandIsNotProposedAgain) {
    store().insert(byHand(QDate(2026, 5, 1), QString::fromUtf8("fête du travail")));
    const std::vector<Holiday> added = store().propose(2026);
    // The hand-entered row takes the place of one proposed holiday, so the proposal adds one row
    // fewer and the day keeps only the clerk's row with its empty code.
    EXPECT_EQ(added.size(), HolidayProposal::forYear(2026).size() - 1);
    EXPECT_EQ(store().on(QDate(2026, 5, 1)).size(), 1u);
    EXPECT_EQ(store().on(QDate(2026, 5, 1))[0].code, "");
}

TEST_F(HolidayStoreTest, EachWriteRefusedWithItsReasonLeavesTheTableAsItWas) {
    const Holiday labour = store().insert(byHand(QDate(2026, 5, 1), QString::fromUtf8("Fête du Travail")));
    const Holiday extra = store().insert(byHand(QDate(2026, 5, 2), QString::fromUtf8("Pont")));
    const QStringList before = rows();
    // Each refused write must throw AppError with exactly the given text and leave rows()
    // unchanged.
    auto refused = [&](const std::function<void()>& write, const QString& message) {
        try {
            write();
            ADD_FAILURE() << "written: " << message.toStdString();
        } catch (const AppError& e) {
            EXPECT_EQ(e.text(), message);
        }
        EXPECT_EQ(rows(), before);
    };
    // A label differing only in case on the same date counts as the same holiday.
    refused([&] { store().insert(byHand(QDate(2026, 5, 1), QString::fromUtf8("FÊTE DU TRAVAIL"))); },
            QString::fromUtf8("Le jour férié « FÊTE DU TRAVAIL » du 01/05/2026 existe déjà"));
    Holiday onto = extra;
    onto.date = QDate(2026, 5, 1);
    onto.label = QString::fromUtf8("Fête du travail");
    // An update that moves a row onto an existing date and label is refused like an insert.
    refused([&] { store().update(extra, onto); }, QString::fromUtf8("Le jour férié « Fête du travail » du 01/05/2026 existe déjà"));
    // A label of spaces only counts as empty.
    refused([&] { store().insert(byHand(QDate(2026, 5, 3), "  ")); }, QString::fromUtf8("Le libellé est obligatoire"));
    refused([&] { store().insert(byHand(QDate(2101, 1, 1), "Loin")); }, QString::fromUtf8("L'année doit être comprise entre 1900 et 2100"));
    refused([&] { store().propose(1899); }, QString::fromUtf8("L'année doit être comprise entre 1900 et 2100"));

    // Another desk changed the holiday since it was read: the save would lose that change.
    Holiday elsewhere = labour;
    elsewhere.labelArabic = QString::fromUtf8("عيد العمال");
    // This update stands for another desk's save; labour, the row as first read, is now stale.
    store().update(labour, elsewhere);
    const QStringList changed = rows();
    Holiday mine = labour;
    mine.confirmed = false;
    try {
        // The save is refused because the row as read no longer matches the stored one, even
        // though the two saves change different fields.
        store().update(labour, mine);
        ADD_FAILURE() << "a stale save was written";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), QString::fromUtf8("Le jour férié « Fête du Travail » du 01/05/2026 a été modifié par un autre poste depuis "
                                              "qu'il a été lu : vos modifications n'ont pas été enregistrées"));
    }
    EXPECT_EQ(rows(), changed);
    // And deleted since: neither saved nor deleted again.
    store().remove(extra);
    const QStringList removed = rows();
    // Both an update and a second removal of the deleted row are refused with the same message,
    // naming the row as it was read.
    for (const std::function<void()>& write : std::initializer_list<std::function<void()>>{
             [&] { store().update(extra, byHand(QDate(2026, 5, 4), "Pont")); }, [&] { store().remove(extra); }}) {
        try {
            write();
            ADD_FAILURE() << "a deleted holiday was written";
        } catch (const AppError& e) {
            EXPECT_EQ(e.text(), QString::fromUtf8("Le jour férié « Pont » du 02/05/2026 a été supprimé par un autre poste entre-temps"));
        }
        EXPECT_EQ(rows(), removed);
    }
}

// The database refuses the fourth row of a proposal (a full disk): the three before it
// are not kept either.
TEST_F(HolidayStoreTest, AProposalIsStoredWholeOrNotAtAll) {
    Connection& c = db.connection();
    // The trigger that refuses any insert once three rows exist is written in each database's own
    // dialect: PL/pgSQL on the server, SQLite's trigger syntax on a file.
    if (TestDatabase::onServer())
        c.exec("CREATE FUNCTION refuse_fourth() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
               "IF (SELECT count(*) FROM jours_feries) >= 3 THEN RAISE EXCEPTION USING MESSAGE = 'disque plein'; END IF; "
               "RETURN NEW; END $$; CREATE TRIGGER refuse_fourth BEFORE INSERT ON jours_feries FOR EACH ROW EXECUTE FUNCTION refuse_fourth()");
    else
        c.exec("CREATE TRIGGER refuse_fourth BEFORE INSERT ON JOURS_FERIES WHEN (SELECT COUNT(*) FROM JOURS_FERIES) >= 3 "
               "BEGIN SELECT RAISE(ABORT, 'disque plein'); END");
    try {
        store().propose(2026);
        ADD_FAILURE() << "the proposal was stored";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains("disque plein")) << e.text().toStdString();
    }
    // The three rows inserted before the refusal are gone, so the proposal's inserts succeed or
    // fail together.
    EXPECT_TRUE(rows().isEmpty());
}

// Labels with quotes, brackets and percent signs are stored and found as typed.
TEST_F(HolidayStoreTest, LabelsAreStoredAsTyped) {
    // Quotes, brackets, percent and underscore carry meaning in SQL literals or LIKE patterns; the
    // label must still come back unchanged.
    const QString odd = QString::fromUtf8("L'« an » [neuf] 100% _x_");
    store().insert(byHand(QDate(2026, 1, 2), odd));
    EXPECT_EQ(store().on(QDate(2026, 1, 2)).at(0).label, odd);
    // The same label on the same date is refused as a duplicate.
    EXPECT_THROW(store().insert(byHand(QDate(2026, 1, 2), odd)), AppError);
}

} // namespace
