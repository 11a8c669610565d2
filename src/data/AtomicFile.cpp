#include "data/AtomicFile.h"
#include "data/AppError.h"
#include "data/SystemError.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString resolveLinks(const QString& target) {
    QFileInfo info(target);
    // A link may designate a file that does not exist yet: it is created there.
    for (int hops = 0; info.isSymLink() && hops < 40; ++hops) info = QFileInfo(info.symLinkTarget());
    return info.absoluteFilePath();
}

mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void syncFolder(const QString& folder) {
    // Makes the rename itself durable; a folder that cannot be opened is not an error.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

AtomicFile::AtomicFile(const QString& target) : m_target(target), m_final(resolveLinks(target)) {
    if (target.isEmpty()) throw AppError(QStringLiteral("Impossible de créer le fichier : aucun nom n'est donné."));
    const QFileInfo finalInfo(m_final);
    if (finalInfo.isDir()) fail(QStringLiteral("Impossible de créer le fichier"), EISDIR);
    QByteArray pattern = QFile::encodeName(finalInfo.absolutePath() + QStringLiteral("/.") + finalInfo.fileName() +
                                           QStringLiteral(".XXXXXX"));
    m_fd = ::mkstemp(pattern.data());
    if (m_fd < 0) fail(QStringLiteral("Impossible de créer le fichier"), errno);
    m_temp = QFile::decodeName(pattern);
    struct stat existing {};
    const bool replaces = ::stat(QFile::encodeName(m_final).constData(), &existing) == 0;
    ::fchmod(m_fd, replaces ? (existing.st_mode & 07777) : newFileMode());
}

AtomicFile::~AtomicFile() {
    if (m_fd >= 0) ::close(m_fd);
    if (!m_committed && !m_temp.isEmpty()) ::unlink(QFile::encodeName(m_temp).constData());
}

void AtomicFile::fail(const QString& what, int errnum) const {
    throw AppError(what + QLatin1Char(' ') + SystemError::quoted(m_target) + QStringLiteral(". ") + SystemError::text(errnum));
}

void AtomicFile::write(const QByteArray& bytes) { write(bytes.constData(), bytes.size()); }

void AtomicFile::write(const char* data, qint64 size) {
    if (m_fd < 0) fail(QStringLiteral("Erreur d'écriture du fichier"), EBADF);
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(QStringLiteral("Erreur d'écriture du fichier"), errno);
        }
        data += n;
        size -= n;
    }
}

void AtomicFile::handOverToPathWriter() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

void AtomicFile::commit() {
    const QByteArray temp = QFile::encodeName(m_temp);
    if (m_fd < 0) {
        // A path writer closed its own handle; open again to sync what it wrote.
        m_fd = ::open(temp.constData(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0) fail(QStringLiteral("Erreur d'écriture du fichier"), errno);
    }
    if (::fsync(m_fd) != 0) fail(QStringLiteral("Erreur d'écriture du fichier"), errno);
    const int rc = ::close(m_fd);
    m_fd = -1;
    if (rc != 0) fail(QStringLiteral("Erreur d'écriture du fichier"), errno);
    if (::rename(temp.constData(), QFile::encodeName(m_final).constData()) != 0)
        fail(QStringLiteral("Impossible de remplacer le fichier"), errno);
    m_committed = true;
    syncFolder(QFileInfo(m_final).absolutePath());
}

void AtomicFile::writeAll(const QString& target, const QByteArray& bytes) {
    AtomicFile file(target);
    file.write(bytes);
    file.commit();
}
