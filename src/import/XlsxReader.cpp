/*
 * Reads .xlsx workbooks straight from the zip archive, whether from a file or from bytes in
 * memory. The constructor opens the archive and reads the relationships, the workbook and the
 * styles, which give the sheet list, the 1904 flag and which cell styles are dates. read() then
 * loads the shared strings once and streams one sheet's XML into SheetData. Every part goes
 * through parsePart, which inflates it in 64 KiB chunks into a QXmlStreamReader and hands each
 * token to a callback, refusing in French any part that is too large, too compressed or malformed.
 */
#include "import/XlsxReader.h"
#include "data/AppError.h"
#include "import/ImportCancelled.h"
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>
#include <zip.h>

namespace {
constexpr qint64 kChunk = 64 * 1024;
constexpr qint64 kSmallPart = 1024 * 1024;   // below it any ratio is fine (XML of few values packs well)

// Relationship targets are relative to xl/ unless they start with "/", which makes them archive
// paths: "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml", and "/xl/styles.xml" gives
// "xl/styles.xml".
QString resolvedTarget(const QString& target) {
    if (target.startsWith(u'/')) return target.mid(1);
    return QStringLiteral("xl/") + target;
}

// "BC12" -> 54 (0-based column), -1 without letters.
int columnOf(QStringView ref) {
    // Letters count in base 26 with A as 1, in either case, up to the first non-letter: B is 2 and
    // C is 3, so "BC" is 2×26+3 = 55, minus one for 0-based.
    int col = 0, letters = 0;
    for (const QChar c : ref) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z') col = col * 26 + (u - u'A' + 1);
        else if (u >= u'a' && u <= u'z') col = col * 26 + (u - u'a' + 1);
        else break;
        // Five letters or more return 1 << 20 (1048576), far past the default maxColumns of 1024,
        // so read() refuses the cell.
        if (++letters > 4) return 1 << 20;   // past any sheet's width
    }
    return letters == 0 ? -1 : col - 1;
}

}

// Both constructors open the archive and read the workbook at once, so a reader that exists has a
// sheet list and knows its date styles.
XlsxReader::XlsxReader(const QString& path, const SheetLimits& limits) : m_path(path), m_limits(limits) {
    openArchive();
    readWorkbook();
}

// m_bytes is a member, so the buffer the zip source reads stays alive as long as m_zip.
XlsxReader::XlsxReader(const QByteArray& bytes, const SheetLimits& limits) : m_bytes(bytes), m_limits(limits) {
    openArchive();
    readWorkbook();
}

XlsxReader::~XlsxReader() {
    if (m_zip) zip_discard(m_zip);
}

void XlsxReader::refuse(const QString& why) const {
    const QString name = m_path.isEmpty() ? QStringLiteral("Le classeur") : QStringLiteral("Le classeur %1").arg(m_path);
    throw AppError(QStringLiteral("%1 ne peut pas être lu : %2").arg(name, why));
}

void XlsxReader::openArchive() {
    if (!m_path.isEmpty()) {
        int error = 0;
        m_zip = zip_open(QFileInfo(m_path).absoluteFilePath().toLocal8Bit().constData(), ZIP_RDONLY, &error);
        if (!m_zip) refuse(QStringLiteral("ce n'est pas un classeur .xlsx (archive illisible)."));
        return;
    }
    zip_error_t error;
    zip_error_init(&error);
    // With freep 0, libzip never frees m_bytes's data. Once zip_open_from_source succeeds the
    // archive owns the source; on failure the source is freed here.
    zip_source_t* source = zip_source_buffer_create(m_bytes.constData(), zip_uint64_t(m_bytes.size()), 0, &error);
    if (source) {
        m_zip = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (!m_zip) zip_source_free(source);
    }
    zip_error_fini(&error);
    if (!m_zip) refuse(QStringLiteral("ce n'est pas un classeur .xlsx (archive illisible)."));
}

bool XlsxReader::parsePart(const QString& part, const TokenFn& fn) {
    const QByteArray name = part.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    // An absent part returns false instead of refusing, so each caller decides: only
    // xl/workbook.xml is required, while relationships, styles and shared strings may be missing.
    if (zip_stat(m_zip, name.constData(), ZIP_FL_NOCASE, &st) != 0) return false;
    // The ratio test applies only to parts declared above 1 MiB. A part declared at 2 MiB and
    // packed into 5 KiB has a ratio of 2097152 / 5120 = 409 in integer division, over the default
    // 200, and is refused; a zero packed size counts as 1.
    if ((st.valid & ZIP_STAT_SIZE) && (st.valid & ZIP_STAT_COMP_SIZE) && qint64(st.size) > kSmallPart &&
        st.size / std::max<zip_uint64_t>(st.comp_size, 1) > zip_uint64_t(m_limits.maxRatio))
        refuse(QStringLiteral("la partie %1 se décompresse en un volume démesuré (archive piégée).").arg(part));
    // Declared sizes come from the archive's own directory, so the running total in feed checks
    // the bytes actually inflated as well.
    if ((st.valid & ZIP_STAT_SIZE) && qint64(st.size) > m_limits.maxPartBytes)
        refuse(QStringLiteral("la partie %1 dépasse %2 octets une fois décompressée.").arg(part).arg(m_limits.maxPartBytes));
    zip_file_t* file = zip_fopen(m_zip, name.constData(), ZIP_FL_NOCASE);
    if (!file) refuse(QStringLiteral("la partie %1 est illisible.").arg(part));
    struct Closer {
        zip_file_t* f;
        ~Closer() { zip_fclose(f); }
    } closer{file};

    QXmlStreamReader xml;
    QByteArray chunk(kChunk, Qt::Uninitialized);
    qint64 total = 0;
    bool atEnd = false;
    // Each call appends one chunk to the XML reader. A read of zero bytes marks the part's end,
    // and a negative read a damaged part.
    auto feed = [&] {
        const zip_int64_t n = zip_fread(file, chunk.data(), zip_uint64_t(chunk.size()));
        if (n < 0) refuse(QStringLiteral("la partie %1 est endommagée.").arg(part));
        if (n == 0) {
            atEnd = true;
            return;
        }
        total += n;
        if (total > m_limits.maxPartBytes)
            refuse(QStringLiteral("la partie %1 dépasse %2 octets une fois décompressée.").arg(part).arg(m_limits.maxPartBytes));
        xml.addData(QByteArray(chunk.constData(), qsizetype(n)));
    };
    feed();
    for (;;) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::Invalid) {
            // The reader stops at the end of the data it has been given. While the part has more
            // bytes, that only calls for the next chunk; at the part's real end, a premature end
            // means malformed XML.
            if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && !atEnd) {
                feed();
                continue;
            }
            refuse(QStringLiteral("le XML de la partie %1 est incorrect (ligne %2 : %3).")
                       .arg(part).arg(xml.lineNumber()).arg(xml.errorString()));
        }
        if (t == QXmlStreamReader::DTD) refuse(QStringLiteral("la partie %1 déclare une DTD.").arg(part));
        if (t == QXmlStreamReader::EndDocument) break;
        fn(xml);
    }
    return true;
}

void XlsxReader::readWorkbook() {
    // Relationships are read first because workbook.xml names each sheet only by a relationship
    // id.
    QHash<QString, QString> targets;   // relationship id -> part
    QString stylesPart = QStringLiteral("xl/styles.xml");
    m_sharedPart = QStringLiteral("xl/sharedStrings.xml");
    parsePart(QStringLiteral("xl/_rels/workbook.xml.rels"), [&](QXmlStreamReader& x) {
        if (!x.isStartElement() || x.name() != u"Relationship") return;
        const QString target = resolvedTarget(x.attributes().value(QLatin1String("Target")).toString());
        const QStringView type = x.attributes().value(QLatin1String("Type"));
        targets.insert(x.attributes().value(QLatin1String("Id")).toString(), target);
        if (type.endsWith(u"/styles")) stylesPart = target;
        if (type.endsWith(u"/sharedStrings")) m_sharedPart = target;
    });
    const bool found = parsePart(QStringLiteral("xl/workbook.xml"), [&](QXmlStreamReader& x) {
        if (!x.isStartElement()) return;
        if (x.name() == u"workbookPr") {
            const QStringView v = x.attributes().value(QLatin1String("date1904"));
            m_1904 = v == u"1" || v == u"true";
        } else if (x.name() == u"sheet") {
            QString id;
            // The id attribute is matched by its local name, so it is found whatever namespace
            // prefix the file gives it.
            for (const QXmlStreamAttribute& a : x.attributes())
                if (a.name() == u"id") id = a.value().toString();
            const QString name = x.attributes().value(QLatin1String("name")).toString();
            QString part = targets.value(id);
            // A sheet whose id has no relationship falls back to a part named by its position: the
            // third sheet listed gives xl/worksheets/sheet3.xml.
            if (part.isEmpty()) part = QStringLiteral("xl/worksheets/sheet%1.xml").arg(m_sheets.size() + 1);
            m_sheets.append({name, part});
        }
    });
    if (!found) refuse(QStringLiteral("ce n'est pas un classeur .xlsx (xl/workbook.xml absent)."));
    if (m_sheets.isEmpty()) refuse(QStringLiteral("il ne contient aucune feuille."));
    // Styles come last, from the part the relationships named. Without that part m_dateStyles
    // stays empty and no number becomes a date.
    readStyles(stylesPart);
}

void XlsxReader::readStyles(const QString& part) {
    QHash<int, QString> codes;
    bool inCellXfs = false;
    parsePart(part, [&](QXmlStreamReader& x) {
        if (x.isStartElement()) {
            if (x.name() == u"numFmt")
                codes.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(), x.attributes().value(QLatin1String("formatCode")).toString());
            else if (x.name() == u"cellXfs") inCellXfs = true;
            else if (inCellXfs && x.name() == u"xf") {
                if (m_dateStyles.size() >= 65536) refuse(QStringLiteral("il déclare trop de styles."));
                const int id = x.attributes().value(QLatin1String("numFmtId")).toInt();
                m_dateStyles.append(isDateFormat(id, codes.value(id)));
            }
        } else if (x.isEndElement() && x.name() == u"cellXfs") {
            inCellXfs = false;
        }
    });
}

void XlsxReader::readSharedStrings() {
    // Read at most once per reader, on the first read(); listing sheet names never inflates the
    // shared strings.
    if (m_sharedRead) return;
    m_sharedRead = true;
    QString current;
    bool inItem = false, inText = false, inPhonetic = false;
    qint64 bytes = 0;
    parsePart(m_sharedPart, [&](QXmlStreamReader& x) {
        if (x.isStartElement()) {
            if (x.name() == u"si") {
                inItem = true;
                current.clear();
            } else if (x.name() == u"rPh") {
                inPhonetic = true;
            } else if (inItem && !inPhonetic && x.name() == u"t") {
                inText = true;
            }
        } else if (x.isEndElement()) {
            if (x.name() == u"si") {
                inItem = false;
                // The limit counts two bytes per UTF-16 character plus 32 per item, so a
                // 10-character text counts 52.
                bytes += current.size() * 2 + 32;
                if (bytes > m_limits.maxSharedBytes)
                    refuse(QStringLiteral("ses textes partagés dépassent %1 octets.").arg(m_limits.maxSharedBytes));
                m_shared.append(current);
            } else if (x.name() == u"rPh") {
                inPhonetic = false;
            } else if (x.name() == u"t") {
                inText = false;
            }
        } else if (inText && x.isCharacters()) {
            current += x.text();
        }
    });
}

QStringList XlsxReader::sheetNames() const {
    QStringList names;
    for (const SheetEntry& s : m_sheets) names << s.name;
    return names;
}

SheetData XlsxReader::read(const QString& sheetName, ImportProgress* progress) {
    const SheetEntry* entry = sheetName.isEmpty() ? &m_sheets.first() : nullptr;
    for (const SheetEntry& s : m_sheets)
        if (!entry && s.name == sheetName) entry = &s;
    if (!entry) refuse(QStringLiteral("il n'a pas de feuille « %1 ».").arg(sheetName));
    readSharedStrings();

    SheetData sheet;
    sheet.name = entry->name;
    SheetRow row;
    int rowNumber = 0, column = -1;
    qint64 cells = 0;
    // The cell being read.
    QString type, value, inlineText;
    int style = 0;
    bool inValue = false, inInline = false, inInlineText = false, inPhonetic = false;

    auto endRow = [&] {
        while (!row.cells.isEmpty() && row.cells.last().isNull()) row.cells.removeLast();
        if (row.cells.isEmpty()) return;
        cells += row.cells.size();
        if (cells > m_limits.maxCells) refuse(QStringLiteral("la feuille dépasse %1 cellules.").arg(m_limits.maxCells));
        row.line = rowNumber;
        sheet.rows.append(row);
        if (progress && sheet.rows.size() % 1000 == 0) {
            progress->rowsRead(sheet.rows.size());
            if (progress->cancelled()) throw ImportCancelled();
        }
    };
    auto cellValue = [&]() -> QVariant {
        if (type == u"s") {
            bool ok = false;
            const qsizetype i = value.trimmed().toLongLong(&ok);
            // An "s" cell holds an index into m_shared, which is in the part's order. An index
            // that is not a number, or that lies outside the list, refuses the workbook.
            if (!ok || i < 0 || i >= m_shared.size()) refuse(QStringLiteral("une cellule renvoie à un texte partagé absent."));
            return m_shared[i];
        }
        if (type == u"inlineStr") return inlineText;
        if (type == u"str" || type == u"e") return value.isEmpty() ? QVariant() : QVariant(value);
        // From here on a cell with no value is empty, so an empty boolean or number never becomes
        // false or 0.
        if (value.isEmpty()) return {};
        if (type == u"b") return value.trimmed() == u"1" || value.trimmed() == u"true";
        // The value is ISO 8601 text. A midnight value becomes a plain QDate, and text that does
        // not parse is kept as it stands.
        if (type == u"d") {
            const QDateTime dt = QDateTime::fromString(value.trimmed(), Qt::ISODate);
            if (!dt.isValid()) return value;
            return dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
        }
        bool ok = false;
        const double d = value.trimmed().toDouble(&ok);
        if (!ok) return value;
        // A number becomes a date when its style is a date style. A cell without an s attribute
        // gets style 0, since toInt gives 0 for an empty value, and a serial that dateFromSerial
        // rejects stays a number.
        if (style >= 0 && style < m_dateStyles.size() && m_dateStyles[style]) {
            QVariant date = dateFromSerial(d, m_1904);
            if (date.isValid()) return date;
        }
        return d;
    };

    parsePart(entry->part, [&](QXmlStreamReader& x) {
        if (x.isStartElement()) {
            const QStringView n = x.name();
            if (n == u"row") {
                const QStringView r = x.attributes().value(QLatin1String("r"));
                bool ok = false;
                const int number = r.toInt(&ok);
                rowNumber = ok && number > rowNumber ? number : rowNumber + 1;
                row = SheetRow();
                column = -1;
            } else if (n == u"c") {
                const QStringView r = x.attributes().value(QLatin1String("r"));
                // A cell without r, or with a reference that has no letters, takes the next
                // column, so cells keep their order.
                const int c = r.isEmpty() ? column + 1 : columnOf(r);
                column = c < 0 ? column + 1 : c;
                if (column >= m_limits.maxColumns)
                    refuse(QStringLiteral("la feuille a des valeurs au-delà de la colonne %1.").arg(m_limits.maxColumns));
                type = x.attributes().value(QLatin1String("t")).toString();
                style = x.attributes().value(QLatin1String("s")).toInt();
                value.clear();
                inlineText.clear();
            } else if (n == u"v") {
                inValue = true;
            } else if (n == u"is") {
                inInline = true;
            } else if (n == u"rPh") {
                inPhonetic = true;
            } else if (inInline && !inPhonetic && n == u"t") {
                inInlineText = true;
            }
        } else if (x.isEndElement()) {
            const QStringView n = x.name();
            if (n == u"v") inValue = false;
            else if (n == u"is") inInline = false;
            else if (n == u"rPh") inPhonetic = false;
            else if (n == u"t") inInlineText = false;
            else if (n == u"c") {
                const QVariant v = cellValue();
                if (!v.isNull()) {
                    while (row.cells.size() < column) row.cells.append(QVariant());
                    if (row.cells.size() == column) row.cells.append(v);
                    else row.cells[column] = v;
                }
            } else if (n == u"row" || n == u"sheetData") {
                endRow();
                row = SheetRow();
            }
        } else if (x.isCharacters()) {
            if (inValue) value += x.text();
            else if (inInlineText) inlineText += x.text();
        }
    });
    if (progress) progress->rowsRead(sheet.rows.size());
    return sheet;
}

bool XlsxReader::isDateFormat(int id, const QString& code) {
    // The built-in number format ids the code counts as dates or times, whatever the code string
    // holds.
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58)) return true;
    // Any other built-in id with no code is not a date. Ids from 164 up, and any id given a code,
    // are decided by scanning the code.
    if (id < 164 && code.isEmpty()) return false;
    // Letters of a date or a time count outside quoted texts, escaped characters and
    // brackets (colours, conditions); "[h]" is an elapsed time.
    bool quoted = false, bracket = false;
    QString kept, inBracket;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            if (c == u'"') quoted = false;
        } else if (bracket) {
            if (c != u']') {
                inBracket += c.toLower();
                continue;
            }
            bracket = false;
            static const QRegularExpression elapsed(QStringLiteral("^[hms]+$"));
            // Only a bracket made wholly of h, m and s is kept, so "[h]:mm" counts as a time,
            // while "[Red]0.00" keeps only "0.00" and stays a number.
            if (elapsed.match(inBracket).hasMatch()) kept += inBracket;
            inBracket.clear();
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u'[') {
            bracket = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u';') {
            break;   // the first section says it
        } else {
            kept += c.toLower();
        }
    }
    // Any d, m, y, h or s left makes the format a date or a time: "dd/mm/yyyy" is one, while
    // "0.00" and "General" are not.
    for (const QChar c : kept)
        if (c == u'd' || c == u'm' || c == u'y' || c == u'h' || c == u's') return true;
    return false;
}

QVariant XlsxReader::dateFromSerial(double serial, bool base1904) {
    if (!std::isfinite(serial) || serial < 0 || serial > 2958465.0) return {};   // 31/12/9999
    // Splits the serial into whole days and a fraction rounded to the nearest second: 1.75 gives
    // day 1 and 64800 seconds (18:00).
    double days = std::floor(serial);
    qint64 seconds = qint64(std::llround((serial - days) * 86400.0));
    // A fraction that rounds up to a full day moves to the next day at 00:00, so the time stays
    // under 24 hours.
    if (seconds >= 86400) {
        days += 1;
        seconds -= 86400;
    }
    QDate date;
    if (base1904) {
        date = QDate(1904, 1, 1).addDays(qint64(days));
    } else {
        // Serial 60 is 29/02/1900, a day that never was; the days before it are one less.
        if (days < 61) days += 1;
        // With the shift, serial 1 is day 2 from 1899-12-30, which is 1900-01-01, and serial 61 is
        // 1900-03-01.
        date = QDate(1899, 12, 30).addDays(qint64(days));
    }
    // A whole-day serial gives a QDate, and any time of day gives a QDateTime.
    if (seconds == 0) return date;
    return QDateTime(date, QTime(0, 0).addSecs(int(seconds)));
}
