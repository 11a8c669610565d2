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
            ReportPainter::paintPage(report.pages[size_t(n - 1)], painter);
        }
    painter.end();
}

} // namespace ReportPrinter
