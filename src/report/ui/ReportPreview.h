#pragma once
#include "report/PreparedPage.h"
#include <QDialog>

class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QScrollArea;
class QSpinBox;
class ReportPageView;

// The modal preview of a prepared document: page by page, zoom, printing and PDF
// export. The pages cannot be edited here. Keys: Page Up / Page Down for the
// previous and next page, Home / End for the first and last (inside the page box
// they move the cursor).
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    enum class Zoom { PageWidth, WholePage, Percent };

    ReportPreview(PreparedReport report, QWidget* parent = nullptr);
    ~ReportPreview() override;

    const PreparedReport& report() const { return m_report; }
    int currentPage() const { return m_page; }   // from 1
    void showPage(int page);                     // clamped to the document
    void setZoom(Zoom mode, int percent = 100);
    double zoomFactor() const;                   // 1.0 = real size

    void firstPage() { showPage(1); }
    void previousPage() { showPage(m_page - 1); }
    void nextPage() { showPage(m_page + 1); }
    void lastPage() { showPage(int(m_report.pages.size())); }

    void printReport();
    void exportPdf();

protected:
    // The print dialog, with the default printer chosen; false when the user cancels.
    virtual bool choosePrinter(QPrinter& printer);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyZoom();
    void updateControls();

    PreparedReport m_report;
    int m_page = 1;
    bool m_pageShown = false;
    Zoom m_zoomMode = Zoom::PageWidth;
    int m_zoomPercent = 100;

    QPushButton* btnPrint;
    QPushButton* btnExportPdf;
    QPushButton* btnFirst;
    QPushButton* btnPrevious;
    QSpinBox* spnPage;
    QLabel* lblPageCount;
    QPushButton* btnNext;
    QPushButton* btnLast;
    QComboBox* cbZoom;
    QPushButton* btnClose;
    QScrollArea* scrollArea;
    ReportPageView* pageView;
};
