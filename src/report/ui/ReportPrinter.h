#pragma once
#include "report/PreparedPage.h"

class QPrinter;

// Sends prepared pages to a printer through ReportPainter, the pages the user chose
// in the print dialog (all when no range was chosen), as many copies as asked for.
namespace ReportPrinter {

// Sets the printer's page to the report's (size and orientation, no margin: the
// template carries its own). Call before the print dialog so it shows them.
void setUp(QPrinter& printer, const PreparedReport& report);

// Throws AppError when the printer cannot be started.
void print(const PreparedReport& report, QPrinter& printer);

} // namespace ReportPrinter
