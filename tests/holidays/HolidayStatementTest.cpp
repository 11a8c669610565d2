/*
 * Prints the monthly statement for a database with two cost centres and checks how a confirmed
 * holiday is drawn: its day column shaded on every employee line and a legend at each page's foot.
 * Holidays are proposed and confirmed through HolidayStore between printings, and pages are
 * compared as their primitives flattened to text by everything(). Text must not change with the
 * shading, and a month without a confirmed holiday must print exactly as before. The last test
 * reaches the same pages through the statement dialog's preview.
 */
#include "data/SqlQuery.h"
#include "dm/DM.h"
#include "holidays/HolidayStore.h"
#include "monthly/StatementDayColumns.h"
#include "monthly/StatementReport.h"
#include "monthly/StatementTemplate.h"
#include "monthly/ui/USaisieMAP.h"
#include "report/PageReading.h"
#include "report/ui/ReportPreview.h"
#include "support/DocumentPages.h"
#include "support/FakeMessageService.h"
#include "support/FakeWindowService.h"
#include "support/QStringPrinter.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace PageReading;

namespace {

// Two cost centres (so two pages), absences in February and March 2026. In March the
// 20th (a Friday) is the first day of Aïd el-Fitr; the second day stays to confirm.
class HolidayStatement : public ::testing::Test {
protected:
    // Employee 1 is absent on the 20th, employee 2 the day before and employee 3, on the other
    // cost centre, on the 22nd, so shaded and unshaded days both carry figures.
    void SetUp() override {
        run("INSERT INTO configuration (ID, HeuresMensuelles, HeuresAnnuelles) VALUES (1, 160, 2080)");
        run("INSERT INTO NATURE_ABS (CODE_NA, LIBELLE_NA, UNITE, EST_VRAI_ABSENCE, RETIRE_PANIER, DUPLICATE) VALUES "
            "('CP', 'Congé payé', 'Jours', TRUE, FALSE, TRUE), ('RET', 'Retard', 'Heures', TRUE, FALSE, TRUE)");
        run("INSERT INTO CENTRE_DE_FRAIS (CODE_CF, LIBELLE_CF) VALUES ('100', 'Administration'), ('200', 'Production')");
        run("INSERT INTO SALARIES (MATRICULE, NOM, PRENOM, REGIME, CENTRE_DE_FRAIS, BLOCK) VALUES "
            "('1', 'AMRANI', 'Ali', '8', '100', FALSE), ('2', 'BELKACEM', 'Sara', '8', '100', FALSE), ('3', 'CHERIF', 'Omar', '8', '200', FALSE)");
        run("INSERT INTO ABSSENCES (MATRICULE_SA, [DATE], CODE_NA, ABS) VALUES "
            "('1', '2026-03-20 00:00:00', 'CP', 1), ('2', '2026-03-19 00:00:00', 'RET', 2), ('3', '2026-03-22 00:00:00', 'CP', 1), "
            "('1', '2026-02-10 00:00:00', 'CP', 1), ('3', '2026-02-12 00:00:00', 'RET', 3)");
    }
    // Executes raw SQL on the test's connection, outside HolidayStore.
    void run(const char* sql) { SqlQuery(db.connection(), QString::fromUtf8(sql)).exec(); }
    void proposeAndConfirmFitr() {
        HolidayStore store(db.connection());
        store.propose(2026);
        // update takes the row as read and the row to write, so the loop passes the stored row
        // unchanged as the first argument.
        for (const Holiday& h : store.ofYear(2026)) {
            if (h.code != u"AID_FITR_1/1447") continue;
            Holiday confirmed = h;
            confirmed.confirmed = true;
            store.update(h, confirmed);
        }
    }
    std::vector<PreparedPage> printed(int month) {
        // Prints the given month of 2026 from the test's connection and returns every page of its
        // document.
        StatementReport report(db.connection(), month, 2026, 22);
        return allPages(*report.document());
    }

    ScopedLocale locale{QLocale(QLocale::French, QLocale::France)};
    FakeMessageService messages;
    TestDatabase db;
};

// Everything a page prints, each primitive named by its box.
QStringList everything(const PreparedPage& page) {
    // Each fill, line and text becomes one line naming its box, position and colour in hex or its
    // text, so whole pages compare as string lists and a failure shows the differing primitive.
    QStringList out;
    for (const PreparedPage::Fill& f : page.fills)
        out << QStringLiteral("fill %1 %2,%3 %4x%5 %6").arg(objectOf(page, f.object)).arg(f.rect.x()).arg(f.rect.y())
                   .arg(f.rect.width()).arg(f.rect.height()).arg(f.color, 0, 16);
    for (const PreparedPage::Line& l : page.lines)
        out << QStringLiteral("line %1,%2 %3,%4 %5").arg(l.line.x1()).arg(l.line.y1()).arg(l.line.x2()).arg(l.line.y2()).arg(l.width);
    for (const PreparedPage::Text& t : page.texts)
        out << QStringLiteral("text %1 %2,%3 %4").arg(objectOf(page, t.object)).arg(t.rect.x()).arg(t.rect.y()).arg(t.text);
    return out;
}

void expectMarchShading(const std::vector<PreparedPage>& pages) {
    // One page per cost centre.
    ASSERT_EQ(pages.size(), 2u);
    const QRgb holiday = StatementDayColumns::holidayFill().rgba(), weekend = StatementDayColumns::weekendFill().rgba();
    for (const PreparedPage& page : pages) {
        const qsizetype lines = stringsOf(page, "Memo3").size();   // the page's employee lines
        ASSERT_GT(lines, 0);
        const auto fitr = fillsOf(page, StatementTemplate::dayCellName(20));
        // One fill on the 20th per employee line, so the holiday is shaded on every line of both
        // pages.
        ASSERT_EQ(qsizetype(fitr.size()), lines) << page.number;
        for (const PreparedPage::Fill& f : fitr) EXPECT_EQ(f.color, holiday);
        // The 21st, a Saturday still to confirm, keeps the weekend's grey; the 19th, a
        // Thursday, no fill; the headings none.
        for (const PreparedPage::Fill& f : fillsOf(page, StatementTemplate::dayCellName(21))) EXPECT_EQ(f.color, weekend);
        EXPECT_TRUE(fillsOf(page, StatementTemplate::dayCellName(19)).empty());
        EXPECT_TRUE(fillsOf(page, StatementTemplate::dayHeadingName(20)).empty());
        // The legend at the page's foot: the shade's sample and its name.
        EXPECT_EQ(stringsOf(page, "Memo90"), QStringList{QString::fromUtf8("Jour férié : 20 Aïd el-Fitr (1er jour)")});
        const auto sample = fillsOf(page, "Memo89");
        ASSERT_EQ(sample.size(), 1u);
        EXPECT_EQ(sample[0].color, holiday);
        // The legend's sample lies below the last employee line.
        EXPECT_GT(sample[0].rect.top(), textsOf(page, "Memo3").back().rect.bottom());
        // The legend text sits on the same line as Memo88's text, within one unit of its centre.
        EXPECT_NEAR(textsOf(page, "Memo90")[0].rect.center().y(), textsOf(page, "Memo88")[0].rect.center().y(), 1.0);
    }
}

TEST_F(HolidayStatement, AConfirmedHolidayIsShadedInEveryEmployeeLineAndNamedAtThePagesFoot) {
    // Printed before anything is proposed, so it is the statement without holidays.
    const std::vector<PreparedPage> before = printed(3);
    proposeAndConfirmFitr();
    const std::vector<PreparedPage> after = printed(3);
    expectMarchShading(after);
    // No figure changes: every text but the legend prints as it did.
    ASSERT_EQ(before.size(), after.size());
    for (size_t p = 0; p < after.size(); ++p) {
        QStringList texts;
        // The legend's text is dropped from the later printing only: the earlier one has none, and
        // every other text must print identically.
        for (const QString& line : everything(after[p]))
            if (line.startsWith("text ") && !line.startsWith("text Memo90")) texts << line;
        QStringList earlier;
        for (const QString& line : everything(before[p]))
            if (line.startsWith("text ")) earlier << line;
        EXPECT_EQ(texts, earlier) << p;
    }
}

TEST_F(HolidayStatement, AMonthWithoutAConfirmedHolidayPrintsExactlyAsBefore) {
    const std::vector<PreparedPage> before = printed(2);
    proposeAndConfirmFitr();
    // March's holidays are all confirmed, February has none.
    HolidayStore store(db.connection());
    // Every March holiday is confirmed, Fitr's second day included, to show that confirmations
    // outside the printed month leave February untouched.
    for (const Holiday& h : store.between(QDate(2026, 3, 1), QDate(2026, 3, 31))) {
        Holiday confirmed = h;
        confirmed.confirmed = true;
        store.update(h, confirmed);
    }
    const std::vector<PreparedPage> after = printed(2);
    ASSERT_EQ(after.size(), before.size());
    // Here fills and lines are compared as well as texts.
    for (size_t p = 0; p < after.size(); ++p) EXPECT_EQ(everything(after[p]), everything(before[p])) << p;
}

// The statement dialog prints the same shading in its preview.
TEST_F(HolidayStatement, ThePreviewOfTheStatementDialogShadesTheHoliday) {
    proposeAndConfirmFitr();
    db.openDataModule();
    FakeWindowService windows;
    TFormSaisieMAP form;
    WindowDriver::activate(&form);
    WindowDriver ui{&form};
    // Index 2 of CBMois must select the month whose shading expectMarchShading checks.
    ui.list("CBMois")->setCurrentIndex(2);
    ui.edit("EditAnnee")->setText("2026");
    bool shown = false;
    // The preview opens as a modal dialog; the handler checks its pages and returns Rejected to
    // close it.
    windows.onNextModal([&](QDialog& d) {
        auto* preview = qobject_cast<ReportPreview*>(&d);
        EXPECT_NE(preview, nullptr);
        if (preview) expectMarchShading(allPages(preview->document()));
        shown = true;
        return int(QDialog::Rejected);
    });
    ui.click("BtnValider");
    // shown proves the preview was opened, since a dialog that never opened would leave its checks
    // unrun.
    EXPECT_TRUE(shown);
    // No message box may come up while the statement is prepared.
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
}

} // namespace
