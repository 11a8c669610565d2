#include "export/XlsxWriterSupport.h"
#include "data/SystemError.h"
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>

namespace XlsxWriterSupport {

QuietErrorStream::QuietErrorStream() {
    std::fflush(stderr);
    m_saved = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (m_saved >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
}

QuietErrorStream::~QuietErrorStream() {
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
        if (errnum != 0) return SystemError::text(errnum);
        return QStringLiteral("Le fichier ne peut pas être écrit.");
    default:
        return QStringLiteral("Erreur de la bibliothèque de classeurs : %1.").arg(QString::fromUtf8(lxw_strerror(lxw_error(error))));
    }
}

} // namespace XlsxWriterSupport
