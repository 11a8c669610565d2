/*
 * Converts report templates to and from their JSON file format, and loads and saves them. Writing
 * walks template, pages, bands and text boxes into nested JSON objects, leaving out optional keys
 * that hold their defaults. Reading goes through a Reader that checks each key's type and range
 * and throws AppError naming the page, band and object where it failed; absent keys fall back to
 * the struct defaults, so what is written reads back. fromJson checks size and JSON syntax before
 * handing the root object to fromJsonObject.
 */
#include "report/ReportTemplateFile.h"
#include "report/JsonChecks.h"
#include "data/AppError.h"
#include "data/AtomicFile.h"
#include "report/BoundedFileRead.h"
#include "report/ReportTextParts.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace ReportTemplateFile {

namespace {

// The root's "format" key must equal this, so other JSON files are refused as templates.
const char* const kFormat = "tolve-report";
constexpr double kMaxMm = 10000;        // ten metres: no page is larger
// Limits on the arrays read: pages per template, bands per page, objects per band; kMaxObjects
// also caps the total over all bands.
constexpr int kMaxPages = 16, kMaxBands = 256, kMaxObjects = 20000;
// Limit passed to JsonChecks::text for every string key.
constexpr int kMaxText = 65536;

using Kind = ReportBand::Kind;
// Names used in the file for each band kind; the same table serves writing (nameOf) and reading
// (choice), so both stay in step. Each of the nine kinds has an entry.
const std::pair<Kind, const char*> kKinds[] = {
    {Kind::ReportTitle, "reportTitle"}, {Kind::PageHeader, "pageHeader"}, {Kind::Header, "header"},
    {Kind::GroupHeader, "groupHeader"}, {Kind::MasterData, "masterData"}, {Kind::GroupFooter, "groupFooter"},
    {Kind::Footer, "footer"},           {Kind::ReportSummary, "reportSummary"}, {Kind::PageFooter, "pageFooter"},
};
const std::pair<ReportText::HAlign, const char*> kHAligns[] = {
    {ReportText::HAlign::Left, "left"}, {ReportText::HAlign::Center, "center"}, {ReportText::HAlign::Right, "right"}};
const std::pair<ReportText::VAlign, const char*> kVAligns[] = {
    {ReportText::VAlign::Top, "top"}, {ReportText::VAlign::Center, "center"}, {ReportText::VAlign::Bottom, "bottom"}};

// Linear search of a name table; the empty result for a missing value is not reached with the
// tables here, which list every enumerator.
template <typename E, size_t N>
QString nameOf(const std::pair<E, const char*> (&table)[N], E value) {
    for (const auto& [v, n] : table)
        if (v == value) return QString::fromLatin1(n);
    return QString();
}

// An invalid colour is written as an empty string, an opaque one as #rrggbb, any other as
// #aarrggbb: red at alpha 128 gives "#80ff0000", nine characters, which Reader::color accepts by
// its length.
QString colorText(const QColor& c) {
    if (!c.isValid()) return QString();
    return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
}

QJsonObject fontJson(const ReportFont& f) {
    return {{"family", f.family}, {"size", f.pointSize}, {"bold", f.bold}, {"italic", f.italic}, {"underline", f.underline}};
}

// Keys that are always written come first; the ones below depend on the value.
QJsonObject textJson(const ReportText& o) {
    QJsonObject j{{"name", o.name}, {"left", o.left}, {"top", o.top}, {"width", o.width}, {"height", o.height},
                  {"text", o.text}, {"font", fontJson(o.font)}, {"hAlign", nameOf(kHAligns, o.hAlign)},
                  {"vAlign", nameOf(kVAligns, o.vAlign)}, {"frame", o.frame}, {"frameWidth", o.frameWidth},
                  {"color", colorText(o.color)}, {"visible", o.visible}, {"wordWrap", o.wordWrap},
                  {"rightToLeft", o.rightToLeft}};
    // Fill is written even when absent, as JSON null, which Reader::color reads back as an invalid
    // colour, that is no fill.
    j["fill"] = o.fill.isValid() ? QJsonValue(colorText(o.fill)) : QJsonValue();
    // Keys left out here read back with the same defaults: no format, no shrinking, first lines
    // kept.
    if (!o.displayFormat.isEmpty()) j["displayFormat"] = o.displayFormat;
    if (o.shrinkTo > 0) j["shrinkTo"] = o.shrinkTo;
    if (o.keepLastLines) j["keepLastLines"] = true;
    return j;
}

// Keys only some band kinds use are written only when set; objects always, possibly as an empty
// array.
QJsonObject bandJson(const ReportBand& b) {
    QJsonObject j{{"kind", nameOf(kKinds, b.kind)}, {"name", b.name}, {"height", b.height}};
    if (!b.dataSource.isEmpty()) j["dataSource"] = b.dataSource;
    if (!b.condition.isEmpty()) j["condition"] = b.condition;
    if (b.startNewPage) j["startNewPage"] = true;
    QJsonArray objects;
    for (const ReportText& o : b.objects) objects.append(textJson(o));
    j["objects"] = objects;
    return j;
}

// Reads one JSON object with checks; every failure names where it happened.
class Reader : public JsonChecks {
public:
    // The label and source given to JsonChecks start each failure message, so errors name the
    // template and where it came from (the path, when loaded from a file).
    explicit Reader(const QString& source) : JsonChecks(QStringLiteral("Le modèle de rapport"), source) {}

    // The values of an object's keys; an absent key gives the fallback.
    QJsonArray array(const QJsonObject& o, const char* key, const QString& where, int max) const {
        // The array goes to JsonChecks::list with its location as where.key and the caller's size
        // limit.
        return list(o.value(QLatin1String(key)), at(where, key), max);
    }
    // Range checks apply only to a present value; an absent key returns the fallback unchecked.
    double number(const QJsonObject& o, const char* key, double fallback, double min, double max, const QString& where) const {
        const QJsonValue v = o.value(QLatin1String(key));
        return v.isUndefined() ? fallback : JsonChecks::number(v, min, max, at(where, key));
    }
    bool flag(const QJsonObject& o, const char* key, bool fallback, const QString& where) const {
        const QJsonValue v = o.value(QLatin1String(key));
        return v.isUndefined() ? fallback : JsonChecks::flag(v, at(where, key));
    }
    // Null is taken like an absent key here, giving the fallback; a present value is checked
    // against kMaxText.
    QString text(const QJsonObject& o, const char* key, const QString& fallback, const QString& where) const {
        const QJsonValue v = o.value(QLatin1String(key));
        return v.isUndefined() || v.isNull() ? fallback : JsonChecks::text(v, kMaxText, at(where, key));
    }
    // Three outcomes: absent gives the fallback; null or an empty string gives an invalid colour;
    // anything else must be '#' and six or eight hex digits that QColor::fromString parses, such
    // as "#1a2b3c" or "#801a2b3c".
    QColor color(const QJsonObject& o, const char* key, const QColor& fallback, const QString& where) const {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) return fallback;
        if (v.isNull() || v.toString().isEmpty()) return QColor();
        const QString s = v.toString();
        // The length test comes first so that colour names such as "red" or short forms such as
        // "#abc", which QColor::fromString would accept, are refused.
        const bool shaped = s.startsWith(u'#') && (s.size() == 7 || s.size() == 9);
        const QColor c = shaped ? QColor::fromString(s) : QColor();
        if (!c.isValid()) fail(QStringLiteral("%1.%2 doit être une couleur #rrggbb").arg(where, QLatin1String(key)));
        return c;
    }
    // Matches the string against the table's names exactly, case included; the message quotes at
    // most 40 characters of the value.
    template <typename E, size_t N>
    E choice(const QJsonObject& o, const char* key, E fallback, const std::pair<E, const char*> (&table)[N], const QString& where) const {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) return fallback;
        for (const auto& [value, name] : table)
            if (v.toString() == QLatin1String(name)) return value;
        fail(QStringLiteral("%1.%2 : valeur inconnue « %3 »").arg(where, QLatin1String(key), v.toString().left(40)));
    }

private:
    // Builds the dotted location used in messages, e.g. where "page 1, bande 2" and key "height"
    // give "page 1, bande 2.height".
    static QString at(const QString& where, const char* key) { return where + u'.' + QLatin1String(key); }
};

// Starts from ReportFont's defaults, so any key the file leaves out keeps them; the size must lie
// between 0.5 and 500 points.
ReportFont readFont(const Reader& r, const QJsonObject& o, const QString& where) {
    ReportFont f;
    f.family = r.text(o, "family", f.family, where);
    f.pointSize = r.number(o, "size", f.pointSize, 0.5, 500, where);
    f.bold = r.flag(o, "bold", false, where);
    f.italic = r.flag(o, "italic", false, where);
    f.underline = r.flag(o, "underline", false, where);
    return f;
}

// Every key is optional; position may be negative but size may not, both within kMaxMm either way.
ReportText readText(const Reader& r, const QJsonObject& o, const QString& where) {
    ReportText t;
    t.name = r.text(o, "name", QString(), where);
    t.left = r.number(o, "left", 0, -kMaxMm, kMaxMm, where);
    t.top = r.number(o, "top", 0, -kMaxMm, kMaxMm, where);
    t.width = r.number(o, "width", 0, 0, kMaxMm, where);
    t.height = r.number(o, "height", 0, 0, kMaxMm, where);
    t.text = r.text(o, "text", QString(), where);
    // The text is parsed only to check it and the result is dropped; a parse error is passed
    // through Reader::fail so it carries the object's location.
    try {
        ReportTextParts::parse(t.text);   // an expression that cannot be read is refused now, not at printing
    } catch (const AppError& e) {
        r.fail(QStringLiteral("%1 : %2").arg(where, e.text()));
    }
    // The font object is optional; when present its own keys are located under where.font.
    if (o.contains(QLatin1String("font"))) t.font = readFont(r, r.object(o.value(QLatin1String("font")), where + QStringLiteral(".font")), where + QStringLiteral(".font"));
    t.hAlign = r.choice(o, "hAlign", t.hAlign, kHAligns, where);
    t.vAlign = r.choice(o, "vAlign", t.vAlign, kVAligns, where);
    t.frame = r.flag(o, "frame", false, where);
    t.frameWidth = r.number(o, "frameWidth", t.frameWidth, 0, 10, where);
    t.fill = r.color(o, "fill", QColor(), where);
    t.color = r.color(o, "color", t.color, where);
    t.visible = r.flag(o, "visible", true, where);
    t.displayFormat = r.text(o, "displayFormat", QString(), where);
    t.wordWrap = r.flag(o, "wordWrap", false, where);
    t.rightToLeft = r.flag(o, "rightToLeft", false, where);
    // 0 means never shrink, matching the writer, which leaves the key out when shrinkTo is 0.
    t.shrinkTo = r.number(o, "shrinkTo", 0, 0, 500, where);
    t.keepLastLines = r.flag(o, "keepLastLines", false, where);
    return t;
}

} // namespace

// Indented output, one key per line.
QByteArray toJson(const ReportTemplate& t) { return QJsonDocument(toJsonObject(t)).toJson(QJsonDocument::Indented); }

// Margins are always written as a nested object, even at their defaults; the version goes beside
// the format name for Reader::checkVersion to test on reading.
QJsonObject toJsonObject(const ReportTemplate& t) {
    QJsonArray pages;
    for (const ReportPage& p : t.pages) {
        QJsonArray bands;
        for (const ReportBand& b : p.bands) bands.append(bandJson(b));
        pages.append(QJsonObject{{"width", p.width}, {"height", p.height}, {"landscape", p.landscape},
                                 {"margins", QJsonObject{{"left", p.leftMargin}, {"top", p.topMargin},
                                                         {"right", p.rightMargin}, {"bottom", p.bottomMargin}}},
                                 {"bands", bands}});
    }
    return QJsonObject{{"format", QLatin1String(kFormat)}, {"version", kVersion}, {"name", t.name}, {"pages", pages}};
}

// Checks in this order: byte size against kMaxBytes (reported in whole megabytes, rounded down),
// JSON syntax with the parser's message and offset, then that the root is an object.
ReportTemplate fromJson(const QByteArray& json, const QString& source) {
    const Reader r(source);
    if (json.size() > kMaxBytes) r.fail(QStringLiteral("le fichier dépasse %1 Mo").arg(kMaxBytes / (1024 * 1024)));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        r.fail(QStringLiteral("ce n'est pas du JSON valide (%1, position %2)").arg(error.errorString()).arg(error.offset));
    if (!doc.isObject()) r.fail(QStringLiteral("ce n'est pas un modèle de rapport TOLVE"));
    return fromJsonObject(doc.object(), source);
}

// The format tag and version are checked before any page is read.
ReportTemplate fromJsonObject(const QJsonObject& root, const QString& source) {
    const Reader r(source);
    if (root.value(QLatin1String("format")).toString() != QLatin1String(kFormat))
        r.fail(QStringLiteral("ce n'est pas un modèle de rapport TOLVE"));
    r.checkVersion(root, kVersion);

    ReportTemplate t;
    t.name = r.text(root, "name", QString(), QStringLiteral("modèle"));
    // A running total over all pages and bands, so the cap covers the whole template: with 140
    // objects per band, the 143rd band brings it to 20020 and fails.
    int objectCount = 0;
    const QJsonArray pages = r.array(root, "pages", QStringLiteral("modèle"), kMaxPages);
    for (qsizetype pi = 0; pi < pages.size(); ++pi) {
        // Labels count from 1, so index 0 is "page 1".
        const QString pw = QStringLiteral("page %1").arg(pi + 1);
        const QJsonObject po = r.object(pages[pi], pw);
        ReportPage p;
        p.width = r.number(po, "width", p.width, 1, kMaxMm, pw);
        p.height = r.number(po, "height", p.height, 1, kMaxMm, pw);
        p.landscape = r.flag(po, "landscape", p.landscape, pw);
        if (po.contains(QLatin1String("margins"))) {
            const QString mw = pw + QStringLiteral(".margins");
            const QJsonObject m = r.object(po.value(QLatin1String("margins")), mw);
            // Each margin alone may reach the full page size, which is why width and height are
            // read first; the pair is checked together below, so on a 210 mm page left 100 and
            // right 110 pass here but sum to 210 and are refused.
            p.leftMargin = r.number(m, "left", p.leftMargin, 0, p.width, mw);
            p.topMargin = r.number(m, "top", p.topMargin, 0, p.height, mw);
            p.rightMargin = r.number(m, "right", p.rightMargin, 0, p.width, mw);
            p.bottomMargin = r.number(m, "bottom", p.bottomMargin, 0, p.height, mw);
        }
        // The default margins as well as given ones: what is saved (margins always
        // written) must read back.
        if (p.leftMargin + p.rightMargin >= p.width || p.topMargin + p.bottomMargin >= p.height)
            r.fail(QStringLiteral("%1 : les marges couvrent toute la page").arg(pw));
        const QJsonArray bands = r.array(po, "bands", pw, kMaxBands);
        for (qsizetype bi = 0; bi < bands.size(); ++bi) {
            const QString bw = QStringLiteral("%1, bande %2").arg(pw).arg(bi + 1);
            const QJsonObject bo = r.object(bands[bi], bw);
            ReportBand b;
            // Kind is the one required band key, since choice would otherwise fall back to
            // MasterData for an absent kind.
            if (!bo.contains(QLatin1String("kind"))) r.fail(QStringLiteral("%1 : genre de bande absent").arg(bw));
            b.kind = r.choice(bo, "kind", b.kind, kKinds, bw);
            b.name = r.text(bo, "name", QString(), bw);
            // A band may be no taller than its page, read above.
            b.height = r.number(bo, "height", 0, 0, p.height, bw);
            b.dataSource = r.text(bo, "dataSource", QString(), bw);
            b.condition = r.text(bo, "condition", QString(), bw);
            b.startNewPage = r.flag(bo, "startNewPage", false, bw);
            const QJsonArray objects = r.array(bo, "objects", bw, kMaxObjects);
            objectCount += int(objects.size());
            if (objectCount > kMaxObjects) r.fail(QStringLiteral("le modèle a plus de %1 objets").arg(kMaxObjects));
            for (qsizetype oi = 0; oi < objects.size(); ++oi) {
                // Each object's location, such as "page 1, bande 2, objet 3", starts its error
                // messages.
                const QString ow = QStringLiteral("%1, objet %2").arg(bw).arg(oi + 1);
                b.objects.push_back(readText(r, r.object(objects[oi], ow), ow));
            }
            p.bands.push_back(std::move(b));
        }
        t.pages.push_back(std::move(p));
    }
    return t;
}

// Serialises with toJson and writes the whole file through AtomicFile::writeAll.
void save(const QString& path, const ReportTemplate& reportTemplate) { AtomicFile::writeAll(path, toJson(reportTemplate)); }

ReportTemplate load(const QString& path) {
    // The read is bounded by the same kMaxBytes that fromJson checks, and the path becomes the
    // source named in error messages.
    return fromJson(BoundedFileRead::read(path, kMaxBytes, QStringLiteral("le modèle de rapport")), path);
}

} // namespace ReportTemplateFile
