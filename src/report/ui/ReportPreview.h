#pragma once
#include "report/PreparedPage.h"
#include "report/PreparedSearch.h"
#include "report/ReportSources.h"
#include "report/TemplateGuard.h"
#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QScrollArea;
class QSpinBox;
class ReportPageView;

// The modal preview of a prepared document: page by page, zoom, search, printing with
// its page setup, PDF export, the pages saved to and opened from a file (".fp3"), the
// page copied as a picture, and, for a document prepared from a template held in
// memory, the designer on that template. The pages cannot be edited here.
// Keys: Page Up / Page Down for the previous and next page, Home / End for the first
// and last (inside the page box they move the cursor), Ctrl+F to the search box, F3
// (or Enter in the search box) for the next box holding its text, Ctrl+P printing,
// Ctrl+S saving, Ctrl+O opening, Ctrl+C copying the page.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    enum class Zoom { PageWidth, WholePage, Percent };

    ReportPreview(PreparedReport report, QWidget* parent = nullptr);
    ~ReportPreview() override;

    // The template the pages came from and the sources it reads: offers the designer,
    // whose changes go to that template (it is the caller's, kept for the rest of the
    // run) and are prepared again at once; the guard keeps the boxes the program looks
    // up. Not owned.
    void setTemplateSource(ReportTemplate* reportTemplate, const ReportSources& sources, TemplateGuard guard = {});

    const PreparedReport& report() const { return m_report; }
    int currentPage() const { return m_page; }   // from 1
    void showPage(int page);                     // clamped to the document
    void setZoom(Zoom mode, int percent = 100);
    double zoomFactor() const;                   // 1.0 = real size
    // The printer the preview prints to, with the page setup the user chose.
    QPrinter& printer();
    // The box the last search found, if it is still shown.
    std::optional<PreparedSearch::Hit> found() const { return m_found; }

    void firstPage() { showPage(1); }
    void previousPage() { showPage(m_page - 1); }
    void nextPage() { showPage(m_page + 1); }
    void lastPage() { showPage(int(m_report.pages.size())); }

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

protected:
    // The print dialog, with the default printer chosen; false when the user cancels.
    virtual bool choosePrinter(QPrinter& printer);
    // The page setup dialog; false when the user cancels.
    virtual bool choosePageSetup(QPrinter& printer);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void setReport(PreparedReport report);
    void applyZoom();
    void updateControls();
    void showFound(const PreparedSearch::Hit& hit);

    PreparedReport m_report;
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
    QPushButton* btnNext;
    QPushButton* btnLast;
    QComboBox* cbZoom;
    QLineEdit* edtFind;
    QPushButton* btnFindNext;
    QPushButton* btnClose;
    QScrollArea* scrollArea;
    ReportPageView* pageView;
};
