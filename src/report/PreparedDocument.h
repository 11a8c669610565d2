#pragma once
#include "report/PreparedPage.h"
#include "report/ReportSources.h"
#include <QString>
#include <memory>
#include <optional>

class ReportLayout;
class QTemporaryFile;

// The pages of a document as the preview, the printer and the PDF ask for them.
// Either pages already prepared, held as they are (a document opened from a file, a
// mission order), or a template laid out over its sources one page after the other, as
// far as the pages asked for: a page once laid out goes to a temporary file of the
// user's own (removed with the document) and only the last ones read stay in memory,
// so a statement of thousands of pages costs the memory of a few.
class PreparedDocument {
public:
    explicit PreparedDocument(PreparedReport report);
    // Binds the template to its sources (AppError for a bad template, as ReportLayout)
    // and lays nothing out yet.
    PreparedDocument(const ReportTemplate& reportTemplate, const ReportSources& sources);
    ~PreparedDocument();
    PreparedDocument(const PreparedDocument&) = delete;
    PreparedDocument& operator=(const PreparedDocument&) = delete;

    const ReportTemplate& reportTemplate() const { return m_template; }

    // Pages laid out so far, and whether that is all of them.
    int preparedCount() const { return m_count; }
    bool complete() const { return !m_layout; }
    // The page count once complete.
    int pageCount() const { return complete() ? m_count : -1; }

    // Lays out pages until `page` (from 1) exists or the document ends; false when the
    // document has fewer pages. Throws AppError when a source fails: the document then
    // ends with the pages it has.
    bool prepare(int page);
    // Lays out pages for about that long; true once the document is complete.
    bool prepareFor(int milliseconds);
    // The share of the document laid out, 0 to 1 (-1 when the sources cannot tell).
    double progress() const;

    // A page laid out (1 to preparedCount()). Throws AppError when its file cannot be read.
    PreparedPage page(int number) const;
    // The size of the first page (the printer's and the PDF's setting), laid out if need be.
    std::optional<QSizeF> firstPageSize();

private:
    void keep(PreparedPage&& page);

    ReportTemplate m_template;
    std::unique_ptr<ReportLayout> m_layout;   // until the last page is laid out
    std::shared_ptr<const PreparedStyles> m_styles;
    int m_count = 0;
    std::vector<PreparedPage> m_held;         // pages given whole
    std::unique_ptr<QTemporaryFile> m_file;   // pages laid out here
    std::vector<qint64> m_offsets;            // where each page starts in the file
    mutable std::vector<std::pair<int, PreparedPage>> m_recent;   // the last pages read back
};
