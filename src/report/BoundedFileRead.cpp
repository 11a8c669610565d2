/*
 * Opens the path as a raw descriptor, uses fstat to refuse anything but an ordinary file, then
 * reads up to limit + 1 bytes into a buffer sized from the file, looping over short reads; every
 * failure throws through fail with the French reason.
 */
#include "report/BoundedFileRead.h"
#include "data/AppError.h"
#include "data/SystemError.h"
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BoundedFileRead {

namespace {

[[noreturn]] void fail(const char* verb, const QString& what, const QString& path, const QString& reason) {
    throw AppError(QStringLiteral("Impossible %1 %2 « %3 » : %4").arg(QLatin1String(verb), what, path, reason));
}

// Closes the descriptor whether read returns or throws, so neither a refusal nor a read error
// leaves it open.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

QByteArray read(const QString& path, qint64 limit, const QString& what) {
    // Non-blocking, so opening a pipe does not wait for a writer.
    Descriptor file{::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) fail("d'ouvrir", what, path, SystemError::text(errno));
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) fail("de lire", what, path, SystemError::text(errno));
    if (S_ISDIR(st.st_mode)) fail("de lire", what, path, SystemError::text(EISDIR));
    if (!S_ISREG(st.st_mode)) fail("de lire", what, path, QStringLiteral("Ce n'est pas un fichier ordinaire."));

    QByteArray bytes;
    // One byte beyond the smaller of size and limit: a 10-byte file with limit 100 gets an 11-byte
    // buffer and stops at end of file with 10 bytes, while a 500-byte file with limit 100 returns
    // 101 bytes.
    bytes.resize(qsizetype(std::min<qint64>(st.st_size, limit) + 1));
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(file.fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0) {
            // A read interrupted by a signal is simply retried.
            if (errno == EINTR) continue;
            fail("de lire", what, path, SystemError::text(errno));
        }
        if (n == 0) break;
        done += n;
    }
    // The buffer is cut to the bytes actually read, dropping the spare byte or any part the file
    // no longer fills.
    bytes.truncate(qsizetype(done));
    return bytes;
}

} // namespace BoundedFileRead
