/*
 * Records, line by line as text is laid out, which characters each drawn glyph stands for, grouped
 * per page by the face's PostScript name. fix then rewrites the PDF so extracted text reads as
 * those characters. It reads the file's cross-reference table and takes the pages in the root page
 * node's order. It pairs each page's shown glyph codes, per Type0 font resource, one to one with
 * the recorded glyphs of that face, and builds a code-to-text map per font. It then rewrites each
 * changed ToUnicode map, and the widths of glyphs that take a neighbour's width, and writes the
 * file with a new table.
 */
#include "report/PdfText.h"
#include "data/AppError.h"
#include "data/AtomicFile.h"
#include <QFile>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

// ---- recording ---------------------------------------------------------------------

namespace {

// The PostScript name of a face (its 'name' table, name 6), as PDF writers name fonts.
QString postScriptName(const QRawFont& font) {
    // Cached for the process's life per family and style, as the same faces recur line after line.
    static QHash<QString, QString> known;
    const QString key = font.familyName() + QLatin1Char('|') + font.styleName();
    if (const auto it = known.constFind(key); it != known.constEnd()) return *it;
    const QByteArray table = font.fontTable("name");
    QString name;
    // A big-endian 16-bit read that gives 0 past the table's end, so a missing or short table
    // yields count 0 and an empty name.
    auto u16 = [&](int at) { return at + 2 <= table.size() ? (quint8(table[at]) << 8) | quint8(table[at + 1]) : 0; };
    // The table's header holds the record count at byte 2 and the start of the string storage at
    // byte 4. Records of 12 bytes follow from byte 6.
    const int count = u16(2), strings = u16(4);
    for (int i = 0; i < count && name.isEmpty(); ++i) {
        const int record = 6 + i * 12;
        // Each record is six 16-bit fields; only the platform, the name ID, the length and the
        // offset are needed here.
        const int platform = u16(record), nameId = u16(record + 6), length = u16(record + 8), offset = u16(record + 10);
        // Records of other names, or pointing past the table, are skipped; the loop ends once a
        // name has been decoded.
        if (nameId != 6 || strings + offset + length > table.size()) continue;
        const QByteArray raw = table.mid(strings + offset, length);
        // Platforms 0 and 3 store UTF-16 big-endian, read two bytes per unit; any other is taken
        // one byte per character.
        if (platform == 3 || platform == 0)
            for (int c = 0; c + 1 < raw.size(); c += 2) name += QChar(char16_t((quint8(raw[c]) << 8) | quint8(raw[c + 1])));
        else name = QString::fromLatin1(raw);
    }
    // An empty result is cached too, so a face without the name is not searched again.
    known.insert(key, name);
    return name;
}

// The pixel size is compared as well, so one glyph index drawn at two sizes is not confused.
bool sameFace(const QRawFont& a, const QRawFont& b) {
    return a.familyName() == b.familyName() && a.styleName() == b.styleName() && a.pixelSize() == b.pixelSize();
}

// Positions found through the whole line and through one character's runs are taken as equal
// within a hundredth of a unit.
bool near(const QPointF& a, const QPointF& b) { return std::abs(a.x() - b.x()) < 0.01 && std::abs(a.y() - b.y()) < 0.01; }

// Only the strong right-to-left classes count, so a digit, space or Latin letter makes a string
// not wholly right-to-left.
bool isRightToLeft(QChar c) {
    const QChar::Direction d = c.direction();
    return d == QChar::DirR || d == QChar::DirAL;
}

} // namespace

// Starts the first page itself when none exists yet; every line goes to the last page.
void PdfTextRecord::addLine(const QTextLine& line, const QString& layoutText) {
    if (m_pages.empty()) m_pages.emplace_back();
    // Qt cannot say which characters a glyph stands for; asking for the glyphs of one
    // character at a time can.
    struct Entry {
        QRawFont font;
        quint32 glyph;
        QPointF position;
        double advance;
        std::vector<int> chars;
    };
    std::vector<Entry> entries;
    // First every glyph of the line, with its face, position and advance, in the runs' order. fix
    // later pairs these one to one, in that order, with the codes the page shows.
    for (const QGlyphRun& run : line.glyphRuns()) {
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        const QList<QPointF> advances = run.rawFont().advancesForGlyphIndexes(glyphs);
        // A glyph past the end of the advance list gets advance 0.
        for (qsizetype i = 0; i < glyphs.size(); ++i)
            entries.push_back({run.rawFont(), glyphs[i], positions[i], i < advances.size() ? advances[i].x() : 0.0, {}});
    }
    // Then, for each character, the glyphs that character alone produces are matched to the line's
    // glyphs by index, position and face. A glyph made from several characters, such as a
    // ligature, collects all of them.
    for (int c = line.textStart(); c < line.textStart() + line.textLength(); ++c)
        for (const QGlyphRun& run : line.glyphRuns(c, 1)) {
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < glyphs.size(); ++i)
                for (Entry& e : entries)
                    if (e.glyph == glyphs[i] && near(e.position, positions[i]) && sameFace(e.font, run.rawFont())) {
                        // A character reaching the same glyph through more than one run is listed
                        // once.
                        if (std::find(e.chars.begin(), e.chars.end(), c) == e.chars.end()) e.chars.push_back(c);
                        // Only the first matching entry takes the character, so identical glyphs
                        // drawn at one place don't both claim it.
                        break;
                    }
        }
    Page& page = m_pages.back();
    for (Entry& e : entries) {
        // Characters gathered in any order are put back in text order, so a glyph for characters 5
        // and 4 reads as 4 then 5.
        std::sort(e.chars.begin(), e.chars.end());
        Glyph g;
        g.glyph = e.glyph;
        g.position = e.position;
        g.advance = e.advance;
        // A glyph no character matched keeps empty text; fix reads that as standing for nothing
        // and drops its code from the map.
        for (int c : e.chars) g.text += layoutText.at(c);
        // Keyed by the face's PostScript name, which is the key fix looks up with each font's
        // /BaseFont.
        page[postScriptName(e.font)].push_back(g);
    }
}

// ---- rewriting ---------------------------------------------------------------------

namespace {

// The objects of a PDF as Qt writes it, each at the offset its cross-reference table
// gives, read one at a time from the file: a document of thousands of pages is never
// held whole.
class PdfFile {
public:
    explicit PdfFile(const QString& path) : m_file(path) {}

    // Returns false when startxref, a valid offset or the xref keyword is missing, or when the
    // table lists no object in use.
    bool read() {
        if (!m_file.open(QIODevice::ReadOnly)) return false;
        const qint64 size = m_file.size();
        // Only the last 64 bytes are searched for startxref; a shorter file is read from its
        // start.
        m_file.seek(std::max<qint64>(0, size - 64));
        const QByteArray tail = m_file.read(64);
        const qsizetype at = tail.lastIndexOf("startxref");
        if (at < 0) return false;
        bool ok = false;
        // The number on the line after the keyword is the table's offset, and it must lie inside
        // the file.
        m_xref = tail.mid(at + 9).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
        if (!ok || m_xref <= 0 || m_xref >= size) return false;
        m_file.seek(m_xref);
        m_tail = m_file.read(size - m_xref);
        const QList<QByteArray> lines = m_tail.split('\n');
        if (lines.isEmpty() || !lines[0].startsWith("xref")) return false;
        int number = -1;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            if (lines[i].startsWith("trailer")) break;
            const QList<QByteArray> parts = lines[i].trimmed().split(' ');
            // A two-number line opens a subsection and gives its first object number; each
            // following entry takes the next number.
            if (parts.size() == 2) number = parts[0].toInt();
            else if (parts.size() >= 3 && number >= 0) {
                // Only in-use "n" entries get an offset, but free entries still advance the
                // number.
                if (parts[2] == "n") m_offsets[number] = parts[0].toLongLong();
                ++number;
            }
        }
        std::vector<std::pair<qint64, int>> order;
        for (const auto& [n, offset] : m_offsets) order.push_back({offset, n});
        std::sort(order.begin(), order.end());
        // An object ends where the next one in file order begins, and the last one at the table,
        // so reading an object needs no search for its end.
        for (size_t i = 0; i < order.size(); ++i) m_ends[order[i].second] = i + 1 < order.size() ? order[i + 1].first : m_xref;
        m_order = std::move(order);
        return !m_offsets.empty();
    }

    // The body between "obj" and the last "endobj"; an unknown number or a slice missing either
    // marker gives an empty array.
    QByteArray object(int n) const {
        const auto it = m_offsets.find(n);
        if (it == m_offsets.end()) return QByteArray();
        m_file.seek(it->second);
        QByteArray o = m_file.read(m_ends.at(n) - it->second);
        // When "obj" is absent indexOf gives -1, so start becomes 2, which the start < 3 test
        // catches.
        const qsizetype start = o.indexOf("obj") + 3, end = o.lastIndexOf("endobj");
        return start < 3 || end < start ? QByteArray() : o.mid(start, end - start);
    }
    // The dictionary part, before any stream.
    QByteArray dictionary(int n) const {
        const QByteArray o = object(n);
        const qsizetype s = o.indexOf("stream");
        return s < 0 ? o : o.left(s);
    }
    QByteArray streamData(int n) const {
        const QByteArray o = object(n);
        const qsizetype s = o.indexOf("stream");
        if (s < 0) return QByteArray();
        // The end of line after the keyword, CRLF or LF, is skipped before the data.
        qsizetype start = s + 6;
        if (o.mid(start, 2) == "\r\n") start += 2;
        else if (o.mid(start, 1) == "\n") ++start;
        const QByteArray d = o.left(s);
        qint64 length = -1;
        static const QRegularExpression indirect(QStringLiteral("/Length\\s+(\\d+)\\s+0\\s+R"));
        static const QRegularExpression direct(QStringLiteral("/Length\\s+(\\d+)"));
        // The indirect form is tried first, because the direct pattern would take its object
        // number as the length: /Length 12 0 R would read as 12.
        if (const auto m = indirect.match(QString::fromLatin1(d)); m.hasMatch()) length = object(m.captured(1).toInt()).trimmed().toLongLong();
        else if (const auto m2 = direct.match(QString::fromLatin1(d)); m2.hasMatch()) length = m2.captured(1).toLongLong();
        // Without a length the stream can't be cut out, and empty data comes back.
        if (length < 0) return QByteArray();
        QByteArray data = o.mid(start, length);
        // qUncompress wants the size first; given none, it grows its buffer as it needs.
        if (d.contains("/FlateDecode")) data = qUncompress(QByteArray(4, '\0') + data);
        return data;
    }
    // The trailer's /Root reference names the catalog; -1 when absent.
    int catalog() const {
        const auto m = QRegularExpression(QStringLiteral("/Root\\s+(\\d+)\\s+0\\s+R")).match(QString::fromLatin1(m_tail));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }

    // Replacements are only held until write; object, dictionary and streamData go on reading the
    // original bodies from the file.
    void replace(int n, const QByteArray& body) { m_replaced[n] = body; }

    // The file again with the objects replaced, each object at its new offset and the table made anew.
    void write(const QString& path) const {
        AtomicFile out(path);
        qint64 written = 0;
        auto put = [&](const QByteArray& bytes) {
            out.write(bytes);
            written += bytes.size();
        };
        m_file.seek(0);
        // Everything before the first object, such as the header, is copied as it is.
        put(m_file.read(m_order.empty() ? 0 : m_order.front().first));
        std::map<int, qint64> offsets;
        // Objects keep their original file order; unchanged ones are copied byte for byte in
        // chunks of at most 1 MiB, and only their offsets move.
        for (const auto& [offset, n] : m_order) {
            offsets[n] = written;
            const auto r = m_replaced.find(n);
            if (r != m_replaced.end()) {
                // A replaced body is framed with a fresh header and endobj; every object is
                // written as generation 0, as the new table also says.
                put(QByteArray::number(n) + " 0 obj\n" + r->second + "endobj\n");
                continue;
            }
            m_file.seek(offset);
            for (qint64 left = m_ends.at(n) - offset; left > 0;) {
                const QByteArray chunk = m_file.read(std::min<qint64>(left, 1 << 20));
                // A read that yields nothing before the object's end stops the write with an error
                // instead of leaving the table pointing at bytes never written.
                if (chunk.isEmpty()) throw AppError(QStringLiteral("Lecture interrompue du PDF « %1 »").arg(m_file.fileName()));
                put(chunk);
                left -= chunk.size();
            }
        }
        // One past the highest object number. Numbers without an object are written as free
        // entries, as is object 0: objects 1, 2 and 4 give size 5 with 3 free.
        const int size = offsets.empty() ? 1 : offsets.rbegin()->first + 1;
        const qint64 xref = written;
        // Each entry is 20 bytes: a ten-digit offset, a five-digit generation and the type,
        // separated by spaces and ended by space and newline.
        QByteArray table = "xref\n0 " + QByteArray::number(size) + "\n0000000000 65535 f \n";
        for (int n = 1; n < size; ++n) {
            const auto it = offsets.find(n);
            table += it == offsets.end() ? QByteArray("0000000000 65535 f \n")
                                         : QByteArray::number(it->second).rightJustified(10, '0') + " 00000 n \n";
        }
        // The old trailer dictionary is reused unchanged; only the table and the startxref offset
        // are new.
        const qsizetype trailer = m_tail.indexOf("trailer"), startxref = m_tail.lastIndexOf("startxref");
        put(table + m_tail.mid(trailer, startxref - trailer) + "startxref\n" + QByteArray::number(xref) + "\n%%EOF\n");
        out.commit();
    }

private:
    // Mutable so that the const readers can seek and read.
    mutable QFile m_file;
    qint64 m_xref = 0;
    QByteArray m_tail;   // the table and the trailer
    // m_ends holds, per object, the offset where its bytes stop: the next object's start, or the
    // table.
    std::map<int, qint64> m_offsets, m_ends;
    // Offset and number pairs sorted by offset: the order write copies objects in.
    std::vector<std::pair<qint64, int>> m_order;
    std::map<int, QByteArray> m_replaced;
};

// The object number of the first "/key N 0 R" in a dictionary, -1 when there is none. The pattern
// for each key is built once and cached.
int referenceAfter(const QByteArray& dictionary, const char* key) {
    static QHash<QByteArray, QRegularExpression> patterns;
    auto it = patterns.find(key);
    if (it == patterns.end())
        it = patterns.insert(key, QRegularExpression(QStringLiteral("/%1\\s+(\\d+)\\s+0\\s+R").arg(QLatin1String(key))));
    const auto m = it->match(QString::fromLatin1(dictionary));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The name value after a key, without its slash: "/BaseFont /Sans" gives Sans; empty when there is
// none.
QString nameAfter(const QByteArray& dictionary, const char* key) {
    const auto m = QRegularExpression(QStringLiteral("/%1\\s*/([^\\s/<>\\[\\]()]+)").arg(QLatin1String(key))).match(QString::fromLatin1(dictionary));
    return m.hasMatch() ? m.captured(1) : QString();
}

// Font resource names of a page (/F7) and the font objects they stand for.
std::map<QString, int> pageFonts(const PdfFile& pdf, int page) {
    // Resources may sit in the page's own dictionary or in an object it references; when
    // referenced, that object's dictionary is read instead.
    QByteArray resources = pdf.dictionary(page);
    if (const int r = referenceAfter(resources, "Resources"); r >= 0) resources = pdf.dictionary(r);
    const qsizetype at = resources.indexOf("/Font");
    std::map<QString, int> fonts;
    if (at < 0) return fonts;
    // Entries are taken from the first << after /Font up to the first >> after it.
    const qsizetype open = resources.indexOf("<<", at), close = resources.indexOf(">>", open);
    static const QRegularExpression entry(QStringLiteral("/(\\S+)\\s+(\\d+)\\s+0\\s+R"));
    // Each "/Name N 0 R" inside maps a resource name to its font object: /F7 12 0 R gives F7 → 12.
    for (auto it = entry.globalMatch(QString::fromLatin1(resources.mid(open + 2, close - open - 2))); it.hasNext();) {
        const auto m = it.next();
        fonts[m.captured(1)] = m.captured(2).toInt();
    }
    return fonts;
}

// Only the root page node's /Kids are read, in their order; fix pairs the n-th of these with the
// record's n-th page.
std::vector<int> pagesInOrder(const PdfFile& pdf) {
    const int root = pdf.catalog();
    const int tree = root >= 0 ? referenceAfter(pdf.dictionary(root), "Pages") : -1;
    std::vector<int> pages;
    if (tree < 0) return pages;
    const QByteArray d = pdf.dictionary(tree);
    const qsizetype kids = d.indexOf("/Kids");
    const qsizetype open = d.indexOf('[', kids), close = d.indexOf(']', open);
    static const QRegularExpression ref(QStringLiteral("(\\d+)\\s+0\\s+R"));
    for (auto it = ref.globalMatch(QString::fromLatin1(d.mid(open, close - open))); it.hasNext();) pages.push_back(it.next().captured(1).toInt());
    return pages;
}

// The glyph codes a content stream shows, font resource by font resource, in order. Glyphs
// inside a span whose replacement text is empty (Qt's second pass of a synthesized bold)
// stand for nothing and are left out.
std::map<QString, std::vector<quint16>> shownCodes(const QByteArray& content) {
    std::map<QString, std::vector<quint16>> codes;
    QString font;
    QByteArray lastName, lastHex;
    // depth counts open marked-content spans; hiddenDepth is the depth of the span with empty
    // /ActualText being skipped, and 0 when none is open.
    int hiddenDepth = 0, depth = 0;
    bool emptyActualText = false;
    const qsizetype n = content.size();
    for (qsizetype i = 0; i < n;) {
        const char c = content[i];
        // A comment runs to the end of its line.
        if (c == '%') {
            while (i < n && content[i] != '\n') ++i;
        } else if (c == '/') {
            qsizetype j = i + 1;
            while (j < n && !QChar::fromLatin1(content[j]).isSpace() && !strchr("/<>[]()", content[j])) ++j;
            // The last name seen is kept as the operand of a following Tf, or as the key a
            // following hex string belongs to. << and >> are told apart from hex strings by the
            // doubled character.
            lastName = content.mid(i + 1, j - i - 1);
            i = j;
        } else if ((c == '<' || c == '>') && i + 1 < n && content[i + 1] == c) {
            i += 2;   // << or >>, a dictionary's bounds
        } else if (c == '<') {
            // A hex string is kept as the operand of the next Tj; after an /ActualText key it also
            // decides whether the next BDC opens a hidden span.
            const qsizetype j = content.indexOf('>', i);
            lastHex = content.mid(i + 1, j - i - 1);
            if (lastName == "ActualText") emptyActualText = lastHex.trimmed().isEmpty();
            i = j + 1;
        } else if (c == '(') {
            // Literal strings are only stepped over, balancing nested parentheses and skipping
            // escaped characters; only hex strings are read as glyph codes.
            int nesting = 0;
            for (; i < n; ++i) {
                if (content[i] == '\\') ++i;
                else if (content[i] == '(') ++nesting;
                else if (content[i] == ')' && --nesting == 0) break;
            }
            ++i;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '\'' || c == '"' || c == '*') {
            qsizetype j = i;
            while (j < n && (std::isalpha(static_cast<unsigned char>(content[j])) || content[j] == '*' || content[j] == '\'' || content[j] == '"')) ++j;
            const QByteArray op = content.mid(i, j - i);
            if (op == "Tf") font = QString::fromLatin1(lastName);
            else if (op == "Tj" && hiddenDepth == 0) {
                const QByteArray hex = QByteArray(lastHex).replace(' ', "").replace('\n', "");
                // Each code is four hex digits once spaces and newlines are gone: <0023 0041>
                // gives codes 0x23 then 0x41.
                for (qsizetype k = 0; k + 4 <= hex.size(); k += 4) codes[font].push_back(quint16(hex.mid(k, 4).toUShort(nullptr, 16)));
            } else if (op == "BDC") {
                ++depth;
                // Only the outermost hidden span is tracked; spans nested in it leave hiddenDepth
                // alone, and it clears at that span's own EMC.
                if (emptyActualText && hiddenDepth == 0) hiddenDepth = depth;
                // An /ActualText only applies to the BDC that follows it.
                emptyActualText = false;
            } else if (op == "EMC") {
                if (hiddenDepth == depth) hiddenDepth = 0;
                --depth;
            }
            i = j;
        } else {
            ++i;   // white space, or what no text is made of
        }
    }
    return codes;
}

// Four hex digits per UTF-16 unit; a trailing incomplete group is dropped.
QString fromHex(const QByteArray& hex) {
    QString s;
    for (qsizetype k = 0; k + 4 <= hex.size(); k += 4) s += QChar(char16_t(hex.mid(k, 4).toUShort(nullptr, 16)));
    return s;
}

// Upper case, zero-padded to four digits per unit: U+0627 gives 0627.
QByteArray toHex(const QString& s) {
    QByteArray hex;
    for (QChar c : s) hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex;
}

// A ToUnicode map's entries, code by code.
std::map<quint16, QString> readCMap(const QByteArray& cmap) {
    // Only bfchar and bfrange blocks are read; tokens outside them are ignored.
    std::map<quint16, QString> map;
    static const QRegularExpression token(QStringLiteral("<([0-9A-Fa-f]*)>|\\[|\\]|beginbfchar|endbfchar|beginbfrange|endbfrange"));
    enum { None, Char, Range } mode = None;
    std::vector<QString> values;
    bool inArray = false;
    std::vector<QString> arrayValues;
    for (auto it = token.globalMatch(QString::fromLatin1(cmap)); it.hasNext();) {
        const QString t = it.next().captured(0);
        if (t == u"beginbfchar") mode = Char, values.clear();
        else if (t == u"beginbfrange") mode = Range, values.clear();
        else if (t.startsWith(u"end")) mode = None;
        else if (mode == None) continue;
        else if (t == u"[") inArray = true, arrayValues.clear();
        else if (t == u"]") {
            inArray = false;
            // A range with an array gives each code from the range's first onward the next array
            // value: <0010> <0012> with three values maps 0x10, 0x11 and 0x12 in turn.
            const quint16 first = quint16(values[0].toUShort(nullptr, 16));
            for (size_t k = 0; k < arrayValues.size(); ++k) map[quint16(first + k)] = fromHex(arrayValues[k].toLatin1());
            values.clear();
        } else {
            const QString hex = t.mid(1, t.size() - 2);
            if (inArray) {
                arrayValues.push_back(hex);
                continue;
            }
            // A plain range gives consecutive codes values whose last unit rises by one: <0010>
            // <0011> <0627> maps 0x10 to U+0627 and 0x11 to U+0628.
            values.push_back(hex);
            if (mode == Char && values.size() == 2) {
                map[quint16(values[0].toUShort(nullptr, 16))] = fromHex(values[1].toLatin1());
                values.clear();
            } else if (mode == Range && values.size() == 3) {
                const quint16 first = quint16(values[0].toUShort(nullptr, 16)), last = quint16(values[1].toUShort(nullptr, 16));
                QString value = fromHex(values[2].toLatin1());
                // The counter is 32-bit, so a range ending at FFFF still stops; an empty value
                // maps nothing.
                for (quint32 code = first; code <= last && !value.isEmpty(); ++code) {
                    map[quint16(code)] = value;
                    value[value.size() - 1] = QChar(char16_t(value.back().unicode() + 1));
                }
                values.clear();
            }
        }
    }
    return map;
}

// A whole new ToUnicode map with one bfchar entry per code; ranges are never used.
QByteArray writeCMap(const std::map<quint16, QString>& map) {
    QByteArray out = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<std::pair<quint16, QString>> entries(map.begin(), map.end());
    // A block holds at most a hundred entries.
    for (size_t start = 0; start < entries.size(); start += 100) {
        const size_t end = std::min(entries.size(), start + 100);
        out += QByteArray::number(qulonglong(end - start)) + " beginbfchar\n";
        for (size_t k = start; k < end; ++k)
            out += '<' + QByteArray::number(entries[k].first, 16).rightJustified(4, '0').toUpper() + "> <" + toHex(entries[k].second) + ">\n";
        out += "endbfchar\n";
    }
    out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return out;
}

// A CIDFont's widths (/W [first [w w ...] first last w ...]), code by code.
std::map<quint16, QByteArray> readWidths(const QByteArray& dictionary, qsizetype* from, qsizetype* to) {
    // Widths are kept as their original text, so rewritten values keep their exact digits.
    std::map<quint16, QByteArray> widths;
    const qsizetype at = dictionary.indexOf("/W");
    if (at < 0) return widths;
    const qsizetype open = dictionary.indexOf('[', at);
    int nesting = 0;
    qsizetype close = open;
    // Scans to the bracket closing the /W array, counting nested ones. from and to then bound the
    // whole entry, key to closing bracket, so the caller can splice a new one there; with no /W
    // they stay untouched.
    for (; close < dictionary.size(); ++close) {
        if (dictionary[close] == '[') ++nesting;
        else if (dictionary[close] == ']' && --nesting == 0) break;
    }
    *from = at;
    *to = close + 1;
    const QByteArray body = dictionary.mid(open + 1, close - open - 1);
    static const QRegularExpression token(QStringLiteral("\\[|\\]|[-\\d.]+"));
    std::vector<QString> pending;
    bool inArray = false;
    quint16 next = 0;
    for (auto it = token.globalMatch(QString::fromLatin1(body)); it.hasNext();) {
        const QString t = it.next().captured(0);
        // An opening bracket turns the number just before it into the first code of a list, and
        // each width inside goes to the next code.
        if (t == u"[") inArray = true, next = quint16(pending.back().toUInt()), pending.clear();
        else if (t == u"]") inArray = false;
        else if (inArray) widths[next++] = t.toLatin1();
        else {
            pending.push_back(t);
            // Three numbers outside brackets are a range sharing one width: 10 12 500 gives codes
            // 10, 11 and 12 the width 500.
            if (pending.size() == 3) {
                for (quint32 c = pending[0].toUInt(); c <= pending[1].toUInt(); ++c) widths[quint16(c)] = pending[2].toLatin1();
                pending.clear();
            }
        }
    }
    return widths;
}

// True when any unit lies in the Unicode presentation-form blocks, which NFKC normalization maps
// back to base letters.
bool isPresentationForm(const QString& s) {
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if ((u >= 0xFB00 && u <= 0xFDFF) || (u >= 0xFE70 && u <= 0xFEFF)) return true;
    }
    return false;
}

bool isLetter(const QString& s) { return s.size() == 1 && s[0].isLetter(); }

} // namespace

namespace PdfText {

// A string of at least two units, all of them right-to-left, comes back reversed; any other string
// comes back unchanged.
QString extractedForm(const QString& text) {
    if (text.size() < 2) return text;
    for (QChar c : text)
        if (!isRightToLeft(c)) return text;
    QString reversed(text.size(), Qt::Uninitialized);
    std::reverse_copy(text.begin(), text.end(), reversed.begin());
    return reversed;
}

// Returns whether the file was rewritten. It returns false when nothing was recorded, the file
// can't be read, or no map and no widths changed; a failed write throws AppError.
bool fix(const QString& path, const PdfTextRecord& record, const QString& destination) {
    // Only Arabic text is recorded: without it, Qt's own names are right.
    bool anything = false;
    for (const PdfTextRecord::Page& page : record.pages()) anything = anything || !page.empty();
    if (!anything) return false;
    PdfFile pdf(path);
    if (!pdf.read()) return false;
    const std::vector<int> pages = pagesInOrder(pdf);

    struct Font {
        QString baseFont;
        int descendant = -1, toUnicode = -1;
        std::map<quint16, QString> recorded;   // code -> text, as recorded
        // Codes recorded with two different non-empty texts; their map entries are kept as the
        // file had them, apart from the presentation-form rewrite.
        std::set<quint16> conflicting;
        std::map<quint16, quint16> widthFrom;  // code -> code whose width it takes
    };
    std::map<int, Font> fonts;   // by object number

    for (size_t p = 0; p < pages.size(); ++p) {
        const std::map<QString, int> resources = pageFonts(pdf, pages[p]);
        const int contents = referenceAfter(pdf.dictionary(pages[p]), "Contents");
        // A page without /Contents shows nothing, so none of its fonts can be matched.
        const std::map<QString, std::vector<quint16>> shown = contents >= 0 ? shownCodes(pdf.streamData(contents)) : decltype(shown)();
        for (const auto& [resource, object] : resources) {
            Font& font = fonts[object];
            // Only Type0 fonts are taken up; any other keeps an empty baseFont and is passed over
            // both here and in the rewrite.
            if (font.baseFont.isEmpty()) {
                const QByteArray d = pdf.dictionary(object);
                if (!d.contains("/Type0")) continue;
                font.baseFont = nameAfter(d, "BaseFont");
                font.toUnicode = referenceAfter(d, "ToUnicode");
                const auto m = QRegularExpression(QStringLiteral("/DescendantFonts\\s*\\[\\s*(\\d+)\\s+0\\s+R")).match(QString::fromLatin1(d));
                font.descendant = m.hasMatch() ? m.captured(1).toInt() : -1;
            }
            // PDF pages beyond the record have nothing to match.
            if (p >= record.pages().size()) continue;
            const auto glyphs = record.pages()[p].find(font.baseFont);
            const auto codes = shown.find(resource);
            // Only a font every glyph of which on the page was recorded can be read from the record.
            if (glyphs == record.pages()[p].end() || codes == shown.end() || glyphs->second.size() != codes->second.size()) continue;
            const std::vector<PdfTextRecord::Glyph>& g = glyphs->second;
            for (size_t k = 0; k < g.size(); ++k) {
                const quint16 code = codes->second[k];
                QString text = g[k].text;
                // Two glyphs of one letter pair drawn at one place (Noto Naskh's lam-alef): the
                // second, with no advance of its own, reads as both, over the first's width.
                if (k > 0 && g[k].advance == 0 && near(g[k].position, g[k - 1].position) && isLetter(g[k].text) && isLetter(g[k - 1].text)) {
                    text = g[k - 1].text + g[k].text;
                    // The first code then stands for nothing and the second takes its width. For
                    // example, if code 0x20 has width 300 and code 0x21 width 0, 0x20 maps to no
                    // text and 0x21 maps to both letters, with width 300.
                    font.recorded[codes->second[k - 1]] = QString();
                    font.widthFrom[code] = codes->second[k - 1];
                }
                const auto known = font.recorded.find(code);
                // A code met again with a different text is conflicting only when both texts are
                // non-empty; an empty one simply gives way.
                if (known != font.recorded.end() && known->second != text && !(known->second.isEmpty() || text.isEmpty()))
                    font.conflicting.insert(code);
                // The first non-empty text wins, and a later non-empty text replaces an empty one.
                if (known == font.recorded.end() || known->second.isEmpty()) font.recorded[code] = text;
            }
        }
    }

    bool changed = false;
    for (auto& [object, font] : fonts) {
        // A font without a ToUnicode map has nothing to correct.
        if (font.baseFont.isEmpty() || font.toUnicode < 0) continue;
        std::map<quint16, QString> map = readCMap(pdf.streamData(font.toUnicode));
        // Presentation forms already in the map are normalized to base letters and reversed when
        // wholly right-to-left, for codes the record says nothing about too.
        std::map<quint16, QString> fixed = map;
        for (auto& [code, text] : fixed)
            if (isPresentationForm(text)) text = extractedForm(text.normalized(QString::NormalizationForm_KC));
        for (const auto& [code, text] : font.recorded) {
            // A conflicting code keeps the entry from the map.
            if (font.conflicting.count(code)) continue;
            // An empty recorded text removes the code, so the glyph extracts as nothing.
            if (text.isEmpty()) fixed.erase(code);
            else fixed[code] = extractedForm(text);
        }
        // The stream is replaced only when the map changed; the new one is uncompressed, and its
        // /Length counts the map's bytes.
        if (fixed != map) {
            pdf.replace(font.toUnicode, "<< /Length " + QByteArray::number(writeCMap(fixed).size()) + " >>\nstream\n" + writeCMap(fixed) +
                                            "endstream\n");
            changed = true;
        }
        // Widths are copied only from codes that have one. The new /W lists every code singly as
        // code [width] in code order and replaces the old entry between from and to.
        if (!font.widthFrom.empty() && font.descendant >= 0) {
            const QByteArray d = pdf.dictionary(font.descendant);
            qsizetype from = -1, to = -1;
            std::map<quint16, QByteArray> widths = readWidths(d, &from, &to);
            for (const auto& [code, source] : font.widthFrom)
                if (widths.count(source)) widths[code] = widths[source];
            QByteArray w = "/W [";
            for (const auto& [code, width] : widths) w += QByteArray::number(code) + " [" + width + "] ";
            w += "]";
            // A descendant without /W has nothing to splice into and is left as it was.
            if (from >= 0) {
                pdf.replace(font.descendant, d.left(from) + w + d.mid(to));
                changed = true;
            }
        }
    }
    // An empty destination rewrites the file in place.
    if (changed) pdf.write(destination.isEmpty() ? path : destination);
    return changed;
}

} // namespace PdfText
