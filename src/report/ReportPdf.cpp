#include "report/ReportPdf.h"
#include "data/AppError.h"
#include "data/AtomicFile.h"
#include "report/PdfText.h"
#include "report/PreparedDocument.h"
#include "report/ReportLayout.h"
#include "report/ReportPainter.h"
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <memory>

namespace {

QPageLayout pageLayout(QSizeF sizeMm) {
    // A4 landscape is A4 turned, not a custom size: printers and viewers know it so.
    const bool landscape = sizeMm.width() > sizeMm.height();
    if (landscape) sizeMm.transpose();
    return QPageLayout(QPageSize(sizeMm, QPageSize::Millimeter), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// A PDF being written under a temporary name; pages are added one by one.
class PdfSink {
public:
    PdfSink(const QString& path, const QString& title) : m_path(path), m_atomic(path) {
        m_atomic.handOverToPathWriter();
        m_file.setFileName(m_atomic.temporaryPath());
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) fail(m_file.errorString());
        m_writer = std::make_unique<QPdfWriter>(&m_file);
        m_writer->setTitle(title);
        m_writer->setCreator(QStringLiteral("TOLVE"));
    }

    void add(const PreparedPage& page) {
        if (!m_painter.isActive()) {
            m_writer->setPageLayout(pageLayout(page.size));
            if (!m_painter.begin(m_writer.get())) fail(QStringLiteral("le moteur PDF ne démarre pas"));
        } else if (!m_writer->newPage()) {
            fail(m_file.errorString());
        }
        ReportPainter::paintPage(page, m_painter, &m_text);
    }

    void commit() {
        if (!m_painter.end()) fail(QStringLiteral("le document n'a pas pu être terminé"));
        m_writer.reset();
        m_file.close();
        if (m_file.error() != QFileDevice::NoError) fail(m_file.errorString());
        // The text of the pages, letter for letter, for whoever searches or copies it.
        PdfText::fix(m_atomic.temporaryPath(), m_text);
        m_atomic.commit();
    }

private:
    [[noreturn]] void fail(const QString& why) {
        throw AppError(QStringLiteral("Impossible d'écrire le PDF « %1 » : %2").arg(m_path, why));
    }
    QString m_path;
    AtomicFile m_atomic;
    QFile m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    PdfTextRecord m_text;
};

} // namespace

namespace ReportPdf {

int write(const QString& path, const ReportTemplate& reportTemplate, const ReportSources& sources,
          const std::function<void(int)>& pageWritten) {
    ReportLayout layout(reportTemplate, sources);   // refuses a bad template before any file is made
    PdfSink sink(path, reportTemplate.name);
    const int pages = layout.run([&](PreparedPage&& page) {
        sink.add(page);
        if (pageWritten) pageWritten(page.number);
    });
    sink.commit();
    return pages;
}

void write(const QString& path, const PreparedReport& report) {
    PdfSink sink(path, report.reportTemplate.name);
    for (const PreparedPage& page : report.pages) sink.add(page);
    sink.commit();
}

bool write(const QString& path, PreparedDocument& document, const std::function<bool(int)>& keepGoing) {
    PdfSink sink(path, document.reportTemplate().name);
    for (int n = 1; document.prepare(n); ++n) {
        if (keepGoing && !keepGoing(n)) return false;   // the temporary file goes with the sink
        sink.add(document.page(n));
    }
    sink.commit();
    return true;
}

} // namespace ReportPdf
