/*
 * Writes the single-sheet payroll workbook through libxlsxwriter. The constructor creates the
 * sheet and three formats. writeHeadings fills row 2, fixes the column count and creates the width
 * tracker. writeRow fills one row per call from row 3, never beyond that column count. finish
 * applies widths, the thin first row and the filter, and save closes the file.
 */
#include "export/ExportWorkbook.h"
#include "export/XlsxWriterSupport.h"
#include <algorithm>
#include <cmath>
#include <xlsxwriter.h>

namespace {

constexpr double FirstRowHeight = 5;
constexpr double HeadingHeight = 25;
constexpr lxw_color_t HeadingFill = 0xB4E0C6;   // RGB 180, 224, 198
constexpr uint8_t TextNumberFormat = 49;         // the built-in "@"

using XlsxWriterSupport::reason;

lxw_format* headingFormat(lxw_workbook* workbook) {
    lxw_format* f = workbook_add_format(workbook);
    if (!f) return nullptr;
    format_set_font_name(f, "Segoe UI");
    format_set_font_size(f, 11);
    format_set_bold(f);
    format_set_bg_color(f, HeadingFill);
    format_set_align(f, LXW_ALIGN_CENTER);
    return f;
}

} // namespace

ExportWorkbook::ExportWorkbook(const QString& target) : m_book(target) {
    // The first sheet of a new workbook in a French spreadsheet application.
    m_sheet = workbook_add_worksheet(m_book.get(), "Feuil1");
    m_heading = headingFormat(m_book.get());
    m_headingText = headingFormat(m_book.get());
    // Of the two heading formats, only the first column's carries the text number format, so that
    // column's heading matches its "@" cells.
    format_set_num_format_index(m_headingText, TextNumberFormat);
    m_text = workbook_add_format(m_book.get());
    format_set_num_format_index(m_text, TextNumberFormat);
    // Any null result ends construction through fail, with the library's memory-failure reason.
    if (!m_sheet || !m_heading || !m_headingText || !m_text) fail(reason(LXW_ERROR_MEMORY_MALLOC_FAILED, 0));
}

ExportWorkbook::~ExportWorkbook() = default;

void ExportWorkbook::writeHeadings(const QStringList& headings) {
    m_columns = int(headings.size());
    // emplace builds a new tracker sized to the column count, replacing any earlier one.
    m_widths.emplace(m_columns);
    // Row index 1 is the sheet's second row; row 0 stays empty and gets its height in finish.
    check(worksheet_set_row(m_sheet, 1, HeadingHeight, nullptr));
    for (int col = 0; col < m_columns; ++col) {
        const QByteArray text = headings[col].toUtf8();
        check(worksheet_write_string(m_sheet, 1, lxw_col_t(col), text.constData(), col == 0 ? m_headingText : m_heading));
        m_widths->heading(col, headings[col]);
    }
}

void ExportWorkbook::writeRow(const Row& values) {
    const lxw_row_t row = lxw_row_t(m_nextRow++);
    // Values beyond the headings are ignored, and a shorter row leaves its last cells empty.
    const int columns = std::min(m_columns, int(values.size()));
    for (int col = 0; col < columns; ++col) {
        const QVariant& v = values[size_t(col)];
        if (col < TextColumns) {
            if (v.isNull()) continue;
            const QString text = v.toString();
            const QByteArray utf8 = text.toUtf8();
            check(worksheet_write_string(m_sheet, row, lxw_col_t(col), utf8.constData(), col == 0 ? m_text : nullptr));
            m_widths->text(col, text);
        } else {
            if (v.isNull()) continue;
            const double number = v.toDouble();
            // A NaN or infinite value stops the export and names the column by its 1-based number.
            if (!std::isfinite(number)) fail(QStringLiteral("Une valeur de la colonne « %1 » n'est pas un nombre.").arg(col + 1));
            check(worksheet_write_number(m_sheet, row, lxw_col_t(col), number, nullptr));
            m_widths->number(col, number);
        }
    }
}

void ExportWorkbook::finish() {
    for (int col = 0; col < m_columns; ++col)
        check(worksheet_set_column(m_sheet, lxw_col_t(col), lxw_col_t(col), m_widths->width(col), col == 0 ? m_text : nullptr));
    check(worksheet_set_row(m_sheet, 0, FirstRowHeight, nullptr));
    // The filter spans row 2 to the last row written. With no data rows m_nextRow - 1 is 1, so it
    // covers the headings only.
    if (m_columns > 0) check(worksheet_autofilter(m_sheet, 1, 0, lxw_row_t(m_nextRow - 1), lxw_col_t(m_columns - 1)));
}

void ExportWorkbook::save() { m_book.close(); }
