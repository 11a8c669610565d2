#include "data/AtomicFile.h"
#include "data/AppError.h"
#include "data/SystemError.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kRandomLength = 6;   // mkstemp's XXXXXX
// What a database engine writes beside a database file: the temporary one's go with it.
const char* const kCompanions[] = {"-journal", "-wal", "-shm"};
constexpr int kLongestCompanion = 8;
constexpr int kHashLength = 8;

QMutex& modeLock() {
    static QMutex lock;
    return lock;
}
QString& modeReference() {
    static QString path;
    return path;
}

QString resolveLinks(const QString& target) {
    QFileInfo info(target);
    // A link may designate a file that does not exist yet: it is created there.
    for (int hops = 0; info.isSymLink() && hops < 40; ++hops) info = QFileInfo(info.symLinkTarget());
    return info.absoluteFilePath();
}

mode_t userMask() {
    // Read without changing it: another thread may be creating a file meanwhile.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (!line.startsWith("Umask:")) continue;
            bool ok = false;
            const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok) return mode_t(mask);
        }
    }
    return 022;
}

// Personnel data: the owner and the group at most, never the others.
mode_t newFileMode(const QString& model) {
    QString reference = model;
    if (reference.isEmpty()) {
        QMutexLocker locked(&modeLock());
        reference = modeReference();
    }
    struct stat info {};
    if (!reference.isEmpty() && ::stat(QFile::encodeName(reference).constData(), &info) == 0) return info.st_mode & 0660;
    return 0660 & ~userMask();
}

void syncFolder(const QString& folder) {
    // Makes the rename itself durable; a folder that cannot be opened is not an error.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

long longestName(const QByteArray& folder) {
    const long n = ::pathconf(folder.constData(), _PC_NAME_MAX);
    return n > 0 ? n : 255;
}

quint32 nameHash(const QByteArray& name) {
    quint32 h = 2166136261u;   // FNV-1a: the same on every run and machine
    for (const char c : name) h = (h ^ quint8(c)) * 16777619u;
    return h;
}

bool isRandomPart(const QByteArray& s) {
    if (s.size() != kRandomLength) return false;
    for (const char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// "." + stem + "." + XXXXXX, maybe followed by a companion's suffix: the stem, the main
// file's name and whether it is a companion; nothing for another name.
struct TemporaryName {
    QByteArray stem;
    QByteArray mainName;
    bool companion = false;
};
std::optional<TemporaryName> readTemporaryName(const QByteArray& name) {
    if (!name.startsWith('.')) return std::nullopt;
    QByteArray main = name;
    bool companion = false;
    for (const char* suffix : kCompanions) {
        if (main.endsWith(suffix)) {
            main.chop(qsizetype(qstrlen(suffix)));
            companion = true;
            break;
        }
    }
    const qsizetype dot = main.size() - kRandomLength - 1;
    if (dot < 2 || main[dot] != '.' || !isRandomPart(main.mid(dot + 1))) return std::nullopt;
    return TemporaryName{main.mid(1, dot - 1), main, companion};
}

// Stems of the files the program writes, or a shortened one (which ends with its hash):
// another hidden file that merely looks like a temporary name is left alone.
bool isProgramStem(const QByteArray& stem) {
    static const QRegularExpression ours(
        QStringLiteral("(\\.(mdb|ini|xlsx|xls|pdf|fr3|fp3|json|dump)|~[0-9a-f]{8})$"), QRegularExpression::CaseInsensitiveOption);
    return ours.match(QString::fromUtf8(stem)).hasMatch();
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

int removeCompanions(const QByteArray& mainPath) {
    int removed = 0;
    for (const char* suffix : kCompanions) removed += ::unlink((mainPath + suffix).constData()) == 0 ? 1 : 0;
    return removed;
}

// Removes a temporary file whose writer is gone (no process holds its lock), with its
// companions; returns how many files went.
int removeIfStale(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return 0;
    int removed = 0;
    struct stat opened {}, named {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(path.constData(), &named) == 0 && sameFile(opened, named)) {
        removed += ::unlink(path.constData()) == 0 ? 1 : 0;
        removed += removeCompanions(path);
    }
    ::close(fd);   // releases the lock
    return removed;
}

// Stale temporary files in folder, all of them or those of one stem.
int removeStale(const QByteArray& folder, const std::optional<QByteArray>& stem) {
    DIR* dir = ::opendir(folder.constData());
    if (!dir) return 0;
    QList<TemporaryName> found;
    while (const dirent* entry = ::readdir(dir)) {
        const auto name = readTemporaryName(QByteArray(entry->d_name));
        if (!name || (stem ? name->stem != *stem : !isProgramStem(name->stem))) continue;
        found.push_back(*name);
    }
    ::closedir(dir);
    int removed = 0;
    const QByteArray prefix = folder.endsWith('/') ? folder : folder + '/';
    for (const TemporaryName& name : found) {
        const QByteArray mainPath = prefix + name.mainName;
        if (!name.companion) {
            removed += removeIfStale(mainPath);
        } else {
            // A journal left without its database: the writer died between removing one and the other.
            struct stat info {};
            if (::lstat(mainPath.constData(), &info) != 0 && errno == ENOENT) removed += removeCompanions(mainPath);
        }
    }
    return removed;
}

} // namespace

QByteArray AtomicFile::temporaryStem(const QByteArray& targetName, long longest) {
    // "." + stem + "." + XXXXXX, and room for a database engine's "-journal" beside it.
    const qsizetype room = qsizetype(longest) - 2 - kRandomLength - kLongestCompanion;
    if (targetName.size() <= room) return targetName;
    qsizetype cut = std::max<qsizetype>(0, room - 1 - kHashLength);
    while (cut > 0 && (quint8(targetName[cut]) & 0xC0) == 0x80) --cut;   // never inside a UTF-8 character
    return targetName.left(cut) + '~' + QByteArray::number(nameHash(targetName), 16).rightJustified(kHashLength, '0');
}

AtomicFile::AtomicFile(const QString& target, const QString& modeModel) : m_target(target), m_final(resolveLinks(target)) {
    if (target.isEmpty()) throw AppError(QStringLiteral("Impossible de créer le fichier : aucun nom n'est donné."));
    const QFileInfo finalInfo(m_final);
    if (finalInfo.isDir()) fail(QStringLiteral("Impossible de créer le fichier"), EISDIR);
    const QByteArray folder = QFile::encodeName(finalInfo.absolutePath());
    const QByteArray stem = temporaryStem(QFile::encodeName(finalInfo.fileName()), longestName(folder));
    removeStale(folder, stem);

    struct stat existing {};
    const bool replaces = ::stat(QFile::encodeName(m_final).constData(), &existing) == 0;
    const mode_t mode = replaces ? (existing.st_mode & 0770) : newFileMode(modeModel);
    for (int attempt = 0; m_fd < 0; ++attempt) {
        QByteArray pattern = folder + "/." + stem + '.' + QByteArray(kRandomLength, 'X');
        const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0) fail(QStringLiteral("Impossible de créer le fichier"), errno);
        // Locked as long as this writer lives. Another writer cleaning the folder may
        // have taken the file in the instant before the lock: then it is gone, and
        // another name is made.
        struct stat opened {}, named {};
        const bool kept = ::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &opened) == 0 &&
                          ::lstat(pattern.constData(), &named) == 0 && sameFile(opened, named);
        if (!kept) {
            const int err = errno;
            ::close(fd);
            if (attempt == 10) fail(QStringLiteral("Impossible de créer le fichier"), err ? err : EEXIST);
            continue;
        }
        m_fd = fd;
        m_temp = QFile::decodeName(pattern);
    }
    ::fchmod(m_fd, mode);
}

AtomicFile::~AtomicFile() {
    if (!m_committed && !m_temp.isEmpty()) {
        const QByteArray temp = QFile::encodeName(m_temp);
        ::unlink(temp.constData());
        removeCompanions(temp);
    }
    if (m_fd >= 0) ::close(m_fd);   // the lock goes last, once nothing is left to clean
}

void AtomicFile::fail(const QString& what, int errnum) const {
    throw AppError(what + QLatin1Char(' ') + SystemError::quoted(m_target) + QStringLiteral(". ") + SystemError::text(errnum));
}

void AtomicFile::write(const QByteArray& bytes) { write(bytes.constData(), bytes.size()); }

void AtomicFile::write(const char* data, qint64 size) {
    if (m_fd < 0 || m_committed) fail(QStringLiteral("Erreur d'écriture du fichier"), EBADF);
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
    // The descriptor stays open: it holds the lock, and commit() syncs through it.
}

void AtomicFile::commit() {
    if (m_fd < 0 || m_committed) fail(QStringLiteral("Erreur d'écriture du fichier"), EBADF);
    // fsync covers what a path writer wrote through descriptors of its own.
    if (::fsync(m_fd) != 0) fail(QStringLiteral("Erreur d'écriture du fichier"), errno);
    if (::rename(QFile::encodeName(m_temp).constData(), QFile::encodeName(m_final).constData()) != 0)
        fail(QStringLiteral("Impossible de remplacer le fichier"), errno);
    m_committed = true;
    ::close(m_fd);   // after the rename: until then the lock says the file is being written
    m_fd = -1;
    syncFolder(QFileInfo(m_final).absolutePath());
}

void AtomicFile::writeAll(const QString& target, const QByteArray& bytes) {
    AtomicFile file(target);
    file.write(bytes);
    file.commit();
}

void AtomicFile::followModeOf(const QString& databasePath) {
    QMutexLocker locked(&modeLock());
    modeReference() = databasePath.isEmpty() ? QString() : QFileInfo(databasePath).absoluteFilePath();
}

int AtomicFile::removeStaleTemporaries(const QString& folder) { return removeStale(QFile::encodeName(folder), std::nullopt); }
