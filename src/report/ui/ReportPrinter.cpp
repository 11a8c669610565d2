/*
 * Lays prepared report pages onto a QPrinter, either straight into the PDF file chosen in the
 * print dialog or into a temporary PDF that is handed to a print queue. print works out the page
 * range, and paintInto draws each sheet at the spot placement finds inside the paper's margins.
 * sidesOf turns Qt's duplex choice into the queue's setting. setUp should run before the print
 * dialog, so that the printer's paper matches the report's first page.
 */
#include "report/ui/ReportPrinter.h"
#include "data/AppError.h"
#include "report/PdfText.h"
#include "report/PreparedDocument.h"
#include "report/ReportPainter.h"
#include "report/ui/PrintQueue.h"
#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>

namespace ReportPrinter {

namespace {

PrintQueue::Sides sidesOf(QPrinter::DuplexMode mode) {
    switch (mode) {
    case QPrinter::DuplexLongSide:
    // Automatic duplex is sent as long-edge.
    case QPrinter::DuplexAuto: return PrintQueue::Sides::LongEdge;
    case QPrinter::DuplexShortSide: return PrintQueue::Sides::ShortEdge;
    case QPrinter::DuplexNone: break;
    }
    // DuplexNone and any value not listed above come here and print one-sided.
    return PrintQueue::Sides::OneSided;
}

// The chosen pages painted onto a device, `copies` times over. False when given up.
bool paintInto(PreparedDocument& document, QPrinter& device, int from, int to, int copies,
               const std::function<bool(int, int)>& keepGoing, PdfTextRecord* record = nullptr) {
    QPainter painter;
    // The message names the output file when there is one, otherwise the printer.
    if (!painter.begin(&device))
        throw AppError(QStringLiteral("Impossible de démarrer l'impression sur « %1 »")
                           .arg(device.outputFileName().isEmpty() ? device.printerName() : device.outputFileName()));
    bool firstSheet = true;
    // Three copies of pages 2 to 5 give 12 sheets; an inverted range gives 0 and paints nothing.
    const int sheets = copies * std::max(0, to - from + 1);
    int sheet = 0;
    for (int copy = 0; copy < copies; ++copy)
        for (int n = from; n <= to; ++n) {
            // keepGoing is asked before each sheet, with ranks counted from 1. Declining aborts
            // the device, so the partial job is dropped.
            if (keepGoing && !keepGoing(++sheet, sheets)) {
                device.abort();
                painter.end();
                return false;
            }
            // newPage is called only between sheets; calling it before the first would start with
            // a blank page.
            if (!firstSheet) device.newPage();
            firstSheet = false;
            const PreparedPage page = document.page(n);
            // The page setup may have chosen another paper than the report's.
            const QRectF place = placement(page.size, device.pageLayout());
            const double dpmm = device.logicalDpiX() / 25.4;
            painter.save();
            // The offset is converted from millimetres to device pixels, while the scale is only
            // placement's shrink factor, for example about 0.93 for a 297 mm page in 277 mm of
            // room.
            painter.translate(place.topLeft() * dpmm);
            painter.scale(place.width() / page.size.width(), place.height() / page.size.height());
            ReportPainter::paintPage(page, painter, record);
            painter.restore();
        }
    // A failure to finish the job is raised as an error, unlike a cancel, which returns false.
    if (!painter.end()) throw AppError(QStringLiteral("Le document à imprimer n'a pas pu être terminé"));
    return true;
}

} // namespace

void setUp(QPrinter& printer, PreparedDocument& document) {
    const std::optional<QSizeF> first = document.firstPageSize();
    // With no first page known, the printer is left as it was.
    if (!first) return;
    QSizeF size = *first;
    const bool landscape = size.width() > size.height();
    // The paper size is given in portrait dimensions with the orientation set apart, so a 297 ×
    // 210 page becomes 210 × 297, Landscape.
    if (landscape) size.transpose();
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(size, QPageSize::Millimeter),
                                      landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    printer.setDocName(document.reportTemplate().name);
    // The range is set only once the page count is final.
    if (document.complete()) printer.setFromTo(1, document.pageCount());
}

bool print(PreparedDocument& document, QPrinter& printer, const std::function<bool(int, int)>& keepGoing) {
    const int last = document.preparedCount();
    int from = printer.fromPage(), to = printer.toPage();
    // With 10 pages prepared, no chosen range prints 1 to 10. A range of 3 to 15, or 3 to 0,
    // prints 3 to 10.
    if (printer.printRange() != QPrinter::PageRange || from < 1) from = 1, to = last;
    to = std::min(to < 1 ? last : to, last);
    // Printing to a file chosen in the print dialog: the file is the document.
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        // For a PDF file the copies are painted into the file itself, at least one.
        const int copies = std::max(1, printer.copyCount());
        PdfTextRecord text;
        if (!paintInto(document, printer, from, to, copies, keepGoing, &text)) return false;
        // The written file is then reworked by PdfText::fix with the text recorded while painting.
        PdfText::fix(printer.outputFileName(), text);
        return true;
    }
    // To a queue: the pages go to the print service as a PDF of their own, so that a queue
    // that refuses them says so (and why) instead of the job being lost or sent elsewhere.
    const QString queue = printer.printerName();
    // The queue is checked before anything is painted, so a refusal costs no rendering.
    if (const QString why = PrintQueue::refusal(queue); !why.isEmpty()) throw AppError(why);
    QTemporaryFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("tolve-impression-XXXXXX.pdf")));
    if (!file.open()) throw AppError(QStringLiteral("Impossible de préparer l'impression dans « %1 » : %2").arg(file.fileName(), file.errorString()));
    // Closed but kept, so the PDF printer can write to it by name. The file is removed when `file`
    // goes out of scope as print returns.
    file.close();
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(file.fileName());
    // The PDF takes its paper, margins and name from the printer the user set up.
    pdf.setFullPage(printer.fullPage());
    pdf.setPageLayout(printer.pageLayout());
    pdf.setDocName(printer.docName());
    pdf.setCreator(QStringLiteral("TOLVE"));
    // The print service makes the copies.
    if (!paintInto(document, pdf, from, to, 1, keepGoing)) return false;
    // Copies, collation and duplex go to the print service with the job.
    PrintQueue::submit({queue, file.fileName(), printer.docName(), std::max(1, printer.copyCount()), printer.collateCopies(),
                        sidesOf(printer.duplex())});
    return true;
}

// With A4 paper and 10 mm margins the room is 190 × 277 mm. A 210 × 297 page is scaled by min(1,
// 0.905, 0.933) = 0.905 to about 190 × 268.7 mm, placed at (10, 10).
QRectF placement(const QSizeF& pageMm, const QPageLayout& paper) {
    const QRectF full = paper.fullRect(QPageLayout::Millimeter);
    const QMarginsF margins = paper.margins(QPageLayout::Millimeter);
    const QRectF room = full.marginsRemoved(margins);
    // An empty page or no room places the page unscaled at the room's corner, avoiding a division
    // by zero.
    if (pageMm.isEmpty() || room.isEmpty()) return QRectF(room.topLeft(), pageMm);
    const double scale = std::min({1.0, room.width() / pageMm.width(), room.height() / pageMm.height()});
    return QRectF(room.topLeft(), pageMm * scale);
}

} // namespace ReportPrinter
