/*
 * Builds the modal preview and shows, page by page, a PreparedDocument that may still be laying
 * its pages out. A zero-interval single-shot timer runs prepareInBackground, which lays out for
 * kBackgroundSliceMs at a time and rearms itself until the document is complete; when a page
 * beyond those known is asked for, prepareUpTo stops the timer and lays pages out one by one under
 * a progress window. showPage copies the chosen page into m_shown and hands it to the
 * ReportPageView, while updateControls and updatePageCount keep the buttons, spin box and bar in
 * step. applyZoom turns the zoom mode into a factor from the shown page and the viewport's room.
 */
#include "report/ui/ReportPreview.h"
#include "data/AppError.h"
#include "report/ui/ReportToolButton.h"
#include "report/ui/ReportPageView.h"
#include "report/ui/ReportPrinter.h"
#include "report/ui/WorkProgress.h"
#include "services/MessageService.h"
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr double kScreenDpmm = 96.0 / 25.4;
// The percentages follow the two fitting zooms in the zoom combo, so combo row i holds kPercents[i
// - 2].
const int kPercents[] = {50, 75, 100, 125, 150, 200};

} // namespace

ReportPreview::ReportPreview(PreparedReport report, QWidget* parent)
    : ReportPreview(std::make_unique<PreparedDocument>(std::move(report)), parent) {}

ReportPreview::ReportPreview(std::unique_ptr<PreparedDocument> document, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ReportPreview"));
    setModal(true);
    buildLayout();
    resize(1100, 760);
    // The first page now, so a template that cannot be laid out fails before the window shows.
    document->prepare(1);
    setDocument(std::move(document));
    applyZoom();
    btnClose->setFocus();
}

void ReportPreview::buildLayout() {
    btnPrint = reportToolButton(QStringLiteral("&Imprimer…"), QStringLiteral("btnPrint"), QStringLiteral("Imprimer le document"), this);
    btnPageSetup = reportToolButton(QStringLiteral("Mi&se en page…"), QStringLiteral("btnPageSetup"), QStringLiteral("Papier, orientation et marges de l'impression"), this);
    btnExportPdf = reportToolButton(QStringLiteral("Exporter en P&DF…"), QStringLiteral("btnExportPdf"), QStringLiteral("Exporter le document en PDF"), this);
    btnSavePrepared = reportToolButton(QStringLiteral("E&nregistrer…"), QStringLiteral("btnSavePrepared"), QStringLiteral("Enregistrer les pages préparées (.fp3)"), this);
    btnOpenPrepared = reportToolButton(QStringLiteral("&Ouvrir…"), QStringLiteral("btnOpenPrepared"), QStringLiteral("Ouvrir des pages préparées (.fp3)"), this);
    btnCopyPage = reportToolButton(QStringLiteral("&Copier la page"), QStringLiteral("btnCopyPage"), QStringLiteral("Copier la page en image dans le presse-papiers"), this);
    btnDesign = reportToolButton(QStringLiteral("Modifier &le modèle…"), QStringLiteral("btnDesign"), QStringLiteral("Ouvrir le modèle dans le concepteur"), this);
    btnClose = reportToolButton(QStringLiteral("&Fermer"), QStringLiteral("btnClose"), QStringLiteral("Fermer l'aperçu"), this);
    btnFirst = reportToolButton(QStringLiteral("« Pre&mière"), QStringLiteral("btnFirst"), QStringLiteral("Première page"), this);
    btnPrevious = reportToolButton(QStringLiteral("‹ P&récédente"), QStringLiteral("btnPrevious"), QStringLiteral("Page précédente"), this);
    auto* lblPage = new QLabel(QStringLiteral("Pa&ge :"), this);
    spnPage = new QSpinBox(this);
    spnPage->setObjectName(QStringLiteral("spnPage"));
    spnPage->setAccessibleName(QStringLiteral("Numéro de page"));
    // With keyboard tracking off the page is asked for only when typing ends, so typing 120 does
    // not first lay out up to page 12.
    spnPage->setKeyboardTracking(false);
    lblPage->setBuddy(spnPage);
    lblPageCount = new QLabel(this);
    lblPageCount->setObjectName(QStringLiteral("lblPageCount"));
    prgPreparation = new QProgressBar(this);
    prgPreparation->setObjectName(QStringLiteral("prgPreparation"));
    prgPreparation->setAccessibleName(QStringLiteral("Préparation des pages"));
    prgPreparation->setToolTip(QStringLiteral("Préparation des pages suivantes"));
    prgPreparation->setMaximumWidth(120);
    prgPreparation->setRange(0, 100);
    prgPreparation->setTextVisible(false);
    prgPreparation->hide();
    // A single-shot, zero-interval timer fires once the event loop is idle, so user events are
    // handled between two slices of layout.
    m_background = new QTimer(this);
    m_background->setSingleShot(true);
    m_background->setInterval(0);
    connect(m_background, &QTimer::timeout, this, &ReportPreview::prepareInBackground);
    btnNext = reportToolButton(QStringLiteral("S&uivante ›"), QStringLiteral("btnNext"), QStringLiteral("Page suivante"), this);
    btnLast = reportToolButton(QStringLiteral("Derni&ère »"), QStringLiteral("btnLast"), QStringLiteral("Dernière page"), this);
    auto* lblZoom = new QLabel(QStringLiteral("&Zoom :"), this);
    cbZoom = new QComboBox(this);
    cbZoom->setObjectName(QStringLiteral("cbZoom"));
    cbZoom->setAccessibleName(QStringLiteral("Zoom"));
    cbZoom->addItem(QStringLiteral("Largeur de page"));
    cbZoom->addItem(QStringLiteral("Page entière"));
    for (int p : kPercents) cbZoom->addItem(QStringLiteral("%1 %").arg(p));
    lblZoom->setBuddy(cbZoom);
    auto* lblFind = new QLabel(QStringLiteral("Rec&hercher :"), this);
    edtFind = new QLineEdit(this);
    edtFind->setObjectName(QStringLiteral("edtFind"));
    edtFind->setAccessibleName(QStringLiteral("Texte à rechercher"));
    edtFind->setClearButtonEnabled(true);
    edtFind->setMinimumWidth(160);
    lblFind->setBuddy(edtFind);
    btnFindNext = reportToolButton(QStringLiteral("Occurrence sui&vante"), QStringLiteral("btnFindNext"), QStringLiteral("Aller au texte suivant (F3)"), this);

    pageView = new ReportPageView(this);
    scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setAccessibleName(QStringLiteral("Page"));
    scrollArea->setWidget(pageView);
    scrollArea->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scrollArea->setBackgroundRole(QPalette::Mid);

    auto* documentBar = new QHBoxLayout;
    for (QWidget* w : {btnPrint, btnPageSetup, btnExportPdf, btnSavePrepared, btnOpenPrepared, btnCopyPage, btnDesign})
        documentBar->addWidget(w);
    documentBar->addStretch(1);
    documentBar->addWidget(btnClose);
    auto* pageBar = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{btnFirst, btnPrevious, lblPage, spnPage, lblPageCount, prgPreparation, btnNext, btnLast})
        pageBar->addWidget(w);
    pageBar->addSpacing(16);
    pageBar->addWidget(lblZoom);
    pageBar->addWidget(cbZoom);
    pageBar->addSpacing(16);
    pageBar->addWidget(lblFind);
    pageBar->addWidget(edtFind);
    pageBar->addWidget(btnFindNext);
    pageBar->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(documentBar);
    layout->addLayout(pageBar);
    layout->addWidget(scrollArea, 1);

    // Focus follows the two bars from left to right, then the page, then back to Imprimer.
    QWidget* const order[] = {btnPrint, btnPageSetup, btnExportPdf, btnSavePrepared, btnOpenPrepared, btnCopyPage, btnDesign,
                              btnClose, btnFirst, btnPrevious, spnPage, btnNext, btnLast, cbZoom, edtFind, btnFindNext, scrollArea};
    // Each widget is chained to the next, which gives the left-to-right order described above.
    for (size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

    connect(btnPrint, &QPushButton::clicked, this, &ReportPreview::printReport);
    connect(btnPageSetup, &QPushButton::clicked, this, &ReportPreview::pageSetup);
    connect(btnExportPdf, &QPushButton::clicked, this, &ReportPreview::exportPdf);
    connect(btnSavePrepared, &QPushButton::clicked, this, &ReportPreview::savePrepared);
    connect(btnOpenPrepared, &QPushButton::clicked, this, &ReportPreview::openPrepared);
    connect(btnCopyPage, &QPushButton::clicked, this, &ReportPreview::copyPage);
    connect(btnDesign, &QPushButton::clicked, this, &ReportPreview::designTemplate);
    connect(btnFirst, &QPushButton::clicked, this, &ReportPreview::firstPage);
    connect(btnPrevious, &QPushButton::clicked, this, &ReportPreview::previousPage);
    connect(btnNext, &QPushButton::clicked, this, &ReportPreview::nextPage);
    connect(btnLast, &QPushButton::clicked, this, &ReportPreview::lastPage);
    connect(btnFindNext, &QPushButton::clicked, this, &ReportPreview::findNext);
    connect(edtFind, &QLineEdit::returnPressed, this, &ReportPreview::findNext);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // Every change of the spin box, typed or stepped, goes through showPage, which clamps it and
    // lays pages out as needed.
    connect(spnPage, &QSpinBox::valueChanged, this, [this](int page) { showPage(page); });
    // Rows 0 and 1 are the fitting zooms; row 4, for instance, is kPercents[2], 100 %.
    connect(cbZoom, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index == 0) setZoom(Zoom::PageWidth);
        else if (index == 1) setZoom(Zoom::WholePage);
        else setZoom(Zoom::Percent, kPercents[index - 2]);
    });

    auto shortcut = [this](const QKeySequence& keys, auto slot) {
        auto* s = new QShortcut(keys, this);
        connect(s, &QShortcut::activated, this, slot);
    };
    // Inside the page box Home and End move the cursor: the box claims them first.
    shortcut(QKeySequence(Qt::Key_PageDown), &ReportPreview::nextPage);
    shortcut(QKeySequence(Qt::Key_PageUp), &ReportPreview::previousPage);
    shortcut(QKeySequence(Qt::Key_Home), &ReportPreview::firstPage);
    shortcut(QKeySequence(Qt::Key_End), &ReportPreview::lastPage);
    shortcut(QKeySequence(Qt::Key_F3), &ReportPreview::findNext);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_P), &ReportPreview::printReport);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), &ReportPreview::savePrepared);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_O), &ReportPreview::openPrepared);
    // A text box with a selection copies its text instead: it claims Ctrl+C first.
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_C), &ReportPreview::copyPage);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_F), [this] {
        edtFind->setFocus(Qt::ShortcutFocusReason);
        edtFind->selectAll();
    });
    // A new text is looked for from the page shown.
    connect(edtFind, &QLineEdit::textEdited, this, [this] { m_found.reset(); });
    // Resizes of the viewport reach eventFilter, which refits the page-width and whole-page zooms.
    scrollArea->viewport()->installEventFilter(this);
}

// Shows another document (the one opened, or the template prepared again), on the
// same page when it still has it.
void ReportPreview::setDocument(std::unique_ptr<PreparedDocument> document) {
    // The old document's slices stop here; the timer is started again at the end only if the new
    // document is not complete.
    m_background->stop();
    m_document = std::move(document);
    m_found.reset();
    // Forces showPage to load the page from the new document even when the page number has not
    // changed.
    m_pageShown = false;
    const QString name = m_document->reportTemplate().name;
    setWindowTitle(name.isEmpty() ? QStringLiteral("Aperçu avant impression") : QStringLiteral("Aperçu avant impression - ") + name);
    try {
        // The printer is set up from the new document only once it exists and while the user has
        // not chosen a page setup; a failure is reported and the preview goes on.
        if (m_printer && !m_pageSetupChosen) ReportPrinter::setUp(*m_printer, *m_document);
    } catch (const AppError& e) {
        preparationFailed(e.text());
    }
    updatePageCount();
    showPage(m_page);
    applyZoom();
    if (!m_document->complete()) m_background->start();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::preparationFailed(const QString& reason) {
    Msg::show(QStringLiteral("Erreur lors de la préparation du document : ") + reason);
}

void ReportPreview::prepareInBackground() {
    // A shot arriving after the document was replaced or completed does nothing.
    if (!m_document || m_document->complete()) return;
    try {
        m_document->prepareFor(kBackgroundSliceMs);
    } catch (const AppError& e) {
        preparationFailed(e.text());
    }
    updatePageCount();
    updateControls();
    if (!m_document->complete()) m_background->start();
}

bool ReportPreview::prepareUpTo(int page) {
    // True at once when enough pages are known or nothing remains to lay out; showPage clamps the
    // number afterwards.
    if (m_document->complete() || knownPages() >= page) return true;
    // Laid out here, under the progress window; the background resumes afterwards if need be.
    m_background->stop();
    bool finished = true;
    {
        // The progress window lives in this block only, so it is closed before the counts and
        // controls are refreshed.
        WorkProgress progress(this, QStringLiteral("Préparation du document"));
        try {
            while (!m_document->complete() && knownPages() < page) {
                const QString text = QStringLiteral("Préparation des pages : %1 pages prêtes").arg(knownPages());
                // step returns false once the user presses Annuler; the pages laid out so far are
                // kept.
                if (!progress.step(text, m_document->progress())) {
                    finished = false;
                    break;
                }
                // One page per step, so the progress text and bar move between pages.
                m_document->prepare(knownPages() + 1);
            }
        } catch (const AppError& e) {
            preparationFailed(e.text());
        }
    }
    updatePageCount();
    updateControls();
    // Whatever is still missing goes back to background layout.
    if (!m_document->complete()) m_background->start();
    return finished;
}

void ReportPreview::updatePageCount() {
    const bool complete = m_document->complete();
    const int pages = knownPages();
    // While pages are still being laid out, the count ends with an ellipsis.
    lblPageCount->setText(complete ? QStringLiteral("sur %1").arg(pages) : QStringLiteral("sur %1…").arg(pages));
    const QSignalBlocker block(spnPage);
    // While pages are still coming, the maximum is 99999 so a page past those known can be asked
    // for; with no pages at all the minimum is 0. The blocker keeps these writes from calling
    // showPage.
    spnPage->setRange(pages == 0 ? 0 : 1, complete ? pages : 99999);
    spnPage->setValue(m_page);
    prgPreparation->setVisible(!complete);
    const double share = m_document->progress();
    // A negative share means the progress is unknown; a 0..0 range makes the bar show activity
    // without a value.
    if (share < 0) prgPreparation->setRange(0, 0);
    else {
        prgPreparation->setRange(0, 100);
        prgPreparation->setValue(int(share * 100));
    }
}

void ReportPreview::showPage(int page) {
    // With 3 pages known and page 10 asked for, pages are laid out up to 10; if the user gives up,
    // the page shown stays.
    if (page > knownPages() && !m_document->complete() && !prepareUpTo(page)) page = m_page;   // given up: stay
    const int count = knownPages();
    // An empty document clears the view; m_page is kept for a later document.
    if (count == 0) {
        pageView->setPage(nullptr);
        updateControls();
        return;
    }
    // With 5 pages, 9 becomes 5 and 0 becomes 1.
    page = std::clamp(page, 1, count);
    // After setDocument m_pageShown is false, so the page is reloaded even under the same number.
    const bool changed = page != m_page || !m_pageShown;
    m_page = page;
    if (changed) {
        // A search hit belongs to the page it was found on.
        m_found.reset();
        try {
            m_shown = m_document->page(page);
        } catch (const AppError& e) {
            preparationFailed(e.text());
            // A page that cannot be laid out is shown as an empty PreparedPage.
            m_shown = PreparedPage();
        }
        m_pageShown = true;
        pageView->setPage(&m_shown);
        // A newly shown page starts at its top.
        scrollArea->verticalScrollBar()->setValue(0);
    }
    updateControls();
}

void ReportPreview::lastPage() {
    // The last page needs the whole document; if the user gives up, the current page stays.
    if (!prepareAll()) return;
    showPage(knownPages());
}

void ReportPreview::updateControls() {
    const int count = knownPages();
    const bool more = !m_document->complete();
    const QSignalBlocker block(spnPage);
    spnPage->setValue(m_page);
    btnFirst->setEnabled(m_page > 1);
    btnPrevious->setEnabled(m_page > 1);
    // While more pages may come, Next and Last stay enabled even on the last known page.
    btnNext->setEnabled(m_page < count || more);
    btnLast->setEnabled(m_page < count || more);
    for (QPushButton* b : {btnPrint, btnExportPdf, btnSavePrepared, btnCopyPage, btnFindNext}) b->setEnabled(count > 0);
    // The designer is offered only for a template given through setTemplateSource.
    btnDesign->setEnabled(m_template != nullptr);
}

void ReportPreview::setZoom(Zoom mode, int percent) {
    m_zoomMode = mode;
    m_zoomPercent = percent;
    const QSignalBlocker block(cbZoom);
    // The blocker keeps these index changes from calling setZoom again; a percent not in kPercents
    // leaves the combo on its previous row.
    if (mode == Zoom::PageWidth) cbZoom->setCurrentIndex(0);
    else if (mode == Zoom::WholePage) cbZoom->setCurrentIndex(1);
    else
        for (size_t i = 0; i < std::size(kPercents); ++i)
            if (kPercents[i] == percent) cbZoom->setCurrentIndex(int(i) + 2);
    applyZoom();
}

double ReportPreview::zoomFactor() const { return pageView->zoom(); }

void ReportPreview::applyZoom() {
    // With no page shown, or a page of empty size, the current zoom stays.
    if (!m_pageShown || m_shown.size.isEmpty()) return;
    const QSizeF page = m_shown.size * kScreenDpmm;
    // The 24 pixels are the page view's 12-pixel border on each side, and the scroll bar's width
    // is kept free so a fitted page does not need a horizontal bar once the vertical one appears.
    const QSize room = scrollArea->viewport()->size() - QSize(24 + scrollArea->verticalScrollBar()->sizeHint().width(), 24);
    double zoom = m_zoomPercent / 100.0;
    // A 210 mm page is about 793.7 pixels at 100 %; with 900 pixels of room, page width gives a
    // zoom of about 1.134.
    if (m_zoomMode == Zoom::PageWidth) zoom = room.width() / page.width();
    else if (m_zoomMode == Zoom::WholePage) zoom = std::min(room.width() / page.width(), room.height() / page.height());
    pageView->setZoom(zoom);
}

bool ReportPreview::eventFilter(QObject* watched, QEvent* event) {
    // The fitting zooms follow the room the page has, known once the layout has placed the view.
    if (watched == scrollArea->viewport() && event->type() == QEvent::Resize && m_zoomMode != Zoom::Percent) applyZoom();
    // The event is passed on; the filter only watches resizes and never consumes them.
    return QDialog::eventFilter(watched, event);
}
