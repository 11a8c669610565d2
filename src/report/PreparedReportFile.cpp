/*
 * Turns prepared reports into a compact JSON document and back: a root with a format tag, a
 * version, the template, a list of style tables and a list of pages that name their table by
 * index. Each primitive is a short fixed-length array, and Reader checks every value against the
 * bounds below, failing with its place in the file. toJson and the first save write a report held
 * whole. The second save drives a PreparedDocument page by page, streaming each page into an
 * AtomicFile and adding the shared tables after the last page.
 */
#include "report/PreparedReportFile.h"
#include "report/JsonChecks.h"
#include "data/AppError.h"
#include "data/AtomicFile.h"
#include "report/BoundedFileRead.h"
#include "report/PreparedDocument.h"
#include "report/ReportTemplateFile.h"
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace PreparedReportFile {

namespace {

const char* const kFormat = "tolve-prepared";
constexpr double kMaxMm = 10000;   // a page, a box: as in a template
// A box lies from its page's margin, its band's top and its own offset, each up to a
// template's bound: whatever the layout makes of an accepted template reads back.
constexpr double kMaxPosition = 3 * kMaxMm;
// The page cap holds both when reading a file and when saving from a PreparedDocument.
constexpr qsizetype kMaxPages = 20000;
constexpr qsizetype kMaxTables = 1000;
constexpr qsizetype kMaxPerTable = 0xffff;   // style and object indexes are 16 bits
// The bound passed to JsonChecks::text for every string read: font families, object names and page
// texts.
constexpr qsizetype kMaxText = 65536;

// An alignment is written as the name at its enum's integer value and read back as the index of
// that name, so these lists must keep the enums' order.
const char* const kHAligns[] = {"left", "center", "right"};
const char* const kVAligns[] = {"top", "center", "bottom"};

// Always nine characters, alpha first: opaque black 0xff000000 gives "#ff000000", and 0x00ff0000
// is padded to "#00ff0000", the only form Reader::color accepts.
QString rgbaText(QRgb c) { return QStringLiteral("#%1").arg(c, 8, 16, QLatin1Char('0')); }

// Primitives are short arrays ([x, y, w, h, ...]): a document of hundreds of pages
// stays a few megabytes.
QJsonArray rectJson(const QRectF& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// Every field is written, including the flags that readStyle would take as false if they were
// absent.
QJsonObject styleJson(const TextStyle& s) {
    return {{"family", s.font.family}, {"size", s.font.pointSize}, {"bold", s.font.bold}, {"italic", s.font.italic},
            {"underline", s.font.underline}, {"hAlign", QLatin1String(kHAligns[int(s.hAlign)])},
            {"vAlign", QLatin1String(kVAligns[int(s.vAlign)])}, {"color", rgbaText(s.color)},
            {"wordWrap", s.wordWrap}, {"rightToLeft", s.rightToLeft}, {"shrinkTo", s.shrinkTo}, {"keepLastLines", s.keepLastLines}};
}

// Styles and object names keep their order, since texts and fills refer to them by position.
QJsonObject tableJson(const PreparedStyles& t) {
    QJsonArray styles, objects;
    for (const TextStyle& s : t.styles) styles.append(styleJson(s));
    for (const QString& name : t.objectNames) objects.append(name);
    return {{"styles", styles}, {"objects", objects}};
}

// A fill becomes [x, y, w, h, colour, object], a line [x1, y1, x2, y2, width] and a text [x, y, w,
// h, text, style, object]; these lengths are the ones readPage demands of each tuple.
QJsonObject pageJson(const PreparedPage& p, int table) {
    QJsonArray fills, lines, texts;
    for (const PreparedPage::Fill& f : p.fills) {
        QJsonArray a = rectJson(f.rect);
        a << rgbaText(f.color) << f.object;
        fills.append(a);
    }
    for (const PreparedPage::Line& l : p.lines)
        lines.append(QJsonArray{l.line.x1(), l.line.y1(), l.line.x2(), l.line.y2(), double(l.width)});
    for (const PreparedPage::Text& t : p.texts) {
        QJsonArray a = rectJson(t.rect);
        a << t.text << t.style << t.object;
        texts.append(a);
    }
    QJsonObject j{{"number", p.number}, {"width", p.size.width()}, {"height", p.size.height()},
                  {"fills", fills}, {"lines", lines}, {"texts", texts}};
    // A page without styles has table -1 and is written with null, which readPage takes as no
    // table.
    j["styles"] = table >= 0 ? QJsonValue(table) : QJsonValue();
    return j;
}

// Reads with checks; every failure names where it happened.
class Reader : public JsonChecks {
public:
    explicit Reader(const QString& source) : JsonChecks(QStringLiteral("Le document préparé"), source) {}
    using JsonChecks::number;

    QJsonArray array(const QJsonValue& v, const QString& where, qsizetype max) const { return list(v, where, max); }
    // A primitive: a list of exactly n values.
    QJsonArray tuple(const QJsonValue& v, qsizetype n, const QString& where) const {
        // A value that is not an array fails the same way as a wrong length, so rect and the
        // callers may use a[0] to a[n-1] freely.
        if (!v.isArray() || v.toArray().size() != n) fail(QStringLiteral("%1 doit être une liste de %2 valeurs").arg(where).arg(n));
        return v.toArray();
    }
    int index(const QJsonValue& v, qsizetype count, const QString& where) const {
        // A value that is not a number becomes -1 and fails; so does a fraction or anything from
        // count up. With count 0, as for a page without a style table, every index fails, so such
        // a page can hold no fill and no text.
        const double d = v.isDouble() ? v.toDouble() : -1;
        if (d != std::floor(d) || d < 0 || d >= double(count)) fail(QStringLiteral("%1 : renvoi hors limites").arg(where));
        return int(d);
    }
    bool flag(const QJsonObject& o, const char* key, const QString& where) const {
        // An absent key reads as false; a present one must pass JsonChecks::flag.
        const QJsonValue v = o.value(QLatin1String(key));
        return !v.isUndefined() && JsonChecks::flag(v, where + u'.' + QLatin1String(key));
    }
    QString text(const QJsonValue& v, const QString& where) const { return JsonChecks::text(v, kMaxText, where); }
    QRgb color(const QJsonValue& v, const QString& where) const {
        const QString s = v.toString();
        // Only #aarrggbb passes: "#ff0000" fails on its length, and a value that is not a string
        // reads as empty and fails too.
        bool ok = s.size() == 9 && s.startsWith(u'#');
        const uint c = ok ? s.mid(1).toUInt(&ok, 16) : 0;
        if (!ok) fail(QStringLiteral("%1 doit être une couleur #aarrggbb").arg(where));
        return c;
    }
    template <size_t N>
    int choice(const QJsonObject& o, const char* key, const char* const (&names)[N], const QString& where) const {
        // A missing key reads as an empty string and so matches no name; the message shows at most
        // 40 characters of the value.
        const QString v = o.value(QLatin1String(key)).toString();
        for (size_t i = 0; i < N; ++i)
            if (v == QLatin1String(names[i])) return int(i);
        fail(QStringLiteral("%1.%2 : valeur inconnue « %3 »").arg(where, QLatin1String(key), v.left(40)));
    }
    QRectF rect(const QJsonArray& a, const QString& where) const {
        // The position may be negative and reach kMaxPosition either way, while width and height
        // run from 0 to kMaxMm; the caller has already checked the array's length.
        return QRectF(number(a[0], -kMaxPosition, kMaxPosition, where), number(a[1], -kMaxPosition, kMaxPosition, where),
                      number(a[2], 0, kMaxMm, where), number(a[3], 0, kMaxMm, where));
    }

};

TextStyle readStyle(const Reader& r, const QJsonObject& o, const QString& where) {
    TextStyle s;
    s.font.family = r.text(o.value(QLatin1String("family")), where + QStringLiteral(".family"));
    s.font.pointSize = r.number(o.value(QLatin1String("size")), 0.5, 500, where + QStringLiteral(".size"));
    s.font.bold = r.flag(o, "bold", where);
    s.font.italic = r.flag(o, "italic", where);
    s.font.underline = r.flag(o, "underline", where);
    // Alignments have no default: a missing or unknown name fails the whole file.
    s.hAlign = ReportText::HAlign(r.choice(o, "hAlign", kHAligns, where));
    s.vAlign = ReportText::VAlign(r.choice(o, "vAlign", kVAligns, where));
    s.color = r.color(o.value(QLatin1String("color")), where + QStringLiteral(".color"));
    s.wordWrap = r.flag(o, "wordWrap", where);
    s.rightToLeft = r.flag(o, "rightToLeft", where);
    // Files written before texts could be made smaller hold neither.
    const QJsonValue shrink = o.value(QLatin1String("shrinkTo"));
    s.shrinkTo = shrink.isUndefined() ? 0 : r.number(shrink, 0, 500, where + QStringLiteral(".shrinkTo"));
    s.keepLastLines = r.flag(o, "keepLastLines", where);
    return s;
}

std::shared_ptr<const PreparedStyles> readTable(const Reader& r, const QJsonObject& o, const QString& where) {
    auto table = std::make_shared<PreparedStyles>();
    const QJsonArray styles = r.array(o.value(QLatin1String("styles")), where + QStringLiteral(".styles"), kMaxPerTable);
    for (qsizetype i = 0; i < styles.size(); ++i) {
        // Failures name the table and the position counted from 1, as in "table de styles 2, style
        // 3".
        const QString sw = QStringLiteral("%1, style %2").arg(where).arg(i + 1);
        table->styles.push_back(readStyle(r, r.object(styles[i], sw), sw));
    }
    const QJsonArray objects = r.array(o.value(QLatin1String("objects")), where + QStringLiteral(".objects"), kMaxPerTable);
    for (qsizetype i = 0; i < objects.size(); ++i)
        table->objectNames.push_back(r.text(objects[i], QStringLiteral("%1, objet %2").arg(where).arg(i + 1)));
    return table;
}

PreparedPage readPage(const Reader& r, const QJsonObject& o, const std::vector<std::shared_ptr<const PreparedStyles>>& tables,
                      const QString& where) {
    PreparedPage p;
    // The stored number is taken from 0 to 1e9 and truncated to int; it is not checked against the
    // page's place in the list.
    p.number = int(r.number(o.value(QLatin1String("number")), 0, 1e9, where + QStringLiteral(".number")));
    p.size = QSizeF(r.number(o.value(QLatin1String("width")), 1, kMaxMm, where + QStringLiteral(".width")),
                    r.number(o.value(QLatin1String("height")), 1, kMaxMm, where + QStringLiteral(".height")));
    const QJsonValue table = o.value(QLatin1String("styles"));
    // A null or absent value leaves p.styles empty; any other value must index the tables already
    // read, which is why fromJson reads styleTables before pages.
    if (!table.isNull() && !table.isUndefined()) p.styles = tables[size_t(r.index(table, qsizetype(tables.size()), where + QStringLiteral(".styles")))];
    const qsizetype styleCount = p.styles ? qsizetype(p.styles->styles.size()) : 0;
    const qsizetype objectCount = p.styles ? qsizetype(p.styles->objectNames.size()) : 0;
    // Bounded by the file's size, which is checked first.
    constexpr qsizetype many = std::numeric_limits<int>::max();

    const QJsonArray fills = r.array(o.value(QLatin1String("fills")), where + QStringLiteral(".fills"), many);
    p.fills.reserve(size_t(fills.size()));
    for (qsizetype i = 0; i < fills.size(); ++i) {
        const QString fw = QStringLiteral("%1, fond %2").arg(where).arg(i + 1);
        const QJsonArray a = r.tuple(fills[i], 6, fw);
        // The tuple is checked first, so a[0] to a[5] exist; an object index is below objectCount,
        // which kMaxPerTable keeps within 16 bits.
        p.fills.push_back({r.rect(a, fw), r.color(a[4], fw), quint16(r.index(a[5], objectCount, fw))});
    }
    const QJsonArray lines = r.array(o.value(QLatin1String("lines")), where + QStringLiteral(".lines"), many);
    p.lines.reserve(size_t(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString lw = QStringLiteral("%1, trait %2").arg(where).arg(i + 1);
        const QJsonArray a = r.tuple(lines[i], 5, lw);
        const QLineF line(r.number(a[0], -kMaxPosition, kMaxPosition, lw), r.number(a[1], -kMaxPosition, kMaxPosition, lw),
                          r.number(a[2], -kMaxPosition, kMaxPosition, lw), r.number(a[3], -kMaxPosition, kMaxPosition, lw));
        // The line width runs from 0 to 10 mm.
        p.lines.push_back({line, float(r.number(a[4], 0, 10, lw))});
    }
    const QJsonArray texts = r.array(o.value(QLatin1String("texts")), where + QStringLiteral(".texts"), many);
    p.texts.reserve(size_t(texts.size()));
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString tw = QStringLiteral("%1, texte %2").arg(where).arg(i + 1);
        const QJsonArray a = r.tuple(texts[i], 7, tw);
        // Style and object are each checked against their own list in the page's table.
        p.texts.push_back({r.rect(a, tw), r.text(a[4], tw), quint16(r.index(a[5], styleCount, tw)),
                           quint16(r.index(a[6], objectCount, tw))});
    }
    return p;
}

} // namespace

QByteArray toJson(const PreparedReport& report) {
    // Pages share their style tables; each table is written once.
    QHash<const PreparedStyles*, int> tableIndex;
    QJsonArray tables, pages;
    for (const PreparedPage& p : report.pages) {
        int table = -1;
        // Tables are told apart by address, not by content: pages sharing one PreparedStyles get
        // the same index, while two equal tables held apart are written twice. Indexes follow
        // first appearance, so pages with tables A, A, B get 0, 0, 1.
        if (const PreparedStyles* s = p.styles.get()) {
            if (!tableIndex.contains(s)) {
                tableIndex.insert(s, int(tables.size()));
                tables.append(tableJson(*s));
            }
            table = tableIndex.value(s);
        }
        pages.append(pageJson(p, table));
    }
    const QJsonObject root{{"format", QLatin1String(kFormat)}, {"version", kVersion},
                           {"template", ReportTemplateFile::toJsonObject(report.reportTemplate)},
                           {"styleTables", tables}, {"pages", pages}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

PreparedReport fromJson(const QByteArray& json, const QString& source) {
    const Reader r(source);
    // The size is checked before parsing, which is what lets readPage accept lists of any length.
    if (json.size() > kMaxBytes) r.fail(QStringLiteral("le fichier dépasse %1 Mo").arg(kMaxBytes / (1024 * 1024)));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        r.fail(QStringLiteral("ce n'est pas du JSON valide (%1, position %2)").arg(error.errorString()).arg(error.offset));
    const QJsonObject root = doc.object();
    // doc.object() of a top-level array is an empty object, so such a document fails here as well.
    if (!doc.isObject() || root.value(QLatin1String("format")).toString() != QLatin1String(kFormat))
        r.fail(QStringLiteral("ce n'est pas un document préparé TOLVE"));
    r.checkVersion(root, kVersion);

    PreparedReport report;
    try {
        report.reportTemplate = ReportTemplateFile::fromJsonObject(r.object(root.value(QLatin1String("template")), QStringLiteral("modèle")), source);
    } catch (const AppError& e) {
        // The template's own reason, without its file name a second time.
        const QString& reason = e.text();
        // Keeps only what follows " est illisible : " (17 characters) in the template's message; a
        // message without it is kept whole.
        const qsizetype cut = reason.indexOf(QStringLiteral(" est illisible : "));
        r.fail(QStringLiteral("modèle : ") + (cut < 0 ? reason : reason.mid(cut + 17)));
    }
    std::vector<std::shared_ptr<const PreparedStyles>> tables;
    // At most 1000 tables and 20000 pages, each failure naming the table or page counted from 1.
    const QJsonArray tableArray = r.array(root.value(QLatin1String("styleTables")), QStringLiteral("styleTables"), kMaxTables);
    for (qsizetype i = 0; i < tableArray.size(); ++i) {
        const QString tw = QStringLiteral("table de styles %1").arg(i + 1);
        tables.push_back(readTable(r, r.object(tableArray[i], tw), tw));
    }
    const QJsonArray pages = r.array(root.value(QLatin1String("pages")), QStringLiteral("pages"), kMaxPages);
    report.pages.reserve(size_t(pages.size()));
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QString pw = QStringLiteral("page %1").arg(i + 1);
        report.pages.push_back(readPage(r, r.object(pages[i], pw), tables, pw));
    }
    return report;
}

// Writes the whole JSON at once through AtomicFile::writeAll.
void save(const QString& path, const PreparedReport& report) { AtomicFile::writeAll(path, toJson(report)); }

// Pages are laid out as they are saved, so a document still being prepared gets completed here; an
// AppError from the layout, the size cap or the page cap leaves out.commit() unreached.
void save(const QString& path, PreparedDocument& document) {
    AtomicFile out(path);
    qint64 written = 0;
    auto write = [&](const QByteArray& bytes) {
        written += bytes.size();
        // The running total is checked before each piece is written, so a file that load would
        // refuse as too large is never committed.
        if (written > kMaxBytes)
            throw AppError(QStringLiteral("Le document préparé « %1 » dépasserait %2 Mo : il ne pourrait pas être rouvert")
                               .arg(path).arg(kMaxBytes / (1024 * 1024)));
        out.write(bytes);
    };
    auto compact = [](const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); };
    // The root object written piece by piece, the pages one at a time; the style tables
    // they share come last, once every page has named its own.
    QByteArray head = compact({{"format", QLatin1String(kFormat)}, {"version", kVersion},
                               {"template", ReportTemplateFile::toJsonObject(document.reportTemplate())}});
    // Dropping the brace lets further keys follow: the head then ends with ,"pages":[ and the loop
    // appends each page object.
    head.chop(1);   // the closing brace
    write(head + ",\"pages\":[");
    QHash<const PreparedStyles*, int> tableIndex;
    QJsonArray tables;
    int n = 1;
    // prepare(n) lays out page n if need be and turns false once the document has fewer pages,
    // which ends the list; every page after the first is preceded by a comma.
    for (; document.prepare(n); ++n) {
        // The cap is checked on the page about to be written, so page 20001 throws before any of
        // it is written.
        if (n > kMaxPages)
            throw AppError(QStringLiteral("Le document compte plus de %1 pages : il ne peut pas être enregistré").arg(kMaxPages));
        const PreparedPage p = document.page(n);
        int table = -1;
        if (const PreparedStyles* s = p.styles.get()) {
            if (!tableIndex.contains(s)) {
                tableIndex.insert(s, int(tables.size()));
                tables.append(tableJson(*s));
            }
            table = tableIndex.value(s);
        }
        write((n > 1 ? QByteArray(",") : QByteArray()) + compact(pageJson(p, table)));
    }
    // Key order does not matter to fromJson, which parses the whole document before reading
    // styleTables.
    write("],\"styleTables\":" + QJsonDocument(tables).toJson(QJsonDocument::Compact) + "}");
    out.commit();
}

// Reads at most kMaxBytes from path and parses them, naming path in every error.
PreparedReport load(const QString& path) {
    return fromJson(BoundedFileRead::read(path, kMaxBytes, QStringLiteral("le document préparé")), path);
}

} // namespace PreparedReportFile
