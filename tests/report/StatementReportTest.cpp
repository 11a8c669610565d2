/*
 * Checks the monthly statement from end to end. Rows are written into a test database, the data
 * module's two statement queries are opened for one month, and the template's day columns are
 * fitted and shaded for that month. ReportLayout then lays out the pages, and the tests read back
 * their texts, fills and lines by box name. The fixture forces a French locale, so amounts print
 * with a decimal comma and months in French. It also seeds the configuration row, two absence
 * natures and two cost centres that every test relies on.
 */
#include "PageReading.h"
#include "dm/DM.h"
#include "data/Regional.h"
#include "data/SqlQuery.h"
#include "monthly/StatementDayColumns.h"
#include "monthly/StatementTemplate.h"
#include "report/ReportLayout.h"
#include "support/FakeMessageService.h"
#include "support/TestDatabase.h"
#include <gtest/gtest.h>

using namespace PageReading;

namespace {

// The statement printed through the data module, as the statement dialog shows it.
class StatementReport : public ::testing::Test {
protected:
    void SetUp() override {
        Regional::setLocaleOverride(QLocale(QLocale::French, QLocale::France));
        // The 160 monthly hours are what the rates divide by: 64 absent hours over four employees
        // give 64 / 640 = 10 %.
        run("INSERT INTO configuration (ID, HeuresMensuelles, HeuresAnnuelles) VALUES (1, 160, 2080)");
        run("INSERT INTO NATURE_ABS (CODE_NA, LIBELLE_NA, UNITE, EST_VRAI_ABSENCE, RETIRE_PANIER, DUPLICATE) VALUES "
            "('CP', 'Congé payé', 'Jours', 1, 0, 1), ('RET', 'Retard', 'Heures', 1, 0, 1)");
        run("INSERT INTO CENTRE_DE_FRAIS (CODE_CF, LIBELLE_CF) VALUES ('100', 'Administration'), ('200', 'Production')");
    }
    void TearDown() override { Regional::clearLocaleOverride(); }

    // Values are bound to the positional placeholders in list order, numbered from 1.
    void run(const QString& sql, const QVariantList& values = {}) {
        if (!db.connection().isOpen()) db.connection().open();   // the data module's opening closed it
        SqlQuery q(db.connection(), sql);
        for (int i = 0; i < values.size(); ++i) q.bind(i + 1, values[i]);
        q.exec();
    }
    // Only the number, surname and cost centre vary; every employee has the same first name and
    // regime.
    void employee(const QString& matricule, const QString& nom, const QVariant& centre) {
        run("INSERT INTO SALARIES (MATRICULE, NOM, PRENOM, REGIME, CENTRE_DE_FRAIS, BLOCK) VALUES (?, ?, 'Ali', '8', ?, 0)",
            {matricule, nom, centre});
    }
    void absence(const QString& matricule, const QString& day, const QString& code, double amount) {
        // The day is stored with a midnight time appended to the given date.
        run("INSERT INTO ABSSENCES (MATRICULE_SA, [DATE], CODE_NA, ABS) VALUES (?, ?, ?, ?)", {matricule, day + " 00:00:00", code, amount});
    }

    // Both queries are closed before Month and Year change so that reopening reads the new month.
    // P_T is set to 22, which Memo39 prints whole when an employee has no absences. The pages are
    // returned in order.
    PreparedReport prepare(int month, int year) {
        TDataModule1& dm = db.openDataModule();
        for (QueryDataset* q : {dm.FDQuery_ETAT_MONSIEUL, dm.FDQueryQ_Global_Absences}) {
            q->close();
            q->setParam("Month", month);
            q->setParam("Year", year);
        }
        dm.FDQuery_ETAT_MONSIEUL->setParam("P_T", 22);
        dm.FDQuery_ETAT_MONSIEUL->open();
        dm.FDQueryQ_Global_Absences->open();
        // Days beyond the month are hidden first, then the weekend columns of the remaining days
        // are shaded.
        StatementDayColumns::configureDayColumns(dm.frxReport_etat_monseuel, year, month);
        StatementDayColumns::shadeWeekendColumns(dm.frxReport_etat_monseuel, year, month);
        return ReportLayout::prepare(dm.frxReport_etat_monseuel, dm.reportSources());
    }

    FakeMessageService messages;
    TestDatabase db;
};

TEST_F(StatementReport, EachCostCentreOnItsPagesWithItsOwnSummaryLine) {
    // Four employees absent two days each: 64 hours of 4 × 160.
    for (int i = 1; i <= 4; ++i) {
        employee(QString::number(i), QStringLiteral("NOM%1").arg(i), "100");
        absence(QString::number(i), "2026-03-10", "CP", 1);
        absence(QString::number(i), "2026-03-11", "CP", 1);
    }
    employee("9", "ZED", "200");
    absence("9", "2026-03-12", "RET", 3);
    const PreparedReport r = prepare(3, 2026);
    // The group header starts a new page for each cost centre, so two centres give exactly two
    // pages.
    ASSERT_EQ(r.pages.size(), 2u);
    EXPECT_EQ(stringsOf(r.pages[0], "Memo40"), QStringList{"100 - Administration"});
    EXPECT_EQ(stringsOf(r.pages[1], "Memo40"), QStringList{"200 - Production"});
    // Month name and year are separated by the three spaces that the template's Memo2 puts between
    // its two fields.
    EXPECT_EQ(stringsOf(r.pages[0], "Memo2"), QStringList{"Mars   2026"});
    // 64 hours make 8 days, so a day counts 8 hours; presence is 100 − 10 = 90,00 %.
    EXPECT_EQ(stringsOf(r.pages[0], "Memo41"),
              QStringList{"Total du centre : Administration | Heures totales : 64 h | Jours totaux : 8 j | Nb employés : 4"
                          " | Taux présence : 90,00 % | Taux absence : 10,00 %"});
    // 3 hours are 3 / 8 = 0,375 days, and 3 / 160 = 1,875 % prints rounded to 1,88 %, with
    // presence at 98,13 %.
    EXPECT_EQ(stringsOf(r.pages[1], "Memo41"),
              QStringList{"Total du centre : Production | Heures totales : 3 h | Jours totaux : 0,375 j | Nb employés : 1"
                          " | Taux présence : 98,13 % | Taux absence : 1,88 %"});
    EXPECT_EQ(stringsOf(r.pages[0], "Memo3"), (QStringList{"1", "2", "3", "4"}));
    // Cell boxes are named Memo plus the day plus five, so Memo15 is day 10 for each of the four
    // lines.
    EXPECT_EQ(stringsOf(r.pages[0], "Memo15"), (QStringList{"CP (1)", "CP (1)", "CP (1)", "CP (1)"}));   // day 10
    EXPECT_EQ(stringsOf(r.pages[1], "Memo17"), QStringList{"5"});   // 8 - 3 hours on day 12
    EXPECT_EQ(stringsOf(r.pages[0], "Memo88"), QStringList{"Page 1"});
    EXPECT_EQ(stringsOf(r.pages[1], "Memo88"), QStringList{"Page 2"});
    // The data links leave their datasets open.
    EXPECT_TRUE(DataModule1->FDQuery_ETAT_MONSIEUL->active());
    EXPECT_TRUE(DataModule1->FDQueryQ_Global_Absences->active());
}

// Memo79 is the CODE heading of the nature list; the list appears once, after the last centre, and
// so only on the last page.
TEST_F(StatementReport, TheNatureListFollowsTheLastCentreOnItsPageOnce) {
    employee("1", "A", "100");
    employee("2", "B", "200");
    absence("1", "2026-03-10", "CP", 2);
    absence("2", "2026-03-12", "RET", 3.5);
    const PreparedReport r = prepare(3, 2026);
    ASSERT_EQ(r.pages.size(), 2u);
    EXPECT_TRUE(stringsOf(r.pages[0], "Memo79").isEmpty());
    EXPECT_EQ(stringsOf(r.pages[1], "Memo79"), QStringList{"CODE"});
    EXPECT_EQ(stringsOf(r.pages[1], "Memo83"), (QStringList{"CP", "RET"}));
    EXPECT_EQ(stringsOf(r.pages[1], "Memo84"), (QStringList{"Congé payé", "Retard"}));
    // The 3.5 hours of RET print with the French decimal comma.
    EXPECT_EQ(stringsOf(r.pages[1], "Memo85"), (QStringList{"2", "3,5"}));
    EXPECT_EQ(stringsOf(r.pages[1], "Memo86"), (QStringList{"Jours", "Heures"}));
    // Below the last summary line, at the right edge, the yellow headings first.
    const double summaryBottom = textsOf(r.pages[1], "Memo41")[0].rect.bottom();
    const PreparedPage::Text code = textsOf(r.pages[1], "Memo79")[0];
    EXPECT_NEAR(code.rect.top(), summaryBottom, 1e-9);
    // 5 is the page's left margin and 167 the heading box's left inside its band.
    EXPECT_NEAR(code.rect.left(), 5 + 167, 1e-9);
    EXPECT_EQ(fillsOf(r.pages[1], "Memo79").size(), 1u);
    // Only the heading row is filled with this yellow; the data rows under it are not.
    EXPECT_EQ(fillsOf(r.pages[1], "Memo79")[0].color, QColor(255, 255, 204).rgba());
    // The first nature row starts flush under the heading row.
    EXPECT_NEAR(textsOf(r.pages[1], "Memo83")[0].rect.top(), code.rect.bottom(), 1e-9);
    // Then the signature, once, on the last page.
    EXPECT_EQ(stringsOf(r.pages[1], "Memo87"), QStringList{"S/Directeur M.G.X"});
    EXPECT_TRUE(stringsOf(r.pages[0], "Memo87").isEmpty());
}

// With no absence rows there are no natures to list, the day cells and hour and day totals print
// nothing, and the rates come out 100 % and 0 %.
TEST_F(StatementReport, AMonthWithoutAbsencesHasNoNatureListAndEmptyCells) {
    employee("1", "A", "100");
    const PreparedReport r = prepare(3, 2026);
    ASSERT_EQ(r.pages.size(), 1u);
    EXPECT_TRUE(stringsOf(r.pages[0], "Memo79").isEmpty());
    EXPECT_TRUE(stringsOf(r.pages[0], "Memo83").isEmpty());
    // Null totals print nothing; the allowance is all there.
    for (int d = 1; d <= 31; ++d) EXPECT_TRUE(stringsOf(r.pages[0], StatementTemplate::dayCellName(d)).isEmpty()) << d;
    EXPECT_TRUE(stringsOf(r.pages[0], "Memo37").isEmpty());
    EXPECT_TRUE(stringsOf(r.pages[0], "Memo38").isEmpty());
    // No absence has taken anything from the P_T allowance, so the full 22 prints.
    EXPECT_EQ(stringsOf(r.pages[0], "Memo39"), QStringList{"22"});
    EXPECT_EQ(stringsOf(r.pages[0], "Memo41"),
              QStringList{"Total du centre : Administration | Heures totales : 0 h | Jours totaux : 0 j | Nb employés : 1"
                          " | Taux présence : 100,00 % | Taux absence : 0,00 %"});
    EXPECT_EQ(stringsOf(r.pages[0], "Memo87"), QStringList{"S/Directeur M.G.X"});
}

// A zero monthly-hours value and a missing configuration row both leave the two rates blank, while
// hours and days still print.
TEST_F(StatementReport, RatesPrintNothingWhenNoMonthlyHoursAreSet) {
    employee("1", "A", "100");
    absence("1", "2026-03-10", "CP", 1);
    for (const char* hours : {"UPDATE configuration SET HeuresMensuelles = 0", "DELETE FROM configuration"}) {
        run(hours);
        const PreparedReport r = prepare(3, 2026);
        EXPECT_EQ(stringsOf(r.pages[0], "Memo41"),
                  QStringList{"Total du centre : Administration | Heures totales : 8 h | Jours totaux : 1 j | Nb employés : 1"
                              " | Taux présence :  % | Taux absence :  %"})
            << hours;
        // The data module is closed after each pass so that the next prepare opens it again over
        // the changed configuration.
        db.closeDataModule();
    }
}

TEST_F(StatementReport, ALongCentreBreaksOntoPagesThatRepeatTheHeader) {
    // 21 lines fill a page under the 42.25 mm header and over the 6 mm footer.
    for (int i = 1; i <= 30; ++i) employee(QString::number(i), QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0')), "100");
    const PreparedReport r = prepare(3, 2026);
    ASSERT_EQ(r.pages.size(), 2u);
    // The page is 210 − 5 − 5 = 200 mm; minus the 42.25 mm header and 6 mm footer this leaves
    // 151.75 mm, which holds 21 lines of 7 mm (147 mm) but not 22 (154 mm).
    EXPECT_EQ(stringsOf(r.pages[0], "Memo3").size(), 21);
    EXPECT_EQ(stringsOf(r.pages[1], "Memo3").size(), 9);
    for (const PreparedPage& p : r.pages) {
        EXPECT_EQ(stringsOf(p, "Memo1"), QStringList{"ETAT MENSUEL DE POINTAGE"});
        EXPECT_EQ(stringsOf(p, "Memo40"), QStringList{"100 - Administration"});
        EXPECT_EQ(stringsOf(p, "Memo73"), QStringList{"MATR"});
        // The first line sits right under the headings.
        EXPECT_NEAR(textsOf(p, "Memo3")[0].rect.top(), 5 + 42.25, 1e-9);
    }
    // The centre's summary line prints only after its last line, so it appears on the second page
    // alone.
    EXPECT_TRUE(stringsOf(r.pages[0], "Memo41").isEmpty());
    EXPECT_EQ(stringsOf(r.pages[1], "Memo41").size(), 1);
}

TEST_F(StatementReport, HiddenDaysLeaveNoCellAndWeekendsAreShadedInEveryLine) {
    employee("1", "A", "100");
    employee("2", "B", "100");
    // Hidden days must leave no cell, and only Fridays and Saturdays may be shaded.
    const PreparedReport r = prepare(9, 2023);   // September 2023: 30 days, begins on a Friday
    const PreparedPage& p = r.pages[0];
    // Memo71 is day 30's heading and Memo72 day 31's; a 30-day month keeps the first and drops the
    // second.
    EXPECT_EQ(stringsOf(p, "Memo71"), QStringList{"30"});
    EXPECT_TRUE(stringsOf(p, "Memo72").isEmpty());
    std::set<int> shaded;
    for (const PreparedPage::Fill& f : p.fills) {
        const QString name = objectOf(p, f.object);
        for (int d = 1; d <= 31; ++d)
            if (name == StatementTemplate::dayCellName(d)) shaded.insert(d);
        EXPECT_EQ(f.rect.height(), 7) << name.toStdString();   // line cells only, no heading
        EXPECT_EQ(f.color, QColor(216, 216, 216).rgba());
    }
    EXPECT_EQ(shaded, (std::set<int>{1, 2, 8, 9, 15, 16, 22, 23, 29, 30}));
    // Two employee lines times ten shaded days give twenty fills, and the headings have none.
    EXPECT_EQ(p.fills.size(), 2u * 10);
    // No frame is drawn where day 31 would stand: the lines stop at day 30 and go on at the totals.
    const double day31 = 5 + StatementTemplate::dayLeft(31) + 3.4;
    for (const PreparedPage::Line& l : p.lines)
        if (l.line.y1() == l.line.y2()) {
            EXPECT_FALSE(l.line.x1() < day31 && l.line.x2() > day31);
        }
}

} // namespace
