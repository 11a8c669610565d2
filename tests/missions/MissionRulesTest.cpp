/*
 * Checks the rules behind mission orders: how numbers are formatted and chosen, how a period is
 * kept consistent, which validation failure comes first, and what filter a search text builds. The
 * numbering tests run propose against a real table through a query dataset. They also check that
 * propose leaves that dataset closed, holding the count SQL. The search test evaluates the
 * generated filter with FilterExpression over rows held in memory, so no database is involved
 * there.
 */
#include "MissionFixture.h"
#include "data/FilterExpression.h"
#include "data/QueryDataset.h"
#include "data/SqlValue.h"
#include "missions/MissionNumber.h"
#include "missions/MissionPeriod.h"
#include "missions/MissionSearch.h"
#include "missions/MissionValidation.h"
#include "support/QStringPrinter.h"
#include "support/TestEngines.h"
#include <gtest/gtest.h>

namespace {

// The day most cases number orders for, giving the prefix 2026/4/12/.
const QDate kDay(2026, 4, 12);

// --- numbers ------------------------------------------------------------------------

TEST(MissionNumber, YearMonthDayWithoutLeadingZerosAndASequenceOfAtLeastThreeDigits) {
    // Month and day print without leading zeros. The sequence is padded to three digits and grows
    // past them, so 1000 prints in full.
    const struct {
        QDate day;
        int sequence;
        const char* number;
    } cases[] = {
        {kDay, 1, "2026/4/12/001"},    {kDay, 2, "2026/4/12/002"}, {QDate(2026, 10, 1), 1, "2026/10/1/001"},
        {kDay, 999, "2026/4/12/999"},  {kDay, 1000, "2026/4/12/1000"},
    };
    for (const auto& c : cases) EXPECT_EQ(MissionNumber::format(c.day, c.sequence), c.number) << c.number;
}

// freeSequence starts at count + 1 and steps up while that number is taken. With count 1 and 001
// to 003 taken, 2 and 3 are skipped and 4 is returned.
TEST(MissionNumber, TheDaysCountPlusOneUnlessThatNumberIsTaken) {
    const struct {
        int count;
        QSet<QString> taken;
        int sequence;
    } cases[] = {
        {0, {}, 1},
        {2, {"2026/4/12/001", "2026/4/12/002"}, 3},
        // 002 deleted: two orders left that day, 003 still held.
        {2, {"2026/4/12/001", "2026/4/12/003"}, 4},
        // An order copied from another day's holds today's next number.
        {1, {"2026/4/12/001", "2026/4/12/002", "2026/4/12/003"}, 4},
        {999, {}, 1000},
    };
    for (const auto& c : cases) EXPECT_EQ(MissionNumber::freeSequence(kDay, c.count, c.taken), c.sequence) << c.count;
}

// Each test adds its own orders with add; no orders from the mission fixture are loaded.
class MissionNumbering : public ::testing::Test {
protected:
    QString propose(const QDateTime& now) {
        // The dataset starts with SQL other than the count SQL, so the check below proves that
        // propose set its own.
        QueryDataset q(&db.connection(), QStringLiteral("FDQuery1"), QStringLiteral("SELECT COUNT(*) AS NB FROM MISSION_ORDERS"));
        const QString number = MissionNumber::propose(q, now);
        EXPECT_FALSE(q.active());
        EXPECT_EQ(q.sql(), MissionNumber::countSql());
        return number;
    }
    // Every added order belongs to matricule 1001; only the number and the creation time vary.
    void add(const QString& number, const QDateTime& created) { MissionFixture::addOrder(db.connection(), number, "1001", created); }
    // Deletes straight in the database, leaving the day's higher numbers in place.
    void remove(const QString& number) { db.exec("DELETE FROM MISSION_ORDERS WHERE N_MISSION = '" + number + "'"); }

    TestDatabase db;
    const QDateTime noon{kDay, QTime(12, 0)};
};

TESTS_ON_BOTH_ENGINES(MissionNumbering);

TEST_F(MissionNumbering, FirstOfTheDayThenAfterTwoOrders) {
    add("2026/4/11/001", QDateTime(kDay.addDays(-1), QTime(23, 59, 59)));   // the day before does not count
    EXPECT_EQ(propose(noon), "2026/4/12/001");
    add("2026/4/12/001", QDateTime(kDay, QTime(0, 0)));
    add("2026/4/12/002", QDateTime(kDay, QTime(23, 59, 59)));   // the day's last second counts
    // Two orders fall inside the day: count 2 gives sequence 3.
    EXPECT_EQ(propose(noon), "2026/4/12/003");
}

// The day's orders are those created from its first instant on, up to but leaving out
// 23:59:59.999: each bound of the count decides one way, whatever the engine.
TEST_F(MissionNumbering, TheDaysCountHoldsItsFirstInstantAndLeavesOutItsEndBound) {
    const struct {
        const char* created;
        const char* proposed;
    } cases[] = {
        {"2026-04-11 23:59:59", "2026/4/12/001"},
        {"2026-04-12 00:00:00", "2026/4/12/002"},
        {"2026-04-12 23:59:59", "2026/4/12/002"},
        {"2026-04-12 23:59:59.999", "2026/4/12/001"},
        {"2026-04-13 00:00:00", "2026/4/12/001"},
    };
    // Each case starts from one order whose number belongs to another day, so only its creation
    // time decides. If the order is counted, count 1 gives 002; if it is left out, the result is
    // 001.
    for (const auto& c : cases) {
        db.exec("DELETE FROM MISSION_ORDERS");
        add("2026/4/9/001", QDateTime(kDay, QTime(9, 0)));
        db.exec(QStringLiteral("UPDATE MISSION_ORDERS SET DATE_CREATION = '%1'").arg(QLatin1String(c.created)));
        EXPECT_EQ(propose(noon), QString::fromLatin1(c.proposed)) << c.created;
    }
}

TEST_F(MissionNumbering, ADeletedOrderNeverLeadsToANumberThatExists) {
    for (int i = 1; i <= 3; ++i) add(MissionNumber::format(kDay, i), QDateTime(kDay, QTime(8, i)));
    remove("2026/4/12/002");
    const QString proposed = propose(noon);
    // 001 to 003 were added and 002 deleted. Count 2 gives 3, which is taken, so 4 is proposed.
    EXPECT_EQ(proposed, "2026/4/12/004");
    // The proposed number must not already be in the table.
    EXPECT_EQ(SqlQuery::scalar(db.connection(), "SELECT COUNT(*) FROM MISSION_ORDERS WHERE N_MISSION = :N", {{"N", proposed}}).toInt(), 0);
}

TEST_F(MissionNumbering, TheThousandthOrderOfADayHasAFourDigitSequence) {
    // Adds 999 orders in one transaction. Their times run from 08:00:01 to 08:16:39, all inside
    // the day.
    db.exec("BEGIN");
    for (int i = 1; i <= 999; ++i) add(MissionNumber::format(kDay, i), QDateTime(kDay, QTime(8, 0).addSecs(i)));
    db.exec("COMMIT");
    // Count 999 gives sequence 1000, printed with four digits.
    EXPECT_EQ(propose(noon), "2026/4/12/1000");
}

// --- period -------------------------------------------------------------------------

TEST(MissionPeriod, AnEndBeforeTheStartMovesAndTimesOnOneDayKeepTheirOrder) {
    // The cases trace three rules. An end date before the start becomes the start date. On a
    // single day, an end time not after the start becomes the start plus one hour, wrapping past
    // midnight, so 23:30 gives 00:30. Across several days the times are left as they are.
    const QDate d = kDay;
    const struct {
        const char* what;
        MissionPeriod in;
        MissionPeriod out;
        bool dateMoved, timeMoved;
    } cases[] = {
        {"consistent", {d, d.addDays(2), QTime(8, 0), QTime(17, 0)}, {d, d.addDays(2), QTime(8, 0), QTime(17, 0)}, false, false},
        {"end date before start", {d, d.addDays(-3), QTime(8, 0), QTime(17, 0)}, {d, d, QTime(8, 0), QTime(17, 0)}, true, false},
        {"18:00 on one day", {d, d, QTime(18, 0), QTime(17, 0)}, {d, d, QTime(18, 0), QTime(19, 0)}, false, true},
        {"equal times", {d, d, QTime(9, 0), QTime(9, 0)}, {d, d, QTime(9, 0), QTime(10, 0)}, false, true},
        {"23:30 wraps to 00:30", {d, d, QTime(23, 30), QTime(17, 0)}, {d, d, QTime(23, 30), QTime(0, 30)}, false, true},
        {"several days: times free", {d, d.addDays(1), QTime(18, 0), QTime(8, 0)}, {d, d.addDays(1), QTime(18, 0), QTime(8, 0)}, false, false},
        {"both at once", {d, d.addDays(-1), QTime(18, 0), QTime(8, 0)}, {d, d, QTime(18, 0), QTime(19, 0)}, true, true},
    };
    for (const auto& c : cases) {
        // Both changes can apply at once. In the last case the end date moves first, making a
        // single day, and only then are the times moved.
        const MissionPeriod::Adjusted a = c.in.keptConsistent();
        EXPECT_EQ(a.period, c.out) << c.what;
        EXPECT_EQ(a.endDateMoved, c.dateMoved) << c.what;
        EXPECT_EQ(a.endTimeMoved, c.timeMoved) << c.what;
    }
    EXPECT_EQ(MissionPeriod::endDateMovedMessage(), "La date de fin ne peut pas être antérieure");
}

// --- validation ---------------------------------------------------------------------

TEST(MissionValidation, TheFirstFailureInTheOrderTheUserMeetsThem) {
    using F = MissionValidation::Field;
    // The three periods are consistent, end date before the start, and a late start whose end
    // wraps past midnight on the same day.
    const MissionPeriod fine{kDay, kDay, QTime(8, 0), QTime(17, 0)};
    const MissionPeriod reversed{kDay, kDay.addDays(-1), QTime(8, 0), QTime(17, 0)};
    // This is what keptConsistent yields for a 23:30 start, yet validation still refuses it.
    const MissionPeriod lateStart{kDay, kDay, QTime(23, 30), QTime(0, 30)};
    const struct {
        const char* what;
        MissionValidation::Input in;
        std::optional<F> field;
        const char* message;
    } cases[] = {
        {"all good", {"1001", "Oran", fine}, std::nullopt, ""},
        {"blank matricule first", {"   ", "", reversed}, F::Matricule, "Veuillez saisir le matricule"},
        {"blank place", {"1001", " ", reversed}, F::Lieu, "Veuillez saisir le lieu de mission"},
        {"end before start", {"1001", "Oran", reversed}, F::DateDebut, "La date de début doit être antérieure à la date de fin"},
        {"23:30 to 00:30", {"1001", "Oran", lateStart}, F::HeureDebut, "L'heure de début doit être antérieure à l'heure de fin"},
        {"equal dates pass", {"1001", "Oran", {kDay, kDay, QTime(8, 0), QTime(8, 1)}}, std::nullopt, ""},
        {"several days, any times", {"1001", "Oran", {kDay, kDay.addDays(1), QTime(18, 0), QTime(8, 0)}}, std::nullopt, ""},
    };
    // Checks run in the order matricule, place, dates, times. The blank-matricule case also has a
    // blank place and reversed dates, yet only the matricule is named.
    for (const auto& c : cases) {
        const auto failure = MissionValidation::firstFailure(c.in);
        // The ASSERT stops the test when a case fails or passes against expectation, because the
        // field comparison below needs both sides.
        ASSERT_EQ(failure.has_value(), c.field.has_value()) << c.what;
        if (!failure) continue;
        EXPECT_EQ(failure->field, *c.field) << c.what;
        EXPECT_EQ(failure->message, QString::fromUtf8(c.message)) << c.what;
    }
}

// --- search -------------------------------------------------------------------------

TEST(MissionSearch, NumberMatriculeOrPlaceContainsTheTextWhateverItHolds) {
    // Whitespace alone gives an empty filter.
    EXPECT_EQ(MissionSearch::filter("   "), QString());
    EXPECT_EQ(MissionSearch::filter("Oran"),
              "N_MISSION LIKE '%Oran%' OR MATRICULE_SA LIKE '%Oran%' OR LIEU_MISSION LIKE '%Oran%'");

    // These columns and rows stand in for the table; the resolver passed to parse maps a column
    // name to its position here.
    const QStringList columns{"N_MISSION", "MATRICULE_SA", "LIEU_MISSION"};
    const QList<QVariantList> rows{{"2026/4/12/001", "1001", "Oran"},
                                   {"2026/10/1/001", "1002", "Alger [Centre]"},
                                   {"2026/4/20/001", "9999", "Bordj d'Oran 50%"}};
    const struct {
        const char* text;
        QList<int> matches;
    } cases[] = {
        {"oran", {0, 2}}, {"d'Or", {2}}, {"[Centre]", {1}}, {"50%", {2}}, {"2026/4/", {0, 2}}, {"100", {0, 1}}, {"'", {2}},
    };
    // Matches come from evaluating the filter, not from reading its text. "oran" finds Oran and
    // Bordj d'Oran, so matching ignores case. "[Centre]" and a lone quote match only where they
    // literally occur. "100" finds the matricules 1001 and 1002.
    for (const auto& c : cases) {
        const FilterExpression e = FilterExpression::parse(MissionSearch::filter(QString::fromUtf8(c.text)),
                                                           [&](const QString& n) { return int(columns.indexOf(n)); });
        QList<int> found;
        for (int r = 0; r < rows.size(); ++r) {
            const QVariantList& row = rows[r];
            QVariant held;
            // The getter returns a reference, so each value is copied into held, which outlives
            // the call.
            if (e.matches([&](int col) -> const QVariant& { return held = row[col]; })) found << r;
        }
        EXPECT_EQ(found, c.matches) << c.text;
    }
}

} // namespace
