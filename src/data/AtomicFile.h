#pragma once
#include <QByteArray>
#include <QString>

// A file written under a temporary name in its target's folder, which takes the
// target's name only once complete, flushed and synced: whoever reads the target sees
// the earlier file or the new one, never a part of it, and a failure leaves the
// earlier file as it was. A target that is a symbolic link keeps its link: the file it
// designates is the one replaced. Every failure is an AppError naming the file and the
// reason in French.
class AtomicFile {
public:
    // Makes the temporary file; a new file gets the permissions the user's mask gives,
    // a replaced one keeps its own.
    explicit AtomicFile(const QString& target);
    // Removes the temporary file unless it was committed.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    const QString& target() const { return m_target; }
    // The file that commit() replaces: the target, its links followed.
    const QString& finalPath() const { return m_final; }
    const QString& temporaryPath() const { return m_temp; }

    void write(const QByteArray& bytes);
    void write(const char* data, qint64 size);

    // For writers that open the file by its name (the database engine, the workbook
    // library): they write temporaryPath() themselves, then commit() is called.
    void handOverToPathWriter();

    // Syncs the temporary file and renames it onto finalPath().
    void commit();

    // The whole content at once.
    static void writeAll(const QString& target, const QByteArray& bytes);

private:
    [[noreturn]] void fail(const QString& what, int errnum) const;
    QString m_target;
    QString m_final;
    QString m_temp;
    int m_fd = -1;
    bool m_committed = false;
};
