#pragma once
#include "holidays/Holiday.h"
#include "report/TemplateGuard.h"
#include <QColor>
#include <vector>

class ReportTemplate;

// The adjustments made to the statement template before each showing, for the month
// shown. Each sets every day column again, so nothing of a previous month stays.
class StatementDayColumns {
public:
    static int daysInMonth(int year, int month);   // 28 to 31, leap years included

    // Days 29 to 31, cells (Memo34–Memo36) and headings (Memo70–Memo72), shown only
    // when the month has them; their places stay empty, the totals do not move.
    static void configureDayColumns(ReportTemplate& statement, int year, int month);

    // The employee-line cell of each Friday and Saturday filled light grey, every
    // other day's cell left without fill; headings are never shaded.
    static void shadeWeekendColumns(ReportTemplate& statement, int year, int month);

    static QColor weekendFill() { return QColor(216, 216, 216); }

    // After the weekend: the employee-line cell of each confirmed holiday of the month
    // filled with holidayFill() (a weekend holiday too), and the legend at the foot of
    // every page (Memo89 a sample of the shade, Memo90 "Jour férié : " and the month's
    // holidays) shown. A month without a confirmed holiday keeps the legend hidden, so it
    // prints as it did before holidays were kept. Other holidays in the list are ignored.
    static void shadeHolidays(ReportTemplate& statement, int year, int month, const std::vector<Holiday>& holidays);
    // Light blue: told from the weekend's grey in colour and, darker, on a black and white printer.
    static QColor holidayFill() { return QColor(153, 204, 255); }
    // The legend's text for these holidays, empty when none is confirmed in the month.
    static QString holidayLegend(int year, int month, const std::vector<Holiday>& holidays);

    // The three above, in their order: the template as it prints the month.
    static void adjustForMonth(ReportTemplate& statement, int year, int month, const std::vector<Holiday>& holidays);

    // For the designer: the boxes the adjustments look up (they may be neither deleted
    // nor renamed), and the statement as the program makes it, adjusted for the month.
    static TemplateGuard guard(int year, int month, std::vector<Holiday> holidays = {});
};
