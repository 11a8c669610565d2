/*
 * Checks how the monthly statement template marks holidays. adjusted() builds the template and
 * applies the StatementDayColumns steps in order: day columns, weekend shade, then holiday shade.
 * Only confirmed holidays inside the statement's month shade their day cells and appear in the
 * legend. Day headings are never filled, and a template reused for a month without holidays
 * returns to the plain form.
 */
#include "monthly/StatementDayColumns.h"
#include "monthly/StatementTemplate.h"
#include "report/ReportTemplate.h"
#include <QColor>
#include <gtest/gtest.h>

namespace {

// Sets only the date, label and confirmation; every other field keeps its default.
Holiday holiday(const QDate& date, const QString& label, bool confirmed = true) {
    Holiday h;
    h.date = date;
    h.label = label;
    h.confirmed = confirmed;
    return h;
}

// Holiday shading runs last, so a holiday on a weekend shows the holiday fill, as the 20th and
// 21st of March 2026 do.
ReportTemplate adjusted(int year, int month, const std::vector<Holiday>& holidays) {
    ReportTemplate t = StatementTemplate::build();
    StatementDayColumns::configureDayColumns(t, year, month);
    StatementDayColumns::shadeWeekendColumns(t, year, month);
    StatementDayColumns::shadeHolidays(t, year, month, holidays);
    return t;
}

QColor fillOfDay(const ReportTemplate& t, int day) { return t.findObject(StatementTemplate::dayCellName(day))->fill; }

// March 2026: the 20th and 21st (Aïd el-Fitr) are a Friday and a Saturday.
TEST(StatementShading, ConfirmedHolidaysOfTheMonthTakeTheirShadeWeekendOrNot) {
    const std::vector<Holiday> holidays = {
        holiday(QDate(2026, 3, 20), QString::fromUtf8("Aïd el-Fitr (1er jour)")),
        holiday(QDate(2026, 3, 21), QString::fromUtf8("Aïd el-Fitr (2e jour)")),
        holiday(QDate(2026, 3, 3), QStringLiteral("Jour accordé")),
        holiday(QDate(2026, 3, 10), QStringLiteral("Pas encore confirmé"), false),
        holiday(QDate(2026, 4, 3), QStringLiteral("Autre mois")),
    };
    const ReportTemplate t = adjusted(2026, 3, holidays);
    for (int day = 1; day <= 31; ++day) {
        // Days 5 and 6 are Friday and Saturday, the shaded weekend; 6 March 2026, for one, is a
        // Friday.
        const int weekday = QDate(2026, 3, day).dayOfWeek();   // Monday = 1
        // The 10th is unconfirmed and 3 April lies outside the month, so neither is shaded.
        const bool holidayDay = day == 3 || day == 20 || day == 21;
        const QColor expected = holidayDay ? StatementDayColumns::holidayFill()
                                : weekday == 5 || weekday == 6 ? StatementDayColumns::weekendFill() : QColor();
        EXPECT_EQ(fillOfDay(t, day), expected) << day;
    }
    for (int day = 1; day <= 31; ++day) EXPECT_FALSE(t.findObject(StatementTemplate::dayHeadingName(day))->fill.isValid()) << day;
    const ReportText& sample = *t.findObject(QLatin1String(StatementTemplate::kHolidaySampleName));
    const ReportText& legend = *t.findObject(QLatin1String(StatementTemplate::kHolidayLegendName));
    EXPECT_TRUE(sample.visible);
    EXPECT_EQ(sample.fill, StatementDayColumns::holidayFill());
    EXPECT_TRUE(legend.visible);
    // The legend lists the days in ascending order as "day label", joined by " ; ".
    EXPECT_EQ(legend.text, QString::fromUtf8("Jour férié : 3 Jour accordé ; 20 Aïd el-Fitr (1er jour) ; 21 Aïd el-Fitr (2e jour)"));
    // Two holidays of one day are named together.
    EXPECT_EQ(StatementDayColumns::holidayLegend(2025, 7, {holiday(QDate(2025, 7, 5), QString::fromUtf8("Fête de l'Indépendance")),
                                                          holiday(QDate(2025, 7, 5), QStringLiteral("Achoura"))}),
              QString::fromUtf8("Jour férié : 5 Fête de l'Indépendance, Achoura"));
}

// Nothing of the holidays shows in a month without a confirmed one: the template is
// the one the statement always printed.
TEST(StatementShading, AMonthWithoutConfirmedHolidaysKeepsTheTemplateAsBefore) {
    ReportTemplate before = StatementTemplate::build();
    StatementDayColumns::configureDayColumns(before, 2026, 2);
    StatementDayColumns::shadeWeekendColumns(before, 2026, 2);
    // Neither an empty list nor one holding only unconfirmed or other-month holidays changes the
    // template in any way.
    EXPECT_EQ(adjusted(2026, 2, {}), before);
    EXPECT_EQ(adjusted(2026, 2, {holiday(QDate(2026, 2, 10), QStringLiteral("À confirmer"), false),
                                 holiday(QDate(2026, 3, 20), QStringLiteral("Mois suivant"))}),
              before);
    // One template month after month: a month with holidays leaves nothing to the next.
    ReportTemplate reused = adjusted(2026, 3, {holiday(QDate(2026, 3, 3), QStringLiteral("Jour accordé"))});
    // Running the steps for February with no holidays must clear March's holiday shade and legend
    // from the reused template.
    StatementDayColumns::configureDayColumns(reused, 2026, 2);
    StatementDayColumns::shadeWeekendColumns(reused, 2026, 2);
    StatementDayColumns::shadeHolidays(reused, 2026, 2, {});
    EXPECT_EQ(reused, before);
}

TEST(StatementShading, TheHolidayShadeIsToldFromTheWeekendsInColourAndInGrey) {
    const QColor holidayFill = StatementDayColumns::holidayFill(), weekend = StatementDayColumns::weekendFill();
    // A different hue keeps the two fills apart in colour print, and a grey-level gap of at least
    // 15 keeps them apart in grey.
    EXPECT_NE(holidayFill.hue(), weekend.hue());
    EXPECT_GE(std::abs(qGray(holidayFill.rgb()) - qGray(weekend.rgb())), 15);
    // Black text stays readable on it.
    EXPECT_GE(qGray(holidayFill.rgb()), 150);
}

} // namespace
