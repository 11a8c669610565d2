#pragma once
#include "data/JournalIdentity.h"
#include "data/SqlQuery.h"
#include "dm/DM.h"
#include "journal/JournalEntry.h"
#include "support/FakeMessageService.h"
#include "support/TestDatabase.h"
#include <gtest/gtest.h>

// A database with two employees, two natures (CP held any number of times, MAT once) and
// one absence, opened by the data module as the program opens it; the person, the desk
// and the clock fixed. entriesSince() reads what the journal gained.
class JournalFixture : public ::testing::Test {
protected:
    void SetUp() override {
        JournalIdentity::setFixed(QStringLiteral("durand"), QStringLiteral("BUREAU-2"));
        db.exec("INSERT INTO SALARIES (MATRICULE, NOM, PRENOM) VALUES ('1001', 'Benali', 'Amine'), ('1002', 'Saadi', 'Lina')");
        db.exec("INSERT INTO NATURE_ABS (CODE_NA, LIBELLE_NA, DUPLICATE) VALUES ('CP', 'Congé payé', True), ('MAT', 'Maternité', False)");
        db.exec("INSERT INTO ABSSENCES (MATRICULE_SA, [DATE], CODE_NA, ABS) VALUES ('1001', '2026-03-02 00:00:00', 'CP', 1)");
        db.openDataModule();
        // The server journals the rows above too: every test starts from an empty journal.
        c().exec("DELETE FROM JOURNAL");
        start = lastId();
    }
    void TearDown() override { JournalIdentity::setFixed({}, {}); }

    Connection& c() { return DataModule1 ? DataModule1->FDConnection1 : db.connection(); }
    qint64 lastId() { return SqlQuery::scalar(c(), QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM JOURNAL")).toLongLong(); }
    std::vector<JournalEntry> entriesSince(qint64 after) {
        std::vector<JournalEntry> out;
        SqlQuery q(c(), QStringLiteral("SELECT ID FROM JOURNAL WHERE ID > :Id ORDER BY ID"));
        q.bind(QStringLiteral("Id"), qlonglong(after));
        std::vector<qint64> ids;
        while (q.next()) ids.push_back(q.intValue(0));
        for (qint64 id : ids) out.push_back(*JournalEntry::read(c(), id));
        return out;
    }
    std::vector<JournalEntry> added() { return entriesSince(start); }
    qint64 absenceId(const QString& matricule, const QString& day) {
        return SqlQuery::scalar(c(), QStringLiteral("SELECT ID FROM ABSSENCES WHERE MATRICULE_SA = :M AND [DATE] = :D"),
                                {{QStringLiteral("M"), matricule}, {QStringLiteral("D"), day + QStringLiteral(" 00:00:00")}})
            .toLongLong();
    }

    ScopedClock clock{QDateTime(QDate(2026, 3, 18), QTime(10, 22, 1))};
    ScopedLocale locale{QLocale(QLocale::French, QLocale::France)};
    FakeMessageService messages;
    TestDatabase db;
    qint64 start = 0;
};
