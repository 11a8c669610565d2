#include "report/ui/ReportPreview.h"
#include "data/AppError.h"
#include "report/ReportPdf.h"
#include "report/ui/ReportPageView.h"
#include "report/ui/ReportPrinter.h"
#include "services/MessageService.h"
#include <QComboBox>
#include <QEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr double kScreenDpmm = 96.0 / 25.4;
const int kPercents[] = {50, 75, 100, 125, 150, 200};

QPushButton* button(const QString& text, const QString& name, const QString& accessible, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setToolTip(accessible);
    b->setAccessibleName(accessible);
    b->setAutoDefault(false);
    return b;
}

} // namespace

ReportPreview::ReportPreview(PreparedReport report, QWidget* parent) : QDialog(parent), m_report(std::move(report)) {
    setObjectName(QStringLiteral("ReportPreview"));
    setModal(true);
    const QString name = m_report.reportTemplate.name;
    setWindowTitle(name.isEmpty() ? QStringLiteral("Aperçu avant impression") : QStringLiteral("Aperçu avant impression - ") + name);

    btnPrint = button(QStringLiteral("&Imprimer…"), QStringLiteral("btnPrint"), QStringLiteral("Imprimer le document"), this);
    btnExportPdf = button(QStringLiteral("Exporter en P&DF…"), QStringLiteral("btnExportPdf"), QStringLiteral("Exporter le document en PDF"), this);
    btnFirst = button(QStringLiteral("« Pre&mière"), QStringLiteral("btnFirst"), QStringLiteral("Première page"), this);
    btnPrevious = button(QStringLiteral("‹ P&récédente"), QStringLiteral("btnPrevious"), QStringLiteral("Page précédente"), this);
    auto* lblPage = new QLabel(QStringLiteral("Pa&ge :"), this);
    spnPage = new QSpinBox(this);
    spnPage->setObjectName(QStringLiteral("spnPage"));
    spnPage->setAccessibleName(QStringLiteral("Numéro de page"));
    spnPage->setKeyboardTracking(false);
    lblPage->setBuddy(spnPage);
    lblPageCount = new QLabel(this);
    lblPageCount->setObjectName(QStringLiteral("lblPageCount"));
    btnNext = button(QStringLiteral("S&uivante ›"), QStringLiteral("btnNext"), QStringLiteral("Page suivante"), this);
    btnLast = button(QStringLiteral("Derni&ère »"), QStringLiteral("btnLast"), QStringLiteral("Dernière page"), this);
    auto* lblZoom = new QLabel(QStringLiteral("&Zoom :"), this);
    cbZoom = new QComboBox(this);
    cbZoom->setObjectName(QStringLiteral("cbZoom"));
    cbZoom->setAccessibleName(QStringLiteral("Zoom"));
    cbZoom->addItem(QStringLiteral("Largeur de page"));
    cbZoom->addItem(QStringLiteral("Page entière"));
    for (int p : kPercents) cbZoom->addItem(QStringLiteral("%1 %").arg(p));
    lblZoom->setBuddy(cbZoom);
    btnClose = button(QStringLiteral("&Fermer"), QStringLiteral("btnClose"), QStringLiteral("Fermer l'aperçu"), this);

    pageView = new ReportPageView(this);
    scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setAccessibleName(QStringLiteral("Page"));
    scrollArea->setWidget(pageView);
    scrollArea->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scrollArea->setBackgroundRole(QPalette::Mid);

    auto* bar = new QHBoxLayout;
    bar->addWidget(btnPrint);
    bar->addWidget(btnExportPdf);
    bar->addSpacing(16);
    bar->addWidget(btnFirst);
    bar->addWidget(btnPrevious);
    bar->addWidget(lblPage);
    bar->addWidget(spnPage);
    bar->addWidget(lblPageCount);
    bar->addWidget(btnNext);
    bar->addWidget(btnLast);
    bar->addSpacing(16);
    bar->addWidget(lblZoom);
    bar->addWidget(cbZoom);
    bar->addStretch(1);
    bar->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scrollArea, 1);

    // Focus follows the bar from left to right, then the page, then back to Imprimer.
    setTabOrder(btnPrint, btnExportPdf);
    setTabOrder(btnExportPdf, btnFirst);
    setTabOrder(btnFirst, btnPrevious);
    setTabOrder(btnPrevious, spnPage);
    setTabOrder(spnPage, btnNext);
    setTabOrder(btnNext, btnLast);
    setTabOrder(btnLast, cbZoom);
    setTabOrder(cbZoom, btnClose);
    setTabOrder(btnClose, scrollArea);

    connect(btnPrint, &QPushButton::clicked, this, &ReportPreview::printReport);
    connect(btnExportPdf, &QPushButton::clicked, this, &ReportPreview::exportPdf);
    connect(btnFirst, &QPushButton::clicked, this, &ReportPreview::firstPage);
    connect(btnPrevious, &QPushButton::clicked, this, &ReportPreview::previousPage);
    connect(btnNext, &QPushButton::clicked, this, &ReportPreview::nextPage);
    connect(btnLast, &QPushButton::clicked, this, &ReportPreview::lastPage);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(spnPage, &QSpinBox::valueChanged, this, [this](int page) { showPage(page); });
    connect(cbZoom, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index == 0) setZoom(Zoom::PageWidth);
        else if (index == 1) setZoom(Zoom::WholePage);
        else setZoom(Zoom::Percent, kPercents[index - 2]);
    });

    auto shortcut = [this](QKeySequence keys, void (ReportPreview::*slot)()) {
        auto* s = new QShortcut(keys, this);
        connect(s, &QShortcut::activated, this, slot);
    };
    // Inside the page box Home and End move the cursor: the box claims them first.
    shortcut(QKeySequence(Qt::Key_PageDown), &ReportPreview::nextPage);
    shortcut(QKeySequence(Qt::Key_PageUp), &ReportPreview::previousPage);
    shortcut(QKeySequence(Qt::Key_Home), &ReportPreview::firstPage);
    shortcut(QKeySequence(Qt::Key_End), &ReportPreview::lastPage);
    scrollArea->viewport()->installEventFilter(this);

    spnPage->setRange(m_report.pages.empty() ? 0 : 1, int(m_report.pages.size()));
    lblPageCount->setText(QStringLiteral("sur %1").arg(m_report.pages.size()));
    resize(1100, 760);
    showPage(1);
    applyZoom();
    btnClose->setFocus();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::showPage(int page) {
    const int count = int(m_report.pages.size());
    if (count == 0) {
        pageView->setPage(nullptr);
        updateControls();
        return;
    }
    page = std::clamp(page, 1, count);
    const bool changed = page != m_page || !m_pageShown;
    m_page = page;
    m_pageShown = true;
    if (changed) {
        pageView->setPage(&m_report.pages[size_t(page - 1)]);
        scrollArea->verticalScrollBar()->setValue(0);
    }
    updateControls();
}

void ReportPreview::updateControls() {
    const int count = int(m_report.pages.size());
    const QSignalBlocker block(spnPage);
    spnPage->setValue(m_page);
    btnFirst->setEnabled(m_page > 1);
    btnPrevious->setEnabled(m_page > 1);
    btnNext->setEnabled(m_page < count);
    btnLast->setEnabled(m_page < count);
    btnPrint->setEnabled(count > 0);
    btnExportPdf->setEnabled(count > 0);
}

void ReportPreview::setZoom(Zoom mode, int percent) {
    m_zoomMode = mode;
    m_zoomPercent = percent;
    const QSignalBlocker block(cbZoom);
    if (mode == Zoom::PageWidth) cbZoom->setCurrentIndex(0);
    else if (mode == Zoom::WholePage) cbZoom->setCurrentIndex(1);
    else
        for (size_t i = 0; i < std::size(kPercents); ++i)
            if (kPercents[i] == percent) cbZoom->setCurrentIndex(int(i) + 2);
    applyZoom();
}

double ReportPreview::zoomFactor() const { return pageView->zoom(); }

void ReportPreview::applyZoom() {
    if (m_report.pages.empty()) return;
    const QSizeF page = m_report.pages[size_t(m_page - 1)].size * kScreenDpmm;
    const QSize room = scrollArea->viewport()->size() - QSize(24 + scrollArea->verticalScrollBar()->sizeHint().width(), 24);
    double zoom = m_zoomPercent / 100.0;
    if (m_zoomMode == Zoom::PageWidth) zoom = room.width() / page.width();
    else if (m_zoomMode == Zoom::WholePage) zoom = std::min(room.width() / page.width(), room.height() / page.height());
    pageView->setZoom(zoom);
}

bool ReportPreview::eventFilter(QObject* watched, QEvent* event) {
    // The fitting zooms follow the room the page has, known once the layout has placed the view.
    if (watched == scrollArea->viewport() && event->type() == QEvent::Resize && m_zoomMode != Zoom::Percent) applyZoom();
    return QDialog::eventFilter(watched, event);
}

bool ReportPreview::choosePrinter(QPrinter& printer) {
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Imprimer"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, int(m_report.pages.size()));
    return dialog.exec() == QDialog::Accepted;
}

void ReportPreview::printReport() {
    QPrinter printer(QPrinter::HighResolution);   // the system's default printer
    ReportPrinter::setUp(printer, m_report);
    if (!choosePrinter(printer)) return;
    try {
        ReportPrinter::print(m_report, printer);
    } catch (const AppError& e) {
        Msg::show(QStringLiteral("Erreur lors de l'impression : ") + e.text());
    }
}

void ReportPreview::exportPdf() {
    QString base = m_report.reportTemplate.name.isEmpty() ? QStringLiteral("rapport") : m_report.reportTemplate.name;
    const QString suggested = QDir::home().filePath(base + QStringLiteral(".pdf"));
    QString path = MessageService::instance().getSaveFileName(QStringLiteral("Exporter en PDF"), suggested,
                                                              QStringLiteral("Documents PDF (*.pdf)"));
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
    try {
        ReportPdf::write(path, m_report);
    } catch (const AppError& e) {
        Msg::show(QStringLiteral("Erreur lors de l'export PDF : ") + e.text());
    }
}
