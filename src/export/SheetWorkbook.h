#pragma once
#include "export/XlsxWriterSupport.h"
#include <QStringList>
#include <QVariantList>

struct lxw_worksheet;
struct lxw_format;

// A plain workbook of named sheets: a bold heading row, then rows of typed cells (a text
// as text, whatever it looks like; a number; a date shown dd/mm/yyyy; a date and time;
// yes/no). Written under a temporary name and renamed once complete, as every file the
// program writes; every failure is an AppError naming the file and the reason.
class SheetWorkbook {
public:
    explicit SheetWorkbook(const QString& target);
    ~SheetWorkbook();   // without save(): nothing is written under the target's name
    SheetWorkbook(const SheetWorkbook&) = delete;
    SheetWorkbook& operator=(const SheetWorkbook&) = delete;

    // Starts a sheet (a name Excel accepts: at most 31 characters, none of []:*?/\) with its headings.
    void addSheet(const QString& name, const QStringList& headings);
    void writeRow(const QVariantList& cells);
    void save();

private:
    [[noreturn]] void fail(const QString& why) const { m_book.fail(why); }
    void check(int error) const { m_book.check(error); }
    XlsxWriterSupport::WorkbookFile m_book;
    lxw_worksheet* m_sheet = nullptr;
    lxw_format* m_heading = nullptr;
    lxw_format* m_text = nullptr;
    lxw_format* m_date = nullptr;
    lxw_format* m_dateTime = nullptr;
    QList<double> m_widths;
    int m_nextRow = 1;
};
