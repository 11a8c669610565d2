/*
 * Runs each reading on its own Reader connection and gives way to the program's writes.
 * writing(true) counts one more write and interrupts every registered connection. read() waits
 * while a write is on, then retries a failed reading if a write began since it started. m_open is
 * guarded by m_lock, and the write flag and counter are atomic.
 */
#include "data/FileReaders.h"
#include "data/AppError.h"
#include "data/BackgroundReading.h"
#include "data/FileEngine.h"
#include <algorithm>
#include <chrono>
#include <sqlite3.h>
#include <thread>

namespace {
// A reading a write interrupted reads again once it ended, this many times at most.
constexpr int kReadAgain = 20;
// The poll interval while a write is on. cancel.check() between sleeps lets a cancel end the wait.
constexpr auto kWriteWait = std::chrono::milliseconds(10);
} // namespace

void FileReaders::read(ReadingCancel& cancel, const std::function<void(sqlite3* db)>& read) {
    // Waits before opening, so no connection is opened during a write.
    while (m_writing) {
        cancel.check();
        std::this_thread::sleep_for(kWriteWait);
    }
    FileEngine reader(m_path, FileEngine::Mode::Reader);
    sqlite3* db = reader.handle();
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // Registered so that interruptAll reaches it.
        m_open.push_back(db);
    }
    // Forgotten before the connection closes: nothing interrupts it any more.
    struct Forget {
        FileReaders& readers;
        ReadingCancel& cancel;
        sqlite3* db;
        ~Forget() {
            cancel.forget();
            std::lock_guard<std::mutex> hold(readers.m_lock);
            readers.m_open.erase(std::remove(readers.m_open.begin(), readers.m_open.end(), db), readers.m_open.end());
        }
    } forget{*this, cancel, db};
    cancel.interruptWith([db] { sqlite3_interrupt(db); });
    for (int attempt = 0;; ++attempt) {
        while (m_writing) {
            cancel.check();
            std::this_thread::sleep_for(kWriteWait);
        }
        // Snapshot of the write count taken before the attempt.
        const int writes = m_writes;
        try {
            read(db);
            return;
        } catch (const AppError&) {
            cancel.check();
            // The error is rethrown when no write began during the attempt, which makes it a real
            // failure, or once attempts 0 through 20 are spent.
            if (writes == m_writes || attempt >= kReadAgain) throw;
        }
    }
}

void FileReaders::writing(bool on) {
    // Repeated calls with the same state neither count again nor interrupt again.
    if (on == m_writing) return;
    m_writing = on;
    if (!on) return;
    // m_writing is set and m_writes raised before the interrupt, so an interrupted reader sees a
    // new count and waits before it retries.
    ++m_writes;
    interruptAll();
}

void FileReaders::interruptAll() {
    std::lock_guard<std::mutex> hold(m_lock);
    for (sqlite3* db : m_open) sqlite3_interrupt(db);
}
