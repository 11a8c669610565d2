#pragma once
#include "report/TemplateGuard.h"
#include <QColor>

class ReportTemplate;

// The two adjustments made to the statement template before each showing, for the
// month shown. Both set every day column again, so nothing of a previous month stays.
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

    // For the designer: the boxes both adjustments look up (they may be neither deleted
    // nor renamed), and the statement as the program makes it, adjusted for the month.
    static TemplateGuard guard(int year, int month);
};
