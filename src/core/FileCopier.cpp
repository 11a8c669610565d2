/*
 * Copies a regular file through POSIX descriptors into an AtomicFile. The source is opened and
 * checked with fstat first, and the destination is compared with it by device and inode. Chunks
 * are then read, with interrupted reads retried, and written out, with progress reported after
 * each one. The temporary copy goes to the caller's verify step before commit. Each failure throws
 * AppError carrying the system's message.
 */
#include "core/FileCopier.h"
#include "data/AtomicFile.h"
#include "data/SystemError.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using SystemError::quoted;
QString systemText(int err) { return SystemError::text(err); }

[[noreturn]] void failOpen(const QString& path, int err) {
    throw AppError(QStringLiteral("Impossible d'ouvrir le fichier %1. %2").arg(quoted(path), systemText(err)));
}
[[noreturn]] void failCreate(const QString& path, const QString& reason) {
    throw AppError(QStringLiteral("Impossible de créer le fichier %1. %2").arg(quoted(path), reason));
}

// Closes its descriptor on every path.
class FileHandle {
public:
    // -1 stands for no descriptor, and the destructor closes only a non-negative one.
    explicit FileHandle(int fd = -1) : m_fd(fd) {}
    ~FileHandle() { if (m_fd >= 0) ::close(m_fd); }
    // Copying is deleted, so exactly one FileHandle closes a given descriptor.
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// A read cut short by a signal before any data is retried. The result is 0 at end of file, or
// negative with errno set on any other error.
ssize_t readSome(int fd, char* buf, size_t size) {
    ssize_t n;
    do n = ::read(fd, buf, size);
    while (n < 0 && errno == EINTR);
    return n;
}

} // namespace

void FileCopier::copy(const QString& source, const QString& destination, const Progress& progress, const Verify& verify) {
    const QByteArray src = QFile::encodeName(source);
    const QByteArray dst = QFile::encodeName(destination);

    // O_CLOEXEC keeps the descriptor out of any program started later through exec.
    FileHandle in(::open(src.constData(), O_RDONLY | O_CLOEXEC));
    if (in.fd() < 0) failOpen(source, errno);
    struct stat srcInfo {};
    if (::fstat(in.fd(), &srcInfo) != 0) failOpen(source, errno);
    // Directories and other non-regular files are refused with the system's text for EISDIR.
    if (!S_ISREG(srcInfo.st_mode)) failOpen(source, EISDIR);

    struct stat dstInfo {};
    // A destination that does not exist yet fails stat and skips the same-file test.
    const bool dstExists = ::stat(dst.constData(), &dstInfo) == 0;
    // Writing a file over itself would destroy it before it is read.
    if (dstExists && dstInfo.st_dev == srcInfo.st_dev && dstInfo.st_ino == srcInfo.st_ino)
        failCreate(destination, QStringLiteral("Le processus ne peut pas accéder au fichier car ce fichier est utilisé par un autre processus."));

    // A new copy is as private as its original.
    AtomicFile out(destination, source);

    // total is the size at fstat time. The loop reads to end of file, not to st_size, so copied
    // can pass total if the source grows meanwhile.
    const qint64 total = qint64(srcInfo.st_size);
    qint64 copied = 0;
    std::vector<char> buffer(static_cast<size_t>(ChunkSize));
    for (;;) {
        const ssize_t n = readSome(in.fd(), buffer.data(), buffer.size());
        if (n < 0)
            throw AppError(QStringLiteral("Erreur de lecture du fichier %1. %2").arg(quoted(source), systemText(errno)));
        // An empty source ends here at once: progress is never called, and an empty copy goes to
        // verify and commit.
        if (n == 0) break;
        out.write(buffer.data(), n);
        copied += n;
        if (progress) progress(copied, total);
    }
    if (verify) verify(out.temporaryPath());
    // Commit comes after verify, so a verify that throws leaves the destination name untouched.
    out.commit();
}
