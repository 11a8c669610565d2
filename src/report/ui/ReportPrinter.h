#pragma once
#include "report/PreparedPage.h"
#include <QPageLayout>
#include <functional>

class PreparedDocument;
class QPrinter;

// Sends prepared pages to a printer through ReportPainter, the pages the user chose
// in the print dialog (all when no range was chosen), as many copies as asked for.
namespace ReportPrinter {

// Sets the printer's page to the document's (size and orientation, no margin: the
// template carries its own). Call before the print dialog so it shows them.
void setUp(QPrinter& printer, PreparedDocument& document);

// Prints a document whose pages are all laid out. `keepGoing`, when given, hears of each
// sheet before it is printed (its rank and the number of sheets); when it declines, the
// job is abandoned and false returned. Throws AppError when the printer cannot be
// started or refuses the job, with its reason in French.
bool print(PreparedDocument& document, QPrinter& printer, const std::function<bool(int sheet, int sheets)>& keepGoing = {});

// Where a page of that size goes on the paper of a page setup, in millimetres from the
// paper's corner: inside the margins, at its real size, made smaller (never larger)
// only when the paper cannot hold it.
QRectF placement(const QSizeF& pageMm, const QPageLayout& paper);

} // namespace ReportPrinter
