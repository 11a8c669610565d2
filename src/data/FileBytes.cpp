/*
 * Reads a whole small regular file through POSIX calls, with a descriptor that closes itself on
 * every exit, throws included, and turns each failure into an AppError naming the file.
 */
#include "data/FileBytes.h"
#include "data/AppError.h"
#include "data/SystemError.h"
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileBytes {

namespace {

[[noreturn]] void fail(const QString& path, const QString& reason) {
    throw AppError(QStringLiteral("Impossible de lire le fichier %1. %2").arg(SystemError::quoted(path), reason));
}

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

std::optional<QByteArray> readIfExists(const QString& path, qint64 maxBytes) {
    if (path.isEmpty()) return std::nullopt;
    // Non-blocking: opening a pipe must not wait for a writer.
    const Descriptor file{::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) {
        // Only a missing name means no file; any other open error, a loop of links for instance,
        // is reported.
        if (errno == ENOENT) return std::nullopt;
        fail(path, SystemError::text(errno));
    }
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) fail(path, SystemError::text(errno));
    if (S_ISDIR(info.st_mode)) fail(path, SystemError::text(EISDIR));
    if (!S_ISREG(info.st_mode)) fail(path, QStringLiteral("Ce n'est pas un fichier ordinaire."));
    if (info.st_size > maxBytes)
        fail(path, QStringLiteral("Le fichier dépasse %1 octets.").arg(maxBytes));

    // The size may grow while it is read: one byte more than allowed is enough to say so.
    QByteArray bytes(qsizetype(std::min<qint64>(info.st_size, maxBytes) + 1), Qt::Uninitialized);
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(file.fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0) {
            // A read interrupted by a signal is simply retried.
            if (errno == EINTR) continue;
            fail(path, SystemError::text(errno));
        }
        if (n == 0) break;
        done += n;
    }
    // With maxBytes 100 and a size seen of 100, a file that grew meanwhile fills all 101 bytes and
    // fails here; a file that shrank just yields the bytes read.
    if (done > maxBytes) fail(path, QStringLiteral("Le fichier dépasse %1 octets.").arg(maxBytes));
    bytes.truncate(qsizetype(done));
    return bytes;
}

} // namespace FileBytes
