/*
 * Reads .xls workbooks through libfreexl. Workbook opens one file, closes it on destruction, lists
 * its sheet names and words every refusal with the file's path. read selects a sheet and refuses
 * it when its declared size breaks the limits, before any cell is read. It then walks every row
 * and column, turning each cell into one of the QVariant kinds SheetData lists, dropping rows with
 * no value and ending each row at its last value.
 */
#include "import/XlsReader.h"
#include "data/AppError.h"
#include "import/ImportCancelled.h"
#include <QDateTime>
#include <QFileInfo>
#include <freexl.h>

namespace XlsReader {

namespace {
class Workbook {
public:
    Workbook(const QString& path, const SheetLimits& limits) : m_path(path) {
        // The size is checked before libfreexl opens the file, so an oversized file is refused
        // without being parsed.
        if (QFileInfo(path).size() > limits.maxFileBytes)
            refuse(QStringLiteral("il dépasse %1 octets.").arg(limits.maxFileBytes));
        if (freexl_open(QFileInfo(path).absoluteFilePath().toLocal8Bit().constData(), &m_handle) != FREEXL_OK) {
            m_handle = nullptr;
            refuse(QStringLiteral("ce n'est pas un classeur Excel 97-2003 lisible."));
        }
    }
    ~Workbook() {
        if (m_handle) freexl_close(m_handle);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    QStringList names() const {
        unsigned int count = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) count = 0;
        QStringList names;
        // Sheet indexes go to libfreexl as unsigned short, hence the stop at 65535. A name that
        // cannot be read is kept as an empty string, so each position in the list is still the
        // sheet's index.
        for (unsigned int i = 0; i < count && i < 65535; ++i) {
            const char* name = nullptr;
            names << (freexl_get_worksheet_name(m_handle, static_cast<unsigned short>(i), &name) == FREEXL_OK && name
                          ? QString::fromUtf8(name) : QString());
        }
        return names;
    }

    const void* handle() const { return m_handle; }
    [[noreturn]] void refuse(const QString& why) const {
        throw AppError(QStringLiteral("Le classeur %1 ne peut pas être lu : %2").arg(m_path, why));
    }

private:
    QString m_path;
    const void* m_handle = nullptr;
};

QVariant cellValue(const FreeXL_CellValue& v) {
    switch (v.type) {
    // Integers become doubles, so every number reaches SheetData as a double.
    case FREEXL_CELL_INT: return double(v.value.int_value);
    case FREEXL_CELL_DOUBLE: return v.value.double_value;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: {
        const QString s = QString::fromUtf8(v.value.text_value);
        // An empty text counts as an empty cell, so it neither keeps a row nor widens it.
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case FREEXL_CELL_DATE: {
        // The date is expected as "yyyy-MM-dd" text; any other text is kept as it stands rather
        // than lost.
        const QDate d = QDate::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? QVariant(d) : QVariant(QString::fromUtf8(v.value.text_value));
    }
    case FREEXL_CELL_DATETIME: {
        const QDateTime dt = QDateTime::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid()) return QString::fromUtf8(v.value.text_value);
        // A date-time at midnight becomes a plain QDate, as SheetData asks for a date with no time
        // of day.
        return dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
    }
    case FREEXL_CELL_TIME: return QString::fromUtf8(v.value.text_value);
    default: return {};
    }
}
}

QStringList sheetNames(const QString& path, const SheetLimits& limits) { return Workbook(path, limits).names(); }

SheetData read(const QString& path, const QString& sheetName, const SheetLimits& limits, ImportProgress* progress) {
    Workbook book(path, limits);
    const QStringList names = book.names();
    if (names.isEmpty()) book.refuse(QStringLiteral("il ne contient aucune feuille."));
    // An empty name picks the first sheet. indexOf is exact and case-sensitive, and gives -1 for
    // an unknown name.
    const qsizetype index = sheetName.isEmpty() ? 0 : names.indexOf(sheetName);
    if (index < 0) book.refuse(QStringLiteral("il n'a pas de feuille « %1 ».").arg(sheetName));
    if (freexl_select_active_worksheet(book.handle(), static_cast<unsigned short>(index)) != FREEXL_OK)
        book.refuse(QStringLiteral("la feuille « %1 » est illisible.").arg(names[index]));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(book.handle(), &rows, &columns) != FREEXL_OK)
        book.refuse(QStringLiteral("la feuille « %1 » est illisible.").arg(names[index]));
    // Both limits apply to the declared dimensions before any cell is read: 10,000 rows of 1,000
    // columns is 10,000,000 cells, over the default 8,000,000.
    if (columns > limits.maxColumns) book.refuse(QStringLiteral("la feuille a plus de %1 colonnes.").arg(limits.maxColumns));
    if (qint64(rows) * columns > limits.maxCells) book.refuse(QStringLiteral("la feuille dépasse %1 cellules.").arg(limits.maxCells));

    SheetData sheet;
    sheet.name = names[index];
    for (unsigned int r = 0; r < rows; ++r) {
        SheetRow row;
        row.line = int(r) + 1;
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(book.handle(), r, c, &v) != FREEXL_OK) continue;
            const QVariant value = cellValue(v);
            if (value.isNull()) continue;
            while (row.cells.size() < c) row.cells.append(QVariant());
            row.cells.append(value);
        }
        if (!row.cells.isEmpty()) sheet.rows.append(row);
        // Progress goes out after every 1000 rows scanned (r = 999, 1999, ...), counting only the
        // rows kept, and a cancel is noticed only there, by throwing ImportCancelled.
        if (progress && r % 1000 == 999) {
            progress->rowsRead(sheet.rows.size());
            if (progress->cancelled()) throw ImportCancelled();
        }
    }
    if (progress) progress->rowsRead(sheet.rows.size());
    return sheet;
}

} // namespace XlsReader
