#include "platform/db/BusyWait.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <sqlite3.h>
#include <QElapsedTimer>
#include <QThread>

namespace frota::db {

namespace {

std::atomic<BusyWaitObserver *> g_observer{nullptr};

// What one connection's handler knows: its timeout and when its present wait began. One per
// handle, kept for the process (a handle opened again at the same address takes it over).
struct Wait {
    qint64 timeoutMs = 0;
    QElapsedTimer since;
};
std::mutex g_waitsMutex;
std::unordered_map<sqlite3 *, std::unique_ptr<Wait>> g_waits;

// SQLite calls it with `count` 0 for the first try that found the database busy, and again until
// it returns 0 (give up: the statement fails as busy).
int waitWhileBusy(void *context, int count)
{
    Wait &wait = *static_cast<Wait *>(context);
    // A statement run by the observer while it lets the windows repaint (a statement inside
    // another's wait) only sleeps: the observer is never entered twice.
    thread_local bool insideObserver = false;
    if (count == 0)
        wait.since.start();
    const qint64 left = wait.timeoutMs - wait.since.elapsed();
    if (left <= 0)
        return 0;
    const int step = static_cast<int>(std::min<qint64>(left, count < 4 ? 5 : 25));
    BusyWaitObserver *observer = insideObserver ? nullptr : g_observer.load();
    if (!observer) {
        QThread::msleep(static_cast<unsigned long>(step));
        return 1;
    }
    insideObserver = true;
    if (count == 0)
        observer->waitStarted();
    observer->pause(step);
    insideObserver = false;
    return 1;
}

} // namespace

void setBusyWaitObserver(BusyWaitObserver *observer)
{
    g_observer.store(observer);
}

void installBusyWait(sqlite3 *handle, int timeoutMs)
{
    Wait *wait = nullptr;
    {
        const std::lock_guard<std::mutex> lock(g_waitsMutex);
        std::unique_ptr<Wait> &slot = g_waits[handle];
        if (!slot)
            slot = std::make_unique<Wait>();
        slot->timeoutMs = std::max(timeoutMs, 0);
        wait = slot.get();
    }
    sqlite3_busy_handler(handle, waitWhileBusy, wait);
}

} // namespace frota::db
