#pragma once
#include <QString>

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

} // namespace XlsxWriterSupport
