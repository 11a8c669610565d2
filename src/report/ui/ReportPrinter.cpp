#include "report/ui/ReportPrinter.h"
#include "data/AppError.h"
#include "report/ReportPainter.h"
#include <QPainter>
#include <QPrinter>

namespace ReportPrinter {

void setUp(QPrinter& printer, const PreparedReport& report) {
    if (report.pages.empty()) return;
    QSizeF size = report.pages.front().size;
    const bool landscape = size.width() > size.height();
    if (landscape) size.transpose();
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(size, QPageSize::Millimeter),
                                      landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    printer.setDocName(report.reportTemplate.name);
    printer.setFromTo(1, int(report.pages.size()));
}

void print(const PreparedReport& report, QPrinter& printer) {
    const int last = int(report.pages.size());
    int from = printer.fromPage(), to = printer.toPage();
    if (printer.printRange() != QPrinter::PageRange || from < 1) from = 1, to = last;
    to = std::min(to < 1 ? last : to, last);
    QPainter painter;
    if (!painter.begin(&printer))
        throw AppError(QStringLiteral("Impossible de démarrer l'impression sur « %1 »").arg(printer.printerName()));
    bool firstSheet = true;
    // The printer collates copies itself when it can; otherwise they are sent here.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    for (int copy = 0; copy < copies; ++copy)
        for (int n = from; n <= to; ++n) {
            if (!firstSheet) printer.newPage();
            firstSheet = false;
            const PreparedPage& page = report.pages[size_t(n - 1)];
            // The page setup may have chosen another paper than the report's.
            const QRectF place = placement(page.size, printer.pageLayout());
            const double dpmm = printer.logicalDpiX() / 25.4;
            painter.save();
            painter.translate(place.topLeft() * dpmm);
            painter.scale(place.width() / page.size.width(), place.height() / page.size.height());
            ReportPainter::paintPage(page, painter);
            painter.restore();
        }
    painter.end();
}

QRectF placement(const QSizeF& pageMm, const QPageLayout& paper) {
    const QRectF full = paper.fullRect(QPageLayout::Millimeter);
    const QMarginsF margins = paper.margins(QPageLayout::Millimeter);
    const QRectF room = full.marginsRemoved(margins);
    if (pageMm.isEmpty() || room.isEmpty()) return QRectF(room.topLeft(), pageMm);
    const double scale = std::min({1.0, room.width() / pageMm.width(), room.height() / pageMm.height()});
    return QRectF(room.topLeft(), pageMm * scale);
}

} // namespace ReportPrinter
