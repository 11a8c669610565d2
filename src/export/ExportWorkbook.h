#pragma once
#include "data/Dataset.h"
#include "export/ColumnWidths.h"
#include "export/XlsxWriterSupport.h"
#include <QStringList>
#include <optional>

struct lxw_worksheet;
struct lxw_format;

// The workbook PC PAIE imports, one worksheet: row 1 empty and 5 points high; row 2
// the headings in Segoe UI 11 bold on a green fill, centred, 25 points high, under an
// automatic filter; from row 3 one row per employee: the matricule as text in a
// column formatted as text ("@", so 007 keeps its zeros), the name, first name and
// cost centre as text, then numbers. Columns are fitted to their content.
//
// Written beside the chosen name under a temporary one and renamed once complete: a
// failure leaves no partial file, and a file already there stays as it was. Whatever
// the name's extension (".xls" too), the content is an .xlsx workbook. Every failure is
// an AppError naming the file and the reason.
class ExportWorkbook {
public:
    explicit ExportWorkbook(const QString& target);
    ~ExportWorkbook();   // without save(): nothing is written under the target's name
    ExportWorkbook(const ExportWorkbook&) = delete;
    ExportWorkbook& operator=(const ExportWorkbook&) = delete;

    void writeHeadings(const QStringList& headings);
    // The next employee: four texts (null for an empty cell), then numbers (null for an empty cell).
    void writeRow(const Row& values);
    // Column widths, the height of row 1 and the filter over the headings and the rows.
    void finish();
    void save();

    const QString& target() const { return m_book.target(); }

private:
    static constexpr int TextColumns = 4;
    [[noreturn]] void fail(const QString& reason) const { m_book.fail(reason); }
    void check(int error) const { m_book.check(error); }

    XlsxWriterSupport::WorkbookFile m_book;
    lxw_worksheet* m_sheet = nullptr;
    lxw_format* m_heading = nullptr;
    lxw_format* m_headingText = nullptr;   // the heading of the text column
    lxw_format* m_text = nullptr;
    std::optional<ColumnWidths> m_widths;
    int m_columns = 0;
    int m_nextRow = 2;
};
