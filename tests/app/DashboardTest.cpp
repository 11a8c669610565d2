/*
 * Tests the dashboard counts of TForm5. The total counts SALARIES rows whose cost centre is not
 * null and is not STC or 900 in any letter case. The dashboard also shows the men and women among
 * those rows and each sex's share, rounded half to even. Rows go in through addEmployees on the
 * test database's own connection before the data module opens, and any later rows go through
 * DataModule1's connection. Further tests cover the load done on showing the window, the refresh
 * button, a count that fails midway, and a missing or closed database.
 */
#include "app/MENU.h"
#include "core/Headcount.h"
#include "data/Clock.h"
#include "dm/DM.h"
#include "data/SqlQuery.h"
#include "support/FakeMessageService.h"
#include "support/ScopedOverrides.h"
#include "support/TestDatabase.h"
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The five dashboard labels as one readable text, for clear failure output.
std::string dashboard(QWidget& w) {
    // The labels are read in this order: total, men, women, men's share, women's share.
    QStringList out;
    for (const char* name : {"Lbl_Total_Value", "Lbl_Hommes_Value", "Lbl_Femmes_Value", "Lbl_Pct_H", "Lbl_Pct_F"})
        out << w.findChild<QLabel*>(QString::fromLatin1(name))->text();
    return out.join(QStringLiteral(" | ")).toStdString();
}

// Puts the expected values in the same joined form, so a failure prints both sides alike.
std::string shown(const QStringList& labels) { return labels.join(QStringLiteral(" | ")).toStdString(); }

struct Employee {
    // The SEXE value; nullptr stores NULL, which counts in the total only.
    const char* sex;
    const char* centre;   // nullptr for a null cost centre
};

// Employee numbers run from firstNumber, one per row, and are stored as text in MATRICULE. A null
// sex or centre binds an empty QVariant, which goes in as SQL NULL.
void addEmployees(TestDatabase& db, const std::vector<Employee>& people, int firstNumber = 1) {
    int number = firstNumber;
    for (const Employee& e : people) {
        SqlQuery q(db.connection(), QStringLiteral("INSERT INTO SALARIES (MATRICULE, SEXE, CENTRE_DE_FRAIS, BLOCK) VALUES (:m, :s, :c, :b)"));
        q.bind(QStringLiteral("m"), QString::number(number));
        q.bind(QStringLiteral("s"), e.sex ? QVariant(QString::fromLatin1(e.sex)) : QVariant());
        q.bind(QStringLiteral("c"), e.centre ? QVariant(QString::fromLatin1(e.centre)) : QVariant());
        // Starting from 1, odd numbers get BLOCK 1 and even numbers get 0, so every case mixes
        // blocked and unblocked rows.
        q.bind(QStringLiteral("b"), number % 2);   // blocked employees count like the others
        q.exec();
        ++number;
    }
}

// Centre 100 is one the dashboard counts.
std::vector<Employee> many(int count, const char* sex, const char* centre = "100") {
    return std::vector<Employee>(size_t(count), Employee{sex, centre});
}

// Takes a by value and appends b, so chains such as many(1, "M") + many(7, "F") build one list.
std::vector<Employee> operator+(std::vector<Employee> a, const std::vector<Employee>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(Dashboard, CountsAndHalfEvenShares) {
    struct Case {
        const char* name;
        std::vector<Employee> people;
        QStringList expected;
    };
    // 1 of 8 is 12.5 %, which half-even rounds down to 12, and 7 of 8 is 87.5 %, which rounds up
    // to 88. 3 of 8 gives 37.5 to 38 and 62.5 to 62. Thirds give 33.3 to 33 and 66.7 to 67. With
    // other sexes present, the two shares need not add up to 100.
    const Case cases[] = {
        {"1 man of 8", many(1, "M") + many(7, "F"), {"8", "1", "7", "12 %", "88 %"}},
        {"3 men of 8", many(3, "M") + many(5, "F"), {"8", "3", "5", "38 %", "62 %"}},
        {"thirds", many(1, "M") + many(2, "F"), {"3", "1", "2", "33 %", "67 %"}},
        {"empty register", {}, {"0", "0", "0", "0 %", "0 %"}},
        {"lower-case sexes", many(1, "m") + many(1, "f"), {"2", "1", "1", "50 %", "50 %"}},
        {"other sexes count in the total only", many(1, "M") + many(1, "F") + many(1, "X") + many(1, nullptr),
         {"4", "1", "1", "25 %", "25 %"}},
        {"STC and 900 left out, whatever the case", many(2, "M") + many(1, "M", "STC") + many(1, "F", "stc") +
                                                        many(1, "F", "900") + many(1, "M", "Stc"),
         {"2", "2", "0", "100 %", "0 %"}},
        {"null cost centre not counted, empty one counted", many(1, "M", nullptr) + many(1, "F", ""),
         {"1", "0", "1", "0 %", "100 %"}},
        {"only left-out employees", many(2, "M", "900"), {"0", "0", "0", "0 %", "0 %"}},
    };
    // Each case gets its own message recorder and database, so counts and messages never carry
    // over from one case to the next.
    for (const Case& c : cases) {
        FakeMessageService messages;
        TestDatabase db;
        addEmployees(db, c.people);
        db.openDataModule();
        TForm5 w;
        w.LoadDashboard();
        EXPECT_EQ(dashboard(w), shown(c.expected)) << c.name;
        // A successful load reports nothing.
        EXPECT_TRUE(messages.texts().isEmpty()) << c.name;
    }
}

TEST(Dashboard, ShowingTheWindowLoadsTheDemoCountsAndLogsTheLoad) {
    FakeMessageService messages;
    ScopedClock clock(QDateTime(QDate(2026, 1, 12), QTime(9, 5, 30)));
    TestDatabase db(TestDatabase::Demo);
    db.openDataModule();
    TForm5 w;
    // Showing the window is enough to load the counts: 17 of 35 is 48.6 %, shown as 49, and 18 of
    // 35 is 51.4 %, shown as 51.
    w.show();
    // The demonstration company: 35 employees outside STC and 900, 17 men and 18 women.
    EXPECT_EQ(dashboard(w), shown({"35", "17", "18", "49 %", "51 %"}));
    // The load is logged in the activity memo with the clock's time to the minute; its seconds are
    // dropped.
    EXPECT_EQ(w.findChild<QPlainTextEdit*>(QStringLiteral("Memo_Activites"))->toPlainText(),
              QStringLiteral("Dashboard (Non STC / Non 900) chargé: 12/01/2026 09:05"));
}

TEST(Dashboard, RefreshButtonReloads) {
    FakeMessageService messages;
    TestDatabase db;
    addEmployees(db, many(1, "M"));
    db.openDataModule();
    TForm5 w;
    w.LoadDashboard();
    EXPECT_EQ(dashboard(w), shown({"1", "1", "0", "100 %", "0 %"}));
    DataModule1->FDConnection1.exec(QStringLiteral("INSERT INTO SALARIES (MATRICULE, SEXE, CENTRE_DE_FRAIS) VALUES ('9', 'F', '100')"));
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("Btn_Refresh")), Qt::LeftButton);
    EXPECT_EQ(dashboard(w), shown({"2", "1", "1", "50 %", "50 %"}));
    // The window loaded twice, directly and through the button, yet the memo holds a single line.
    EXPECT_EQ(w.findChild<QPlainTextEdit*>(QStringLiteral("Memo_Activites"))->document()->blockCount(), 1);
}

TEST(Dashboard, FailingCountChangesNoLabel) {
    FakeMessageService messages;
    TestDatabase db;
    addEmployees(db, many(2, "M"));
    db.openDataModule();
    TForm5 w;
    w.LoadDashboard();
    DataModule1->FDConnection1.exec(QStringLiteral("INSERT INTO SALARIES (MATRICULE, SEXE, CENTRE_DE_FRAIS) VALUES ('9', 'F', '100')"));
    // The total still reads; the men's count then fails.
    DataModule1->FDConnection1.exec(QStringLiteral("ALTER TABLE SALARIES RENAME COLUMN SEXE TO GENRE"));
    // With SEXE renamed, the total would now read 3. Every label instead keeps the earlier 2, 2,
    // 0, and the failure appears as one error message naming the missing column.
    w.LoadDashboard();
    EXPECT_EQ(dashboard(w), shown({"2", "2", "0", "100 %", "0 %"}));
    ASSERT_EQ(messages.entries().size(), 1);
    EXPECT_EQ(messages.entries().first().kind, MessageService::Kind::Error);
    EXPECT_TRUE(messages.last().contains(QStringLiteral("SEXE"))) << qPrintable(messages.last());
}

TEST(Dashboard, WithoutAnOpenDatabaseNothingChanges) {
    FakeMessageService messages;
    {
        TForm5 w;
        w.LoadDashboard();   // no data module at all
        EXPECT_EQ(dashboard(w), shown({"0", "0", "0", "0 %", "0 %"}));
    }
    TestDatabase db;
    addEmployees(db, many(3, "F"));
    db.openDataModule();
    // After CloseAllData, the three women stay uncounted and no message is shown.
    DataModule1->CloseAllData();
    TForm5 w;
    w.LoadDashboard();
    EXPECT_EQ(dashboard(w), shown({"0", "0", "0", "0 %", "0 %"}));
    EXPECT_TRUE(messages.texts().isEmpty());
}

} // namespace
