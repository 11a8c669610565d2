/*
 * Keeps the pages of a document either held whole in memory or laid out one at a time by a
 * ReportLayout and appended to a temporary file in a compact binary form. keep appends each new
 * page and records where it starts. page reads a page back from those offsets, or serves it from a
 * small cache of the pages most recently laid out or read. Styles are not stored in the file: a
 * page read back gets the document's one shared style table. prepare and prepareFor drive the
 * layout, which is dropped once it reports the end or throws.
 */
#include "report/PreparedDocument.h"
#include "data/AppError.h"
#include "report/ReportLayout.h"
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryFile>

namespace {

// At most three pages stay in m_recent, and a fourth drops the oldest: with pages 5, 6 and 7 held,
// reading page 2 leaves 6, 7 and 2.
constexpr size_t kRecentPages = 3;

// Writes the number, the size and the three counts, then each list in turn; readPage must read the
// same fields in the same order and with the same stream version.
QByteArray pageBytes(const PreparedPage& p) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << qint32(p.number) << p.size << quint32(p.fills.size()) << quint32(p.lines.size()) << quint32(p.texts.size());
    for (const PreparedPage::Fill& f : p.fills) out << f.rect << quint32(f.color) << f.object;
    for (const PreparedPage::Line& l : p.lines) out << l.line << l.width;
    for (const PreparedPage::Text& t : p.texts) out << t.rect << t.text << t.style << t.object;
    return bytes;
}

bool readPage(const QByteArray& bytes, PreparedPage& p) {
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    qint32 number = 0;
    quint32 fills = 0, lines = 0, texts = 0;
    in >> number >> p.size >> fills >> lines >> texts;
    // Counts bounded by what the bytes can hold: a damaged file never asks for more.
    if (in.status() != QDataStream::Ok || qint64(fills) + lines + texts > bytes.size()) return false;
    p.number = number;
    p.fills.resize(fills);
    p.lines.resize(lines);
    p.texts.resize(texts);
    for (PreparedPage::Fill& f : p.fills) {
        quint32 color = 0;
        in >> f.rect >> color >> f.object;
        f.color = color;
    }
    for (PreparedPage::Line& l : p.lines) in >> l.line >> l.width;
    for (PreparedPage::Text& t : p.texts) in >> t.rect >> t.text >> t.style >> t.object;
    // A page must use up exactly the bytes of its slice; bytes left over or missing make the read
    // fail.
    return in.status() == QDataStream::Ok && in.atEnd();
}

[[noreturn]] void fileFailure(const QFileDevice& f) {
    throw AppError(QStringLiteral("Impossible de garder les pages préparées dans « %1 » : %2").arg(f.fileName(), f.errorString()));
}

} // namespace

PreparedDocument::PreparedDocument(PreparedReport report)
    : m_template(std::move(report.reportTemplate)), m_count(int(report.pages.size())), m_held(std::move(report.pages)) {}

PreparedDocument::PreparedDocument(const ReportTemplate& reportTemplate, const ReportSources& sources)
    : m_template(reportTemplate), m_layout(std::make_unique<ReportLayout>(reportTemplate, sources)),
      m_styles(m_layout->styles()) {}

PreparedDocument::~PreparedDocument() = default;

void PreparedDocument::keep(PreparedPage&& page) {
    if (!m_file) {
        // The file is created with the first page kept, in the system's temporary directory; if it
        // cannot be opened, fileFailure throws.
        m_file = std::make_unique<QTemporaryFile>(QDir(QDir::tempPath()).filePath(QStringLiteral("tolve-pages-XXXXXX")));
        if (!m_file->open()) fileFailure(*m_file);
    }
    const QByteArray bytes = pageBytes(page);
    // The first page goes at 0 and every later one at the current end, so the offsets grow and
    // each next offset marks where a page ends.
    const qint64 at = m_offsets.empty() ? 0 : m_file->size();
    if (!m_file->seek(at) || m_file->write(bytes) != bytes.size()) fileFailure(*m_file);
    m_offsets.push_back(at);
    // m_count is raised before the page enters m_recent, so the cache holds it under its number
    // counted from 1.
    ++m_count;
    // The page just laid out is often the one shown next.
    m_recent.emplace_back(m_count, std::move(page));
    if (m_recent.size() > kRecentPages) m_recent.erase(m_recent.begin());
}

bool PreparedDocument::prepare(int page) {
    while (m_count < page && m_layout) {
        PreparedPage next;
        bool more = false;
        try {
            more = m_layout->nextPage(next);
        } catch (...) {
            // A failing source ends the layout for good: the pages kept so far stay readable and
            // complete() turns true.
            m_layout.reset();
            throw;
        }
        if (!more) {
            m_layout.reset();
            break;
        }
        keep(std::move(next));
    }
    // Also true for a page already laid out, and for page 0 or below; false only when the layout
    // ended before reaching that page.
    return page <= m_count;
}

bool PreparedDocument::prepareFor(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (m_layout && clock.elapsed() < milliseconds) prepare(m_count + 1);
    return complete();
}

double PreparedDocument::progress() const {
    if (!m_layout) return 1.0;
    return m_layout->progress();
}

PreparedPage PreparedDocument::page(int number) const {
    if (number < 1 || number > m_count) throw AppError(QStringLiteral("La page %1 n'est pas préparée").arg(number));
    // Only a document built from held pages fills m_held to m_count; one being laid out keeps
    // m_held empty.
    if (m_held.size() == size_t(m_count)) return m_held[size_t(number - 1)];
    for (const auto& [n, p] : m_recent)
        if (n == number) return p;
    const qint64 at = m_offsets[size_t(number - 1)];
    // A page ends where the next one starts, or at the end of the file for the last page kept.
    const qint64 end = size_t(number) < m_offsets.size() ? m_offsets[size_t(number)] : m_file->size();
    PreparedPage p;
    if (!m_file->seek(at)) fileFailure(*m_file);
    const QByteArray bytes = m_file->read(end - at);
    if (bytes.size() != end - at || !readPage(bytes, p))
        throw AppError(QStringLiteral("Les pages préparées de « %1 » sont illisibles (page %2)").arg(m_file->fileName()).arg(number));
    p.styles = m_styles;
    // The page read back enters the cache even from this const call, since m_recent is mutable,
    // and the oldest entry is dropped.
    m_recent.emplace_back(number, p);
    if (m_recent.size() > kRecentPages) m_recent.erase(m_recent.begin());
    return p;
}

std::optional<QSizeF> PreparedDocument::firstPageSize() {
    if (!prepare(1)) return std::nullopt;
    return page(1).size;
}
