/*
 * Fits the statement template to one month. Day columns 29 to 31 are shown only when the month has
 * them, weekend day cells and confirmed holidays are tinted, and a holiday legend is written.
 * adjustForMonth applies these steps in order. guard lists the objects these steps fill and gives
 * a function that builds a fresh template adjusted the same way.
 */
#include "monthly/StatementDayColumns.h"
#include "data/AppError.h"
#include "data/SqlFunctions.h"
#include "monthly/StatementTemplate.h"
#include "report/ReportTemplate.h"
#include <QDate>
#include <map>

namespace {

// Every object touched here must exist in the template. A missing name throws AppError naming both
// the object and the template, instead of returning null.
ReportText& object(ReportTemplate& t, const QString& name) {
    ReportText* o = t.findObject(name);
    if (!o) throw AppError(QStringLiteral("L'objet « %1 » est absent du modèle « %2 »").arg(name, t.name));
    return *o;
}

} // namespace

// For a month outside 1 to 12 the date is invalid and Qt gives 0 days, so every day is then
// treated as absent from the month.
int StatementDayColumns::daysInMonth(int year, int month) { return QDate(year, month, 1).daysInMonth(); }

void StatementDayColumns::configureDayColumns(ReportTemplate& statement, int year, int month) {
    const int n = daysInMonth(year, month);
    // Only days 29 to 31 can be missing from a month, and days 1 to 28 keep the template's
    // visibility. For example, February of a leap year has 29 days, so only days 30 and 31 are
    // hidden.
    for (int d = 29; d <= 31; ++d) {
        const bool shown = d <= n;
        object(statement, StatementTemplate::dayCellName(d)).visible = shown;
        object(statement, StatementTemplate::dayHeadingName(d)).visible = shown;
    }
}

void StatementDayColumns::adjustForMonth(ReportTemplate& statement, int year, int month, const std::vector<Holiday>& holidays) {
    configureDayColumns(statement, year, month);
    shadeWeekendColumns(statement, year, month);
    shadeHolidays(statement, year, month, holidays);
}

TemplateGuard StatementDayColumns::guard(int year, int month, std::vector<Holiday> holidays) {
    std::vector<TemplateGuard::Filled> filled;
    for (int d = 1; d <= 31; ++d)
        filled.push_back({StatementTemplate::dayCellName(d), QStringLiteral("case du jour %1 de la ligne d'un salarié").arg(d)});
    for (int d = 29; d <= 31; ++d)
        filled.push_back({StatementTemplate::dayHeadingName(d), QStringLiteral("en-tête du jour %1").arg(d)});
    filled.push_back({QLatin1String(StatementTemplate::kHolidaySampleName), QStringLiteral("teinte de la légende des jours fériés")});
    filled.push_back({QLatin1String(StatementTemplate::kHolidayLegendName), QStringLiteral("légende des jours fériés")});
    // The holidays are moved into the closure, which builds the template anew on each call and
    // applies the same month adjustment to it.
    return TemplateGuard(std::move(filled), [year, month, holidays = std::move(holidays)] {
        ReportTemplate statement = StatementTemplate::build();
        adjustForMonth(statement, year, month, holidays);
        return statement;
    });
}

void StatementDayColumns::shadeWeekendColumns(ReportTemplate& statement, int year, int month) {
    const int n = daysInMonth(year, month);
    for (int d = 1; d <= 31; ++d) {
        ReportText& cell = object(statement, StatementTemplate::dayCellName(d));
        // Weekdays counted from Sunday = 1: Friday is 6, Saturday 7. A day the month
        // lacks is hidden; its fill is cleared all the same.
        const int weekday = d <= n ? SqlFunctions::weekday(QDate(year, month, d)) : 0;
        // Any other weekday, including the 0 used for an absent day, sets an invalid QColor, which
        // clears the fill.
        cell.fill = weekday == 6 || weekday == 7 ? weekendFill() : QColor();
    }
}

namespace {

// The month's confirmed holidays by day, their labels in the order given.
std::map<int, QStringList> confirmedByDay(int year, int month, const std::vector<Holiday>& holidays) {
    std::map<int, QStringList> days;
    for (const Holiday& h : holidays)
        if (h.confirmed && h.date.year() == year && h.date.month() == month) days[h.date.day()] << h.label.trimmed();
    return days;
}

// A box's text is literals and [expressions]: a label holding a bracket prints as one
// quoted constant.
QString literalText(const QString& text) {
    // For example, "A [x]" becomes "['A [x]']", and a quote inside is doubled, so "O'[a]" gives
    // "['O''[a]']".
    if (!text.contains(u'[') && !text.contains(u']')) return text;
    return QStringLiteral("['") + QString(text).replace(u'\'', QLatin1String("''")) + QStringLiteral("']");
}

} // namespace

QString StatementDayColumns::holidayLegend(int year, int month, const std::vector<Holiday>& holidays) {
    QStringList days;
    for (const auto& [day, labels] : confirmedByDay(year, month, holidays))
        days << QString::number(day) + u' ' + labels.join(QStringLiteral(", "));
    // For example, day 14 labelled B and C plus day 1 labelled A give "Jour férié : 1 A ; 14 B,
    // C". A month without a confirmed holiday gives an empty text.
    return days.isEmpty() ? QString() : QStringLiteral("Jour férié : ") + days.join(QStringLiteral(" ; "));
}

void StatementDayColumns::shadeHolidays(ReportTemplate& statement, int year, int month, const std::vector<Holiday>& holidays) {
    ReportText& sample = object(statement, QLatin1String(StatementTemplate::kHolidaySampleName));
    ReportText& legend = object(statement, QLatin1String(StatementTemplate::kHolidayLegendName));
    const std::map<int, QStringList> days = confirmedByDay(year, month, holidays);
    // This runs after the weekend shading, so a confirmed holiday that falls on a Friday or
    // Saturday ends up with the holiday fill.
    for (const auto& [day, labels] : days) object(statement, StatementTemplate::dayCellName(day)).fill = holidayFill();
    // The sample and the legend are both hidden, and the sample's fill is cleared, when the month
    // has no confirmed holiday.
    sample.visible = legend.visible = !days.empty();
    sample.fill = days.empty() ? QColor() : holidayFill();
    legend.text = literalText(holidayLegend(year, month, holidays));
}
