#pragma once
#include <QByteArray>
#include <QString>

// A file written under a temporary name in its target's folder, which takes the
// target's name only once complete, flushed and synced: whoever reads the target sees
// the earlier file or the new one, never a part of it, and a failure leaves the
// earlier file as it was. A target that is a symbolic link keeps its link: the file it
// designates is the one replaced. Every failure is an AppError naming the file and the
// reason in French.
//
// The temporary file is ".NAME.XXXXXX" (NAME shortened, with a hash of the whole name,
// when the target's name leaves no room for it), locked for as long as its writer
// lives. A writer killed before its end leaves it behind unlocked: the next writer of
// the same target removes such files (and the journal a database engine left beside
// one) before it writes, and removeStaleTemporaries() clears a whole folder. A file
// still locked belongs to a live writer and is never touched.
class AtomicFile {
public:
    // Makes the temporary file. A new file gets the mode of modeModel when given (a copy
    // takes its original's), else that of the database the program works on
    // (followModeOf), else what the user's mask gives; a replaced one keeps its own.
    // Either way nobody outside the owner and the group may read it.
    explicit AtomicFile(const QString& target, const QString& modeModel = QString());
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
    // library): they write temporaryPath() themselves, then commit() is called. The
    // temporary file stays locked meanwhile.
    void handOverToPathWriter();

    // Syncs the temporary file and renames it onto finalPath().
    void commit();

    // The whole content at once.
    static void writeAll(const QString& target, const QByteArray& bytes);

    // New files follow this database's mode from now on (an empty path: the user's mask).
    static void followModeOf(const QString& databasePath);

    // Removes from folder every temporary file a killed writer of the program left
    // there, with its journal. Returns how many files went.
    static int removeStaleTemporaries(const QString& folder);

    // The temporary name's prefix for a target name, within the folder's longest name.
    static QByteArray temporaryStem(const QByteArray& targetName, long longestName);

private:
    [[noreturn]] void fail(const QString& what, int errnum) const;
    QString m_target;
    QString m_final;
    QString m_temp;
    int m_fd = -1;
    bool m_committed = false;
};
