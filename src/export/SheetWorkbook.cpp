/*
 * Writes a general workbook of one or more sheets through libxlsxwriter. Each sheet is started by
 * addSheet with a bold, frozen heading row and filled by writeRow, one row per call, each cell's
 * type chosen from its value's type. The four formats are created once and shared by every sheet.
 * addSheet resets the row counter and the widths, so rows always go to the last sheet added.
 */
#include "export/SheetWorkbook.h"
#include "export/XlsxWriterSupport.h"
#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <xlsxwriter.h>

namespace {
constexpr uint8_t TextNumberFormat = 49;   // the built-in "@"

// Excel's serial of a date and time (days since 30/12/1899).
double serialOf(const QDateTime& dt) {
    const qint64 days = QDate(1899, 12, 30).daysTo(dt.date());
    // For example, 1 January 1900 at noon is 2 days after the epoch plus 0.5, serial 2.5.
    return double(days) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}
}

SheetWorkbook::SheetWorkbook(const QString& target) : m_book(target) {
    m_heading = workbook_add_format(m_book.get());
    m_text = workbook_add_format(m_book.get());
    m_date = workbook_add_format(m_book.get());
    m_dateTime = workbook_add_format(m_book.get());
    if (!m_heading || !m_text || !m_date || !m_dateTime) fail(XlsxWriterSupport::reason(LXW_ERROR_MEMORY_MALLOC_FAILED, 0));
    format_set_bold(m_heading);
    format_set_num_format_index(m_text, TextNumberFormat);
    format_set_num_format(m_date, "dd/mm/yyyy");
    format_set_num_format(m_dateTime, "dd/mm/yyyy hh:mm");
}

SheetWorkbook::~SheetWorkbook() = default;

void SheetWorkbook::addSheet(const QString& name, const QStringList& headings) {
    static const QRegularExpression forbidden(QStringLiteral("[\\[\\]:*?/\\\\]"));
    // Characters a sheet name may not hold become underscores, and the name is cut to 31
    // characters. An empty name passes null, so the library picks the name.
    const QByteArray utf8 = QString(name).replace(forbidden, QStringLiteral("_")).left(31).toUtf8();
    m_sheet = workbook_add_worksheet(m_book.get(), utf8.isEmpty() ? nullptr : utf8.constData());
    if (!m_sheet) fail(QStringLiteral("La feuille « %1 » ne peut pas être ajoutée.").arg(name));
    m_nextRow = 1;
    m_widths.clear();
    for (int col = 0; col < headings.size(); ++col) {
        const QByteArray text = headings[col].toUtf8();
        check(worksheet_write_string(m_sheet, 0, lxw_col_t(col), text.constData(), m_heading));
        // The width is the heading's length plus 2, at least 10, so "Nom" gives 10; the column is
        // set to at most 60.
        m_widths.append(std::max<double>(10, headings[col].size() + 2));
        check(worksheet_set_column(m_sheet, lxw_col_t(col), lxw_col_t(col), std::min(60.0, m_widths[col]), nullptr));
    }
    worksheet_freeze_panes(m_sheet, 1, 0);
}

void SheetWorkbook::writeRow(const QVariantList& cells) {
    // A row written before any sheet creates an unnamed sheet without headings.
    if (!m_sheet) addSheet(QString(), {});
    const lxw_row_t row = lxw_row_t(m_nextRow++);
    for (int c = 0; c < cells.size(); ++c) {
        const QVariant& v = cells[c];
        const lxw_col_t col = lxw_col_t(c);
        switch (v.typeId()) {
        case QMetaType::UnknownType:
        // Invalid and null values leave the cell empty, as do non-finite numbers below.
        case QMetaType::Nullptr: break;
        case QMetaType::Double:
        case QMetaType::Int:
        case QMetaType::LongLong: {
            const double d = v.toDouble();
            if (std::isfinite(d)) check(worksheet_write_number(m_sheet, row, col, d, nullptr));
            break;
        }
        case QMetaType::Bool: check(worksheet_write_boolean(m_sheet, row, col, v.toBool(), nullptr)); break;
        case QMetaType::QDate:
            // A date is written as the serial of its midnight.
            check(worksheet_write_number(m_sheet, row, col, serialOf(QDateTime(v.toDate(), QTime(0, 0))), m_date));
            break;
        case QMetaType::QDateTime: check(worksheet_write_number(m_sheet, row, col, serialOf(v.toDateTime()), m_dateTime)); break;
        default: {
            // Any other type is written as text in the "@" format, unless it is null or its text
            // is empty.
            if (v.isNull()) break;
            const QByteArray text = v.toString().toUtf8();
            if (!text.isEmpty()) check(worksheet_write_string(m_sheet, row, col, text.constData(), m_text));
        }
        }
    }
}

void SheetWorkbook::save() { m_book.close(); }
