#pragma once
#include <QDateTime>
#include <QString>

// What a backup or restore shows while it runs (the progress window, or a test's record).
class BackupProgress {
public:
    virtual ~BackupProgress() = default;
    virtual void setText(const QString& text) = 0;   // also repaints
    // The text that follows a copy chunk after chunk: a window may paint only the latest
    // one now and then, as long as it holds each.
    virtual void setCopyText(const QString& text) { setText(text); }
    virtual void processEvents() = 0;                // lets pending window messages run
};

// How the database the program works on is backed up and restored: a copy of its file,
// or the server's own tools. The data module chooses it once, when it knows the database.
class BackupBackend {
public:
    virtual ~BackupBackend() = default;

    virtual QString fileFilter() const = 0;                          // of both file dialogs
    virtual QString proposedBackupName(const QDateTime& at) const = 0;
    virtual QString withDefaultExtension(const QString& path) const = 0;
    // Where the automatic backup taken before a restore or an import is written.
    virtual QString autoBackupPath(const QDateTime& at) const = 0;

    // Writes a backup to `destination`. Throws AppError.
    virtual void backup(const QString& destination, BackupProgress* progress) = 0;

    // Why `source` cannot be restored, found before anything is closed or copied; empty
    // when it may be tried.
    virtual QString refusal(const QString& source) const = 0;

    struct Restored {
        QString autoBackupPath;
        bool reopened = false;   // false when the restored database could not be opened again
    };
    // Saves the database to its automatic backup, then puts `source` in its place, every
    // list closed around it and opened again. Throws AppError, the database then being as it was.
    virtual Restored restore(const QString& source, const QDateTime& at, BackupProgress* progress) = 0;
};
