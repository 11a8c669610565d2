/*
 * Reads a written .xlsx back for the tests. Each XML part is pulled out with the unzip tool and
 * walked with QXmlStreamReader. The constructor fetches five fixed parts and records the first
 * missing part or XML error. It then fills the sheet and filter names, the shared strings, and a
 * style table that joins each cellXfs entry to its font and fill by index. Last come the first
 * sheet's rows, columns, cells and autoFilter. Shared strings are read before the sheet so that
 * "s" cells resolve to their text.
 */
#include "WorkbookXml.h"
#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>

namespace {

// Walks every element of a part; an XML error is kept.
template <typename Fn>
void walk(const QByteArray& xml, const QString& part, QString& error, Fn&& onElement) {
    // Only start elements reach the callback, which may read on into the element's text.
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement) onElement(r);
    }
    // Only the first error across all parts is kept.
    if (r.hasError() && error.isEmpty()) error = part + ": " + r.errorString();
}

QString attr(const QXmlStreamReader& r, const char* name) { return r.attributes().value(QLatin1String(name)).toString(); }

} // namespace

QByteArray WorkbookXml::part(const QString& name) const {
    // unzip reads names as patterns, where a backslash makes a bracket stand for itself.
    QString pattern = name;
    // Without escaping, "[Content_Types].xml" would be read as a character class and match
    // nothing.
    pattern.replace(u'[', QStringLiteral("\\[")).replace(u']', QStringLiteral("\\]"));
    QProcess unzip;
    unzip.start("unzip", {"-p", m_path, pattern});
    // A timeout of 30 s or a failing exit gives an empty result, which the constructor reports as
    // an absent part.
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0) return {};
    return unzip.readAllStandardOutput();
}

WorkbookXml::WorkbookXml(const QString& path) : m_path(path) {
    QFile f(path);
    // A zip archive starts with the bytes "PK".
    m_isZip = f.open(QIODevice::ReadOnly) && f.read(2) == "PK";
    const QStringList parts = {"[Content_Types].xml", "xl/workbook.xml", "xl/sharedStrings.xml", "xl/styles.xml",
                               "xl/worksheets/sheet1.xml"};
    std::map<QString, QByteArray> xml;
    for (const QString& p : parts) {
        xml[p] = part(p);
        if (xml[p].isEmpty() && m_error.isEmpty()) m_error = p + ": absent";
    }

    // This part is walked only to check that it parses.
    walk(xml["[Content_Types].xml"], "[Content_Types].xml", m_error, [](QXmlStreamReader&) {});
    walk(xml["xl/workbook.xml"], "xl/workbook.xml", m_error, [&](QXmlStreamReader& r) {
        if (r.name() == u"sheet") sheetNames << attr(r, "name");
        if (r.name() == u"definedName" && attr(r, "name") == "_xlnm._FilterDatabase") filterName = r.readElementText();
    });

    QStringList strings;
    walk(xml["xl/sharedStrings.xml"], "xl/sharedStrings.xml", m_error, [&](QXmlStreamReader& r) {
        if (r.name() == u"t") strings << r.readElementText();
    });

    struct Font { QString name; double size = 0; bool bold = false; };
    std::vector<Font> fonts;
    std::vector<std::pair<QString, QString>> fills;
    bool inCellXfs = false, inFont = false, inFill = false;
    // Fonts and fills are stored in document order, so a fontId or fillId is a plain index. The
    // flags tie b, sz, name, patternFill and fgColor to the last font or fill opened. cellXfs
    // entries are read only between the cellXfs and cellStyles sections.
    walk(xml["xl/styles.xml"], "xl/styles.xml", m_error, [&](QXmlStreamReader& r) {
        const auto n = r.name();
        if (n == u"font") { fonts.emplace_back(); inFont = true; inFill = false; }
        else if (inFont && n == u"b") fonts.back().bold = true;
        else if (inFont && n == u"sz") fonts.back().size = attr(r, "val").toDouble();
        else if (inFont && n == u"name") fonts.back().name = attr(r, "val");
        else if (n == u"fill") { fills.emplace_back(); inFill = true; inFont = false; }
        else if (inFill && n == u"patternFill") fills.back().first = attr(r, "patternType");
        else if (inFill && n == u"fgColor") fills.back().second = attr(r, "rgb");
        else if (n == u"borders" || n == u"cellStyleXfs") { inFont = inFill = false; }
        else if (n == u"cellXfs") inCellXfs = true;
        else if (n == u"cellStyles") inCellXfs = false;
        else if (inCellXfs && n == u"xf") {
            Style s;
            s.numFmtId = attr(r, "numFmtId").toInt();
            // at() throws if an xf names a font index that was never read.
            const Font& font = fonts.at(size_t(attr(r, "fontId").toInt()));
            s.font = font.name;
            s.size = font.size;
            s.bold = font.bold;
            std::tie(s.fillPattern, s.fillColour) = fills.at(size_t(attr(r, "fillId").toInt()));
            styles.push_back(s);
        } else if (inCellXfs && n == u"alignment") styles.back().horizontal = attr(r, "horizontal");
    });

    QString ref;
    walk(xml["xl/worksheets/sheet1.xml"], "xl/worksheets/sheet1.xml", m_error, [&](QXmlStreamReader& r) {
        const auto n = r.name();
        if (n == u"row") {
            // Ends as the number of the last row element in the sheet.
            lastRow = attr(r, "r").toInt();
            if (!attr(r, "ht").isEmpty()) rowHeights[lastRow] = attr(r, "ht").toDouble();
        } else if (n == u"col") {
            // A col element covers every column from min to max.
            for (int c = attr(r, "min").toInt(); c <= attr(r, "max").toInt(); ++c)
                columns[c] = {attr(r, "width").toDouble(), attr(r, "style").toInt()};
        } else if (n == u"c") {
            // Kept so the following v element fills this cell; a missing t means a number.
            ref = attr(r, "r");
            cells[ref] = {attr(r, "t").isEmpty() ? QStringLiteral("n") : attr(r, "t"), QString(), attr(r, "s").toInt()};
        } else if (n == u"v") {
            Cell& c = cells[ref];
            const QString v = r.readElementText();
            // A shared-string cell's value is an index into strings; an index out of range gives
            // empty text.
            c.text = c.type == u"s" ? strings.value(v.toInt()) : v;
        } else if (n == u"autoFilter") {
            filterRange = attr(r, "ref");
        }
    });
}

// Null when the sheet has no element for that reference.
const WorkbookXml::Cell* WorkbookXml::cell(const QString& ref) const {
    const auto it = cells.find(ref);
    return it == cells.end() ? nullptr : &it->second;
}
