#pragma once
#include "report/PreparedDocument.h"
#include "report/PreparedSearch.h"
#include "report/ReportSources.h"
#include "report/TemplateGuard.h"
#include <QDialog>
#include <limits>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTimer;
class ReportPageView;

// The modal preview of a prepared document: page by page, zoom, search, printing with
// its page setup, PDF export, the pages saved to and opened from a file (".fp3"), the
// page copied as a picture, and, for a document prepared from a template held in
// memory, the designer on that template. The pages cannot be edited here.
// A document laid out from its template shows its first page at once; the others are
// laid out while the window waits for the user (the page count reads "sur 12…" and a bar
// shows how far it has gone), or when a page further on is asked for. What needs the
// whole document (the last page, printing, the PDF, saving, a search past the pages
// laid out) waits for it under a progress window whose "Annuler" gives up.
// Keys: Page Up / Page Down for the previous and next page, Home / End for the first
// and last (inside the page box they move the cursor), Ctrl+F to the search box, F3
// (or Enter in the search box) for the next box holding its text, Ctrl+P printing,
// Ctrl+S saving, Ctrl+O opening, Ctrl+C copying the page.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    enum class Zoom { PageWidth, WholePage, Percent };

    explicit ReportPreview(PreparedReport report, QWidget* parent = nullptr);
    // A document laid out as it is shown. The first page is laid out here: a template
    // that cannot be laid out throws AppError before any window is shown.
    explicit ReportPreview(std::unique_ptr<PreparedDocument> document, QWidget* parent = nullptr);
    ~ReportPreview() override;

    // The template the pages came from and the sources it reads: offers the designer,
    // whose changes go to that template (it is the caller's, kept for the rest of the
    // run) and are prepared again at once; the guard keeps the boxes the program looks
    // up. Not owned.
    void setTemplateSource(ReportTemplate* reportTemplate, const ReportSources& sources, TemplateGuard guard = {});

    PreparedDocument& document() { return *m_document; }
    int currentPage() const { return m_page; }   // from 1
    const PreparedPage& shownPage() const { return m_shown; }
    // Clamped to the document; a page not laid out yet is laid out first.
    void showPage(int page);
    void setZoom(Zoom mode, int percent = 100);
    double zoomFactor() const;                   // 1.0 = real size
    // The printer the preview prints to, with the page setup the user chose.
    QPrinter& printer();
    // The box the last search found, if it is still shown.
    std::optional<PreparedSearch::Hit> found() const { return m_found; }

    void firstPage() { showPage(1); }
    void previousPage() { showPage(m_page - 1); }
    void nextPage() { showPage(m_page + 1); }
    void lastPage();

    void printReport();
    void pageSetup();
    void exportPdf();
    void savePrepared();
    void openPrepared();
    void copyPage();
    void findNext();
    void designTemplate();

    // The copied picture's resolution.
    static constexpr int kCopyDpi = 150;
    // How long the window lays pages out at a time while it waits for the user.
    static constexpr int kBackgroundSliceMs = 25;

protected:
    // The print dialog, with the default printer chosen; false when the user cancels.
    virtual bool choosePrinter(QPrinter& printer);
    // The page setup dialog; false when the user cancels.
    virtual bool choosePageSetup(QPrinter& printer);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void setDocument(std::unique_ptr<PreparedDocument> document);
    // Lays pages out up to `page` under the progress window; false when the user gave up.
    bool prepareUpTo(int page);
    bool prepareAll() { return prepareUpTo(std::numeric_limits<int>::max()); }
    void prepareInBackground();
    void preparationFailed(const QString& reason);
    int knownPages() const { return m_document->preparedCount(); }
    void applyZoom();
    void updateControls();
    void updatePageCount();
    void showFound(const PreparedSearch::Hit& hit);

    std::unique_ptr<PreparedDocument> m_document;
    PreparedPage m_shown;
    int m_page = 1;
    bool m_pageShown = false;
    Zoom m_zoomMode = Zoom::PageWidth;
    int m_zoomPercent = 100;
    std::unique_ptr<QPrinter> m_printer;
    bool m_pageSetupChosen = false;
    std::optional<PreparedSearch::Hit> m_found;
    ReportTemplate* m_template = nullptr;
    ReportSources m_sources;
    TemplateGuard m_guard;

    QPushButton* btnPrint;
    QPushButton* btnPageSetup;
    QPushButton* btnExportPdf;
    QPushButton* btnSavePrepared;
    QPushButton* btnOpenPrepared;
    QPushButton* btnCopyPage;
    QPushButton* btnDesign;
    QPushButton* btnFirst;
    QPushButton* btnPrevious;
    QSpinBox* spnPage;
    QLabel* lblPageCount;
    QProgressBar* prgPreparation;
    QTimer* m_background;
    QPushButton* btnNext;
    QPushButton* btnLast;
    QComboBox* cbZoom;
    QLineEdit* edtFind;
    QPushButton* btnFindNext;
    QPushButton* btnClose;
    QScrollArea* scrollArea;
    ReportPageView* pageView;
};
