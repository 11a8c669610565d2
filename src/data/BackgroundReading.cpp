#include "data/BackgroundReading.h"
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

void ReadingCancel::cancel() {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_cancelled) return;
    m_cancelled = true;
    if (m_interrupt) m_interrupt();
}

bool ReadingCancel::cancelled() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_cancelled;
}

void ReadingCancel::interruptWith(std::function<void()> interrupt) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_cancelled) throw ReadingCancelled();
    m_interrupt = std::move(interrupt);
}

bool ReadingCancel::forget() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_interrupt = nullptr;
    return m_cancelled;
}

void ReadingCancel::check() const {
    if (cancelled()) throw ReadingCancelled();
}

namespace {
QThreadPool& pool() {
    // A pool of its own: a reading waiting on the server never holds up Qt's other work.
    // Cancelled readings end within a statement, so a few threads are enough; created
    // under the application so that it ends with it, once every reading has ended.
    static QThreadPool* readers = [] {
        auto* p = new QThreadPool(QCoreApplication::instance());
        p->setMaxThreadCount(4);
        p->setObjectName(QStringLiteral("tolve-readers"));
        return p;
    }();
    return *readers;
}
} // namespace

void BackgroundReading::start(QObject* context, std::function<void()> work,
                              std::function<void(const QString& failure, bool cancelled)> done) {
    QPointer<QObject> target(context);
    pool().start([target, work = std::move(work), done = std::move(done)]() mutable {
        QString failure;
        bool cancelled = false;
        try {
            work();
        } catch (const ReadingCancelled&) {
            cancelled = true;
        } catch (const AppError& e) {
            failure = e.text();
        } catch (const std::exception& e) {
            failure = QString::fromLocal8Bit(e.what());
        }
        // What the work holds goes with it, on this thread.
        work = nullptr;
        // Said through the application, which outlives every reading; whether `context` is
        // still there is asked on its own thread.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [target, done = std::move(done), failure, cancelled] {
            if (target) done(failure, cancelled);
        }, Qt::QueuedConnection);
    });
}

bool BackgroundReading::waitForIdle(int ms) { return pool().waitForDone(ms); }
