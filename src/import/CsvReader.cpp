/*
 * Turns a CSV file's bytes into a SheetData. read checks the file size, and decode picks UTF-8 or
 * Windows-1252. parse then splits the text into rows and cells, using the separator that
 * detectSeparator chose from the first line. Exceeding the column, cell or byte limits throws
 * AppError at once. parse reports progress and checks for cancellation every thousand kept rows.
 */
#include "import/CsvReader.h"
#include "data/AppError.h"
#include "data/TextEncoding.h"
#include "import/ImportCancelled.h"
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace CsvReader {

namespace {
// The UTF-8 byte-order mark.
const QByteArray kBom("\xEF\xBB\xBF");

[[noreturn]] void tooLarge(const QString& what) {
    throw AppError(QStringLiteral("Le fichier dépasse la taille qu'un import peut lire (%1).").arg(what));
}
}

Encoding detectEncoding(const QByteArray& bytes) {
    if (bytes.startsWith(kBom)) return Encoding::Utf8;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // One invalid sequence anywhere in the bytes sends the whole file to Windows-1252. Plain ASCII
    // decodes cleanly and counts as UTF-8.
    const QString decoded = utf8.decode(bytes);   // decoding happens here, not in decode()
    return utf8.hasError() ? Encoding::Windows1252 : Encoding::Utf8;
}

QString decode(const QByteArray& bytes) {
    if (detectEncoding(bytes) == Encoding::Windows1252) return TextEncoding::fromWindows1252(bytes);
    // The Windows-1252 branch never sees a BOM, because a leading BOM always makes detectEncoding
    // answer Utf8.
    const QByteArray body = bytes.startsWith(kBom) ? bytes.mid(kBom.size()) : bytes;
    return QString::fromUtf8(body);
}

QChar detectSeparator(const QString& text) {
    int semicolons = 0, commas = 0;
    bool quoted = false;
    for (const QChar c : text) {
        // A line break inside quotes does not end the first line, and separators inside quotes are
        // not counted.
        if (c == u'"') quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r')) break;
        else if (!quoted && c == u';') ++semicolons;
        else if (!quoted && c == u',') ++commas;
    }
    // A tie goes to semicolons when there are any. "a;b,c;d" gives 2 against 1, so ';'. "a,b"
    // gives ','. A first line with neither falls back to ';'.
    return semicolons >= commas && semicolons > 0 ? QChar(u';') : commas > 0 ? QChar(u',') : QChar(u';');
}

SheetData parse(const QString& text, const QString& sheetName, const SheetLimits& limits, ImportProgress* progress) {
    SheetData sheet;
    sheet.name = sheetName;
    const QChar sep = detectSeparator(text);
    SheetRow row;
    QString field;
    bool quoted = false, fieldWasQuoted = false;
    int line = 1;
    qint64 cells = 0;
    auto endField = [&] {
        // An unquoted empty field becomes a null QVariant, while a quoted "" stays an empty
        // string. endRow trims both alike at the end of a row.
        row.cells.append(field.isEmpty() && !fieldWasQuoted ? QVariant() : QVariant(field));
        if (row.cells.size() > limits.maxColumns) tooLarge(QStringLiteral("plus de %1 colonnes").arg(limits.maxColumns));
        field.clear();
        fieldWasQuoted = false;
    };
    auto endRow = [&] {
        endField();
        // Trailing empty cells are dropped, so a line of separators only ends up empty and is
        // skipped. line still advances past it, so kept rows carry their true file line.
        while (!row.cells.isEmpty() && (row.cells.last().isNull() || row.cells.last().toString().isEmpty()))
            row.cells.removeLast();
        if (!row.cells.isEmpty()) {
            cells += row.cells.size();
            if (cells > limits.maxCells) tooLarge(QStringLiteral("plus de %1 cellules").arg(limits.maxCells));
            sheet.rows.append(row);
            if (progress && sheet.rows.size() % 1000 == 0) {
                progress->rowsRead(sheet.rows.size());
                if (progress->cancelled()) throw ImportCancelled();
            }
        }
        row = SheetRow();
    };
    const qsizetype n = text.size();
    row.line = line;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                // Inside quotes, a doubled quote is one literal quote: "a""b" reads as a"b.
                if (i + 1 < n && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                // Counts line breaks inside a quoted field, so the next row's line number stays
                // true. row.line stays the line where the row began.
                if (c == u'\n') ++line;
                field += c;
            }
        } else if (c == u'"' && field.isEmpty() && !fieldWasQuoted) {
            quoted = fieldWasQuoted = true;
        } else if (c == sep) {
            endField();
        } else if (c == u'\r' || c == u'\n') {
            // CRLF is taken as one line ending. A lone CR or a lone LF also ends the row.
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
            endRow();
            row.line = ++line;
        } else {
            field += c;
        }
    }
    if (quoted) throw AppError(QStringLiteral("Le fichier se termine au milieu d'un texte entre guillemets (ligne %1).").arg(row.line));
    // Ends a last line that has no final newline. After a trailing newline both tests are false,
    // so no empty row is added.
    if (!field.isEmpty() || !row.cells.isEmpty()) endRow();
    if (progress) progress->rowsRead(sheet.rows.size());
    return sheet;
}

SheetData read(const QString& path, const SheetLimits& limits, ImportProgress* progress) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Impossible d'ouvrir le fichier %1 : %2").arg(path, f.errorString()));
    // The size is checked before readAll loads the whole file into memory.
    if (f.size() > limits.maxFileBytes) tooLarge(QStringLiteral("plus de %1 octets").arg(limits.maxFileBytes));
    return parse(decode(f.readAll()), QFileInfo(path).completeBaseName(), limits, progress);
}

} // namespace CsvReader
