#pragma once
#include "report/PreparedPage.h"
#include <QPageLayout>

class QPrinter;

// Sends prepared pages to a printer through ReportPainter, the pages the user chose
// in the print dialog (all when no range was chosen), as many copies as asked for.
namespace ReportPrinter {

// Sets the printer's page to the report's (size and orientation, no margin: the
// template carries its own). Call before the print dialog so it shows them.
void setUp(QPrinter& printer, const PreparedReport& report);

// Throws AppError when the printer cannot be started.
void print(const PreparedReport& report, QPrinter& printer);

// Where a page of that size goes on the paper of a page setup, in millimetres from the
// paper's corner: inside the margins, at its real size, made smaller (never larger)
// only when the paper cannot hold it.
QRectF placement(const QSizeF& pageMm, const QPageLayout& paper);

} // namespace ReportPrinter
