#pragma once
#include "report/ReportTemplate.h"

// The printed monthly attendance statement, frxReport_etat_monseuel: A4 landscape,
// 5 mm margins; a page header with the title, the month, the page's cost centre and
// the 37 column headings; one line per employee; a page of its own per cost centre,
// closed by its summary line; then the month's totals per nature at the right edge,
// the signature caption and the page number.
//
// Box names: Memo1 title, Memo2 month, Memo3–Memo5 number, name and regime cells,
// Memo6–Memo36 the cells of days 1 to 31 (day + 5), Memo37–Memo39 the totals cells,
// Memo40 the cost-centre line, Memo41 the cost-centre summary, Memo42–Memo72 the
// headings of days 1 to 31 (day + 41, so Memo70–Memo72 head days 29 to 31),
// Memo73–Memo78 the other headings, Memo79–Memo86 the per-nature headings and cells,
// Memo87 the signature, Memo88 the page number, Memo89 and Memo90 the holidays' legend at
// the page's foot (a sample of the shade and its text; hidden until a month has holidays).
class StatementTemplate {
public:
    static ReportTemplate build();

    static constexpr const char* kStatementSource = "frxDBDataset_ETAT_MONSIEUL";
    static constexpr const char* kNatureSource = "frxDBDatasetQ_Global_Absences";
    static constexpr const char* kHolidaySampleName = "Memo89";
    static constexpr const char* kHolidayLegendName = "Memo90";

    static QString dayCellName(int day);      // "Memo6" for day 1
    static QString dayHeadingName(int day);   // "Memo42" for day 1
    static double dayLeft(int day);           // x of day d's column from the left margin, mm

    static constexpr double kDayWidth = 6.8;
    // The size a cell's text may be made as small as, when it is too long for the cell.
    static constexpr double kSmallestPoints = 4.0;
    static constexpr double kFirstDayLeft = 55.58;
};
