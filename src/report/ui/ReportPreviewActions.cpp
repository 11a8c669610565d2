// What the preview does with its document: print, page setup, export, save and open,
// copy, search, design. The window itself is built in ReportPreview.cpp.
#include "data/AppError.h"
#include "report/PreparedReportFile.h"
#include "report/ReportPainter.h"
#include "report/ReportPdf.h"
#include "report/ui/ReportDesigner.h"
#include "report/ui/ReportPageView.h"
#include "report/ui/ReportPreview.h"
#include "report/ui/PrinterMemory.h"
#include "report/ui/ReportPrinter.h"
#include "report/ui/WorkProgress.h"
#include "services/MessageService.h"
#include "services/ui/WindowService.h"
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <cmath>

namespace {

// The name offered by the save dialogs is the template's name, or "rapport" when the template has
// none.
QString baseName(const PreparedDocument& document) {
    const QString& name = document.reportTemplate().name;
    return name.isEmpty() ? QStringLiteral("rapport") : name;
}

// The path chosen in a save dialog, with the extension added when the user typed none.
QString withSuffix(QString path, const QString& suffix) {
    // Only a path with no suffix gets one: "facture" becomes "facture.pdf", while "facture.txt" is
    // kept as typed. An empty path from a cancelled dialog stays empty, so callers can still test
    // for it.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + suffix;
    return path;
}

} // namespace

// Keeps what designTemplate needs to rebuild the document later. The guard is moved in, then
// updateControls refreshes the controls for the new source.
void ReportPreview::setTemplateSource(ReportTemplate* reportTemplate, const ReportSources& sources, TemplateGuard guard) {
    m_template = reportTemplate;
    m_sources = sources;
    m_guard = std::move(guard);
    updateControls();
}

QPrinter& ReportPreview::printer() {
    // Made once, so the page setup chosen holds for every print from this preview.
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);   // the system's default printer
        // Unless the last print went to another that is still there.
        const QString last = PrinterMemory::last();
        if (!last.isEmpty() && QPrinterInfo::availablePrinterNames().contains(last)) m_printer->setPrinterName(last);
        try {
            // The page size and orientation come from the document's first page. A failure is
            // reported through preparationFailed, but the printer is still kept and returned, so
            // later calls do not set it up again.
            ReportPrinter::setUp(*m_printer, *m_document);
        } catch (const AppError& e) {
            preparationFailed(e.text());
        }
    }
    return *m_printer;
}

bool ReportPreview::choosePrinter(QPrinter& printer) {
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Imprimer"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    // The upper bound is the number of pages known so far, and at least 1 so the range stays
    // valid.
    dialog.setMinMax(1, std::max(1, knownPages()));
    // Shown through WindowService so tests can answer the dialog; true only when the user accepts
    // it.
    return WindowService::instance().showModal(dialog) == QDialog::Accepted;
}

bool ReportPreview::choosePageSetup(QPrinter& printer) {
    QPageSetupDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Mise en page"));
    return dialog.exec() == QDialog::Accepted;
}

void ReportPreview::printReport() {
    // The dialog offers the range of pages: the whole document is laid out first.
    if (knownPages() == 0 || !prepareAll()) return;
    QPrinter& p = printer();
    // The dialog opens with every page selected.
    p.setFromTo(1, knownPages());
    if (!choosePrinter(p)) return;
    bool printed = false;
    try {
        WorkProgress progress(this, QStringLiteral("Impression"));
        // Sheet 1 of 4 reports a share of 0 and sheet 4 reports 0.75. A false answer from
        // "Annuler" makes print abandon the job.
        printed = ReportPrinter::print(*m_document, p, [&](int sheet, int sheets) {
            return progress.step(QStringLiteral("Impression de la page %1 sur %2").arg(sheet).arg(sheets), double(sheet - 1) / sheets);
        });
    } catch (const AppError& e) {
        Msg::show(QStringLiteral("Erreur lors de l'impression : ") + e.text());
        return;
    }
    // The printer is remembered only after a completed print to a queue. A cancelled job or a
    // print to a PDF file leaves the remembered printer as it was.
    if (!printed || p.outputFormat() != QPrinter::NativeFormat) return;
    try {
        // A failure here is only a notice, since the pages have already gone out.
        PrinterMemory::remember(p.printerName());
    } catch (const AppError& e) {
        Msg::show(QStringLiteral("L'imprimante choisie ne sera pas proposée la prochaine fois : ") + e.text());
    }
}

void ReportPreview::pageSetup() {
    // The flag is set only when the dialog is accepted.
    if (choosePageSetup(printer())) m_pageSetupChosen = true;
}

void ReportPreview::exportPdf() {
    if (knownPages() == 0) return;
    const QString suggested = QDir::home().filePath(baseName(*m_document) + QStringLiteral(".pdf"));
    const QString path = withSuffix(MessageService::instance().getSaveFileName(QStringLiteral("Exporter en PDF"), suggested,
                                                                               QStringLiteral("Documents PDF (*.pdf)")),
                                    QStringLiteral("pdf"));
    if (path.isEmpty()) return;
    // Background layout is stopped while the export runs. The export may lay out further pages, so
    // the page count and controls are refreshed afterwards whether or not it succeeded.
    m_background->stop();
    try {
        WorkProgress progress(this, QStringLiteral("Exporter en PDF"));
        ReportPdf::write(path, *m_document, [&](int page) {
            // Once the document is complete the share is page over known pages (page 3 of 12 gives
            // 0.25); otherwise it is the document's own progress.
            return progress.step(QStringLiteral("Export PDF : page %1").arg(page), m_document->complete() ? double(page) / knownPages() : m_document->progress());
        });
    } catch (const AppError& e) {
        Msg::show(QStringLiteral("Erreur lors de l'export PDF : ") + e.text());
    }
    updatePageCount();
    updateControls();
}

void ReportPreview::savePrepared() {
    if (knownPages() == 0) return;
    const QString suggested = QDir::home().filePath(baseName(*m_document) + QStringLiteral(".fp3"));
    const QString path = withSuffix(MessageService::instance().getSaveFileName(QStringLiteral("Enregistrer le document"), suggested,
                                                                               QStringLiteral("Documents préparés (*.fp3)")),
                                    QStringLiteral("fp3"));
    // The whole document is laid out only after a path was chosen, so cancelling the dialog costs
    // no layout.
    if (path.isEmpty() || !prepareAll()) return;
    try {
        PreparedReportFile::save(path, *m_document);
    } catch (const AppError& e) {
        Msg::show(QStringLiteral("Erreur lors de l'enregistrement : ") + e.text());
    }
}

void ReportPreview::openPrepared() {
    const QString path = MessageService::instance().getOpenFileName(QStringLiteral("Ouvrir un document"), QDir::homePath(),
                                                                    QStringLiteral("Documents préparés (*.fp3)"));
    if (path.isEmpty()) return;
    PreparedReport opened;
    try {
        // The file is loaded into a local first, so a failed load leaves the current document,
        // template and page untouched.
        opened = PreparedReportFile::load(path);
    } catch (const AppError& e) {
        Msg::show(QStringLiteral("Impossible de charger: ") + e.text());
        return;
    }
    // Pages from a file no longer come from the template in memory: nothing to design.
    m_template = nullptr;
    m_sources = ReportSources();
    m_guard = TemplateGuard();
    // The new document is shown from its first page.
    m_page = 1;
    setDocument(std::make_unique<PreparedDocument>(std::move(opened)));
}

void ReportPreview::copyPage() {
    // Nothing is copied until a page is displayed; what is copied is m_shown, the page as
    // displayed.
    if (!m_pageShown) return;
    const PreparedPage& page = m_shown;
    // With kCopyDpi at 300 this gives about 11.81 pixels per millimetre, so a 210 × 297 mm page
    // becomes a 2480 × 3508 image whose resolution is stored as 11811 dots per metre.
    const double dpmm = kCopyDpi / 25.4;
    QImage image(int(std::lround(page.size.width() * dpmm)), int(std::lround(page.size.height() * dpmm)), QImage::Format_RGB32);
    // The stored resolution lets a program that pastes the image give it its real size.
    image.setDotsPerMeterX(int(std::lround(dpmm * 1000)));
    image.setDotsPerMeterY(int(std::lround(dpmm * 1000)));
    // A Format_RGB32 image starts with undefined pixels; the white fill gives the page its paper.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    ReportPainter::paintPage(page, painter);
    painter.end();
    QGuiApplication::clipboard()->setImage(image);
}

void ReportPreview::findNext() {
    const QString needle = edtFind->text().trimmed();
    // An empty or blank needle only puts the cursor in the search field.
    if (needle.isEmpty()) {
        edtFind->setFocus();
        return;
    }
    // A search continues after the last hit. With no hit yet it starts on the current page before
    // its first text: on page 3 it starts from {2, -1}, since hit pages count from 0.
    const PreparedSearch::Hit from = m_found ? *m_found : PreparedSearch::Hit{m_page - 1, -1};
    // Pages not laid out yet are laid out as the search reaches them.
    m_background->stop();
    std::optional<PreparedSearch::Hit> hit;
    bool cancelled = false;
    try {
        WorkProgress progress(this, QStringLiteral("Rechercher"));
        hit = PreparedSearch::next(*m_document, needle, from, [&] {
            return progress.step(QStringLiteral("Recherche de « %1 » : %2 pages lues").arg(needle).arg(knownPages()), m_document->progress());
        }, &cancelled);
    } catch (const AppError& e) {
        // A layout error is reported through preparationFailed and leaves hit empty.
        preparationFailed(e.text());
    }
    updatePageCount();
    updateControls();
    if (!m_document->complete()) m_background->start();
    // A cancelled search shows nothing and moves nowhere.
    if (cancelled) return;
    if (!hit) {
        Msg::show(QStringLiteral("Texte introuvable : « %1 »").arg(needle));
        return;
    }
    showFound(*hit);
}

void ReportPreview::showFound(const PreparedSearch::Hit& hit) {
    // Hit pages count from 0 and showPage counts from 1.
    showPage(hit.page + 1);
    m_found = hit;
    // The hit's text index picks a text on the page just shown, and that text's rectangle is
    // highlighted.
    pageView->setHighlight(m_shown.texts[size_t(hit.text)].rect);
    const QRect box = pageView->highlightPixels();
    // Scrolls to the highlight's centre, keeping 40 pixels of room beyond half the box on each
    // side.
    scrollArea->ensureVisible(box.center().x(), box.center().y(), box.width() / 2 + 40, box.height() / 2 + 40);
}

void ReportPreview::designTemplate() {
    // Documents opened from a file have no template, so there is nothing to design.
    if (!m_template) return;
    ReportDesigner designer(*m_template, m_sources, this);
    designer.setGuard(m_guard);
    WindowService::instance().showModal(designer);
    // The designer's changes stay with the template for the rest of the run.
    if (designer.reportTemplate() == *m_template) return;
    *m_template = designer.reportTemplate();
    // A template that cannot be bound to its sources leaves the pages shown as they are.
    std::unique_ptr<PreparedDocument> prepared;
    try {
        // By this point the template already holds the designer's changes, even when building the
        // document fails below.
        prepared = std::make_unique<PreparedDocument>(*m_template, m_sources);
    } catch (const AppError& e) {
        Msg::show(QStringLiteral("Erreur: ") + e.text());
        return;
    }
    // Only a document built without error replaces the one shown.
    setDocument(std::move(prepared));
}
