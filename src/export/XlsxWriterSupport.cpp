/*
 * Builds a workbook with libxlsxwriter under the temporary path of an AtomicFile, and puts it
 * under its target only once the library has written it. WorkbookFile owns the library workbook
 * from construction until close(). close() passes it to workbook_close and then commits the file.
 * Each library error becomes an AppError through reason(), which uses the errno caught around the
 * close when there is one. QuietErrorStream sends the error stream to /dev/null for the length of
 * the close.
 */
#include "export/XlsxWriterSupport.h"
#include "data/AppError.h"
#include "data/SystemError.h"
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>

namespace XlsxWriterSupport {

QuietErrorStream::QuietErrorStream() {
    // Flushed first, so text already buffered reaches the real stream before it is redirected.
    std::fflush(stderr);
    m_saved = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // The stream is redirected only when the original could be saved, so the destructor always has
    // a descriptor to put back.
    if (m_saved >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
}

QuietErrorStream::~QuietErrorStream() {
    // Flushed before restoring, so anything the library buffered meanwhile goes to /dev/null and
    // not to the restored stream.
    std::fflush(stderr);
    if (m_saved < 0) return;
    ::dup2(m_saved, STDERR_FILENO);
    ::close(m_saved);
}

QString reason(int error, int errnum) {
    switch (lxw_error(error)) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return QStringLiteral("La mémoire est insuffisante.");
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        // errnum is the errno caught around the close; 0 means none was left, so the generic
        // message is used.
        if (errnum != 0) return SystemError::text(errnum);
        return QStringLiteral("Le fichier ne peut pas être écrit.");
    default:
        return QStringLiteral("Erreur de la bibliothèque de classeurs : %1.").arg(QString::fromUtf8(lxw_strerror(lxw_error(error))));
    }
}

WorkbookFile::WorkbookFile(const QString& target) : m_file(target) {
    m_file.handOverToPathWriter();
    const QByteArray path = QFile::encodeName(m_file.temporaryPath());
    m_workbook.reset(workbook_new(path.constData()));
    if (!m_workbook) fail(reason(LXW_ERROR_MEMORY_MALLOC_FAILED, 0));
}

WorkbookFile::~WorkbookFile() = default;

void WorkbookFile::FreeWorkbook::operator()(lxw_workbook* workbook) const { lxw_workbook_free(workbook); }

void WorkbookFile::fail(const QString& why) const {
    throw AppError(QStringLiteral("Impossible d'enregistrer le classeur ") + SystemError::quoted(m_file.target()) +
                   QStringLiteral(". ") + why);
}

void WorkbookFile::check(int error) const {
    if (error != LXW_NO_ERROR) fail(reason(error, 0));
}

void WorkbookFile::close() {
    lxw_error error;
    int errnum;
    {
        QuietErrorStream quiet;
        // Cleared so that an errno left by an earlier call is not reported as the cause.
        errno = 0;
        // release() gives ownership to the library before the call, so the unique_ptr never frees
        // the workbook a second time.
        error = workbook_close(m_workbook.release());   // frees the workbook, whatever the outcome
        errnum = errno;
    }
    if (error != LXW_NO_ERROR) fail(reason(error, errnum));
    // Reached only when the close succeeded; any failure throws above, leaving the target
    // untouched.
    m_file.commit();
}

} // namespace XlsxWriterSupport
