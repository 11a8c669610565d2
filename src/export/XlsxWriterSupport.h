#pragma once
#include "data/AtomicFile.h"
#include <QString>
#include <memory>

struct lxw_workbook;

// What the workbook writers share around libxlsxwriter.
namespace XlsxWriterSupport {

// The library prints its own diagnostics, in English, on the error stream; the
// writers report a failure themselves, in French, so they are kept off it meanwhile.
class QuietErrorStream {
public:
    QuietErrorStream();
    ~QuietErrorStream();
    QuietErrorStream(const QuietErrorStream&) = delete;
    QuietErrorStream& operator=(const QuietErrorStream&) = delete;

private:
    int m_saved = -1;
};

// A library error (an lxw_error) in French; errnum, when set, says why a file failed.
QString reason(int error, int errnum);

// A workbook written under a temporary name beside its target and renamed once closed: a
// failure leaves no partial file, and a file already there stays as it was. Every failure
// is an AppError naming the target and the reason.
class WorkbookFile {
public:
    explicit WorkbookFile(const QString& target);
    ~WorkbookFile();   // without close(): nothing is written under the target's name
    WorkbookFile(const WorkbookFile&) = delete;
    WorkbookFile& operator=(const WorkbookFile&) = delete;

    lxw_workbook* get() const { return m_workbook.get(); }
    const QString& target() const { return m_file.target(); }
    [[noreturn]] void fail(const QString& why) const;
    void check(int error) const;   // fails on any library error
    // Writes the workbook and puts it under the target's name.
    void close();

private:
    struct FreeWorkbook {
        void operator()(lxw_workbook* workbook) const;
    };
    AtomicFile m_file;
    std::unique_ptr<lxw_workbook, FreeWorkbook> m_workbook;
};

} // namespace XlsxWriterSupport
