#include "monthly/StatementDayColumns.h"
#include "data/AppError.h"
#include "data/SqlFunctions.h"
#include "monthly/StatementTemplate.h"
#include "report/ReportTemplate.h"
#include <QDate>

namespace {

ReportText& object(ReportTemplate& t, const QString& name) {
    ReportText* o = t.findObject(name);
    if (!o) throw AppError(QStringLiteral("L'objet « %1 » est absent du modèle « %2 »").arg(name, t.name));
    return *o;
}

} // namespace

int StatementDayColumns::daysInMonth(int year, int month) { return QDate(year, month, 1).daysInMonth(); }

void StatementDayColumns::configureDayColumns(ReportTemplate& statement, int year, int month) {
    const int n = daysInMonth(year, month);
    for (int d = 29; d <= 31; ++d) {
        const bool shown = d <= n;
        object(statement, StatementTemplate::dayCellName(d)).visible = shown;
        object(statement, StatementTemplate::dayHeadingName(d)).visible = shown;
    }
}

TemplateGuard StatementDayColumns::guard(int year, int month) {
    std::vector<TemplateGuard::Filled> filled;
    for (int d = 1; d <= 31; ++d)
        filled.push_back({StatementTemplate::dayCellName(d), QStringLiteral("case du jour %1 de la ligne d'un salarié").arg(d)});
    for (int d = 29; d <= 31; ++d)
        filled.push_back({StatementTemplate::dayHeadingName(d), QStringLiteral("en-tête du jour %1").arg(d)});
    return TemplateGuard(std::move(filled), [year, month] {
        ReportTemplate statement = StatementTemplate::build();
        configureDayColumns(statement, year, month);
        shadeWeekendColumns(statement, year, month);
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
        cell.fill = weekday == 6 || weekday == 7 ? weekendFill() : QColor();
    }
}
