#pragma once
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class FileEngine;
class ReadingCancel;
struct sqlite3;

// The file's readings apart from the window's thread (a search's first rows, a long list's
// count), each through a read-only connection of its own. A write comes first: the engine
// interrupts them when it begins one, since its commit would otherwise wait for their
// reads to end, and they wait for it to end before they read again. Shared by the engine
// and the readings, which may outlive it.
class FileReaders {
public:
    explicit FileReaders(QString path) : m_path(std::move(path)) {}

    // Runs `read` on a new read-only connection to the file, interrupted by `cancel` and
    // by a write of the program's own connection; a reading a write interrupted starts
    // again once the write ended. Throws AppError (ReadingCancelled once cancelled).
    void read(ReadingCancel& cancel, const std::function<void(sqlite3* db)>& read);

    // A write begins on the program's connection, or ended.
    void writing(bool on);

private:
    void interruptAll();
    QString m_path;
    std::mutex m_lock;
    std::vector<sqlite3*> m_open;
    std::atomic<bool> m_writing{false};
    std::atomic<int> m_writes{0};
};
