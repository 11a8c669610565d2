#include "report/ReportPdf.h"
#include "data/AppError.h"
#include "data/AtomicFile.h"
#include "report/PdfText.h"
#include "report/PreparedDocument.h"
#include "report/ReportLayout.h"
#include "report/ReportPainter.h"
#include <QIODevice>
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

// Hands QPdfWriter's bytes to the atomic file, keeping the first failure's French
// reason: the writer itself only knows that a write failed.
class AtomicDevice : public QIODevice {
public:
    explicit AtomicDevice(AtomicFile& file) : m_file(file) {}
    const QString& failure() const { return m_failure; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (!m_failure.isEmpty()) return -1;
        try {
            m_file.write(data, size);
        } catch (const AppError& e) {
            m_failure = e.text();
            return -1;
        }
        return size;
    }

private:
    AtomicFile& m_file;
    QString m_failure;
};

// A PDF being written under a temporary name; pages are added one by one.
class PdfSink {
public:
    PdfSink(const QString& path, const QString& title) : m_path(path), m_atomic(path), m_file(m_atomic) {
        m_file.open(QIODevice::WriteOnly);
        m_writer = std::make_unique<QPdfWriter>(&m_file);
        m_writer->setTitle(title);
        m_writer->setCreator(QStringLiteral("TOLVE"));
    }

    void add(const PreparedPage& page) {
        if (!m_painter.isActive()) {
            m_writer->setPageLayout(pageLayout(page.size));
            if (!m_painter.begin(m_writer.get())) fail(QStringLiteral("le moteur PDF ne démarre pas"));
        } else if (!m_writer->newPage()) {
            failWritten();
        }
        ReportPainter::paintPage(page, m_painter, &m_text);
        if (!m_file.failure().isEmpty()) failWritten();
    }

    void commit() {
        const bool ended = m_painter.end();
        m_writer.reset();
        if (!m_file.failure().isEmpty()) failWritten();
        if (!ended) fail(QStringLiteral("le document n'a pas pu être terminé"));
        m_file.close();
        // The text of the pages, letter for letter, for whoever searches or copies it: the
        // file with its maps rewritten is a whole new one for the target, or else this one.
        if (!PdfText::fix(m_atomic.temporaryPath(), m_text, m_path)) m_atomic.commit();
    }

private:
    [[noreturn]] void fail(const QString& why) {
        throw AppError(QStringLiteral("Impossible d'écrire le PDF « %1 » : %2").arg(m_path, why));
    }
    // The file's own reason, which names it.
    [[noreturn]] void failWritten() {
        throw AppError(m_file.failure().isEmpty() ? QStringLiteral("Impossible d'écrire le PDF « %1 ».").arg(m_path)
                                                  : m_file.failure());
    }
    QString m_path;
    AtomicFile m_atomic;
    AtomicDevice m_file;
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
