#pragma once
#include "data/AppError.h"
#include <QString>
#include <functional>
#include <mutex>

class QObject;

// What stops a reading under way on another thread. The reading says how to interrupt the
// statement it is about to run (the server's cancel request, SQLite's interrupt) and
// forgets it once the statement ended; cancel() calls it from any thread, and every later
// step of the reading fails with ReadingCancelled.
class ReadingCancel {
public:
    void cancel();
    bool cancelled() const;
    // Throws ReadingCancelled when cancelled already; otherwise `interrupt` stops the
    // statements about to run until forget() is called.
    void interruptWith(std::function<void()> interrupt);
    // No interrupt is sent from now on; true when one may have been (the reading's
    // connection is then never used again: the request could stop its next statement).
    bool forget();
    // Throws ReadingCancelled when cancelled.
    void check() const;

private:
    mutable std::mutex m_lock;
    bool m_cancelled = false;
    std::function<void()> m_interrupt;
};

// A reading stopped because a later one superseded it: nobody is told of it.
class ReadingCancelled : public AppError {
public:
    ReadingCancelled() : AppError(QStringLiteral("Lecture annulée")) {}
};

// Readings done apart from the window's thread: a list's first rows for a search, the
// count of a long list. Each runs on a thread of a pool of its own, reading through a
// connection it holds alone (never the connection the window reads and writes through).
namespace BackgroundReading {
// Runs `work` on a thread of the pool; then `done` on the thread of `context` with the
// French reason of a failure (empty when it succeeded) and whether it was cancelled.
// Nothing is called when `context` is gone by then.
void start(QObject* context, std::function<void()> work, std::function<void(const QString& failure, bool cancelled)> done);
// Waits until every reading started has ended, at most `ms` milliseconds (-1: no limit);
// false when some were still running (tests, benchmarks).
bool waitForIdle(int ms = -1);
} // namespace BackgroundReading
