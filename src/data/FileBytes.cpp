#include "data/FileBytes.h"
#include "data/AppError.h"
#include "data/SystemError.h"
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileBytes {

namespace {
[[noreturn]] void fail(const QString& path, int errnum) {
    throw AppError(QStringLiteral("Impossible de lire le fichier %1. %2").arg(SystemError::quoted(path), SystemError::text(errnum)));
}
}

std::optional<QByteArray> readIfExists(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        fail(path, errno);
    }
    QByteArray bytes;
    int err = 0;
    struct stat info {};
    if (::fstat(fd, &info) != 0) err = errno;
    else if (S_ISDIR(info.st_mode)) err = EISDIR;
    char buffer[16384];
    while (err == 0) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno != EINTR) err = errno;
            continue;
        }
        if (n == 0) break;
        bytes.append(buffer, n);
    }
    ::close(fd);
    if (err != 0) fail(path, err);
    return bytes;
}

} // namespace FileBytes
