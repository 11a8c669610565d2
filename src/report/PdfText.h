#pragma once
#include <QPointF>
#include <QString>
#include <map>
#include <vector>

class QTextLine;

// The text behind the glyphs a PDF shows, for readers that extract it (pdftotext, a
// viewer's search and copy). Qt's PDF writer names each glyph by the first character
// the font maps to it: an Arabic letter in its joined form becomes a "presentation form"
// rather than the letter, and a ligature (lam-alef, the word Allah) is named by nothing
// at all. While a page is painted, the text of every line that needs it is recorded
// with the glyphs drawn for it; once the file is written, its character maps are
// rewritten from the record.
class PdfTextRecord {
public:
    // A glyph as drawn, and the characters it stands for in the order they read.
    struct Glyph {
        quint32 glyph = 0;
        QString text;        // empty for a glyph that is part of another's characters
        QPointF position;    // on the page, device units
        double advance = 0;
    };

    void newPage() { m_pages.emplace_back(); }
    // The glyphs of one laid-out line of a layout of `layoutText`, as Qt draws them.
    void addLine(const QTextLine& line, const QString& layoutText);

    // Per page, per font (by its PostScript name), the glyphs drawn in that font.
    using Page = std::map<QString, std::vector<Glyph>>;
    const std::vector<Page>& pages() const { return m_pages; }

private:
    std::vector<Page> m_pages;
};

namespace PdfText {

// Rewrites the character maps of the fonts the record names (and of any font whose glyphs
// Qt named by presentation forms or Latin ligatures) in the PDF Qt wrote at `path`, so
// that the text read from it is the text painted. A file not laid out as Qt writes it, or
// whose glyphs do not match the record, is left as it is. The file rewritten replaces
// `destination` when one is given (`path` is then left as it is), else `path`. Returns
// whether anything was rewritten; throws AppError when the file cannot be read or written.
bool fix(const QString& path, const PdfTextRecord& record, const QString& destination = QString());

// The characters a reader should be given for a glyph standing for `text` (in reading
// order): the letters themselves, and for a right-to-left ligature in the order they
// stand on the page, which is how readers lay a glyph's characters out before they turn
// a right-to-left line round.
QString extractedForm(const QString& text);

} // namespace PdfText
