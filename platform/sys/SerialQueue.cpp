/*
 * Runs jobs and timer ticks one at a time on a thread of its own. Callers change the shared state
 * under one mutex and wake the thread, which takes jobs in order, then a due timer, and otherwise
 * sleeps until the next due time. The lock is released around each job and tick, so these may
 * post, arm or disarm themselves.
 */
#include "platform/sys/SerialQueue.h"

#include <QDeadlineTimer>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace sys {

struct SerialQueue::State
{
    struct Timer
    {
        qint64 dueMs = 0;
        int everyMs = 0;
        std::function<void()> tick;
    };

    QString name;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    std::map<quint64, Timer> timers;
    quint64 nextTimer = 1;
    bool quitting = false;
    std::thread::id threadId;
    std::thread thread;

    static qint64 nowMs() { return QDeadlineTimer::current(Qt::PreciseTimer).deadline(); }

    void run()
    {
        std::unique_lock lock(mutex);
        while (true) {
            if (!jobs.empty()) {
                auto job = std::move(jobs.front());
                jobs.pop_front();
                lock.unlock();
                job();
                lock.lock();
                continue;
            }
            if (quitting)
                return;
            qint64 now = nowMs();
            qint64 nextDue = -1;
            for (auto it = timers.begin(); it != timers.end(); ++it) {
                if (it->second.dueMs <= now) {
                    // Counted from now, so missed periods are skipped: a 100 ms timer due at 1000
                    // but reached at 1250 is next due at 1350.
                    it->second.dueMs = now + qMax(1, it->second.everyMs);
                    // A copy, because the timer may be disarmed while the lock is released. The
                    // iterator may be stale afterwards too, so the scan starts over.
                    auto tick = it->second.tick;
                    lock.unlock();
                    tick();
                    lock.lock();
                    nextDue = 0;
                    break;
                }
                if (nextDue < 0 || it->second.dueMs < nextDue)
                    nextDue = it->second.dueMs;
            }
            if (nextDue == 0)
                continue;
            if (nextDue < 0)
                wake.wait(lock);
            else
                wake.wait_for(lock, std::chrono::milliseconds(nextDue - now));
        }
    }
};

SerialQueue::SerialQueue(const QString& name)
    : m_state(std::make_shared<State>())
{
    m_state->name = name;
    auto state = m_state;
    // Held until threadId is set: run() takes this mutex first, so no job can call isCurrent()
    // before the id is there.
    std::unique_lock lock(state->mutex);
    state->thread = std::thread([state] { state->run(); });
    state->threadId = state->thread.get_id();
}

// Jobs already queued still run, since run() looks at quitting only when none is left; timers are
// dropped. On the queue's own thread a join would wait for itself, so the thread is detached and
// finishes on its share of the state.
SerialQueue::~SerialQueue()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->quitting = true;
        m_state->timers.clear();
    }
    m_state->wake.notify_all();
    if (isCurrent())
        m_state->thread.detach();
    else
        m_state->thread.join();
}

void SerialQueue::post(std::function<void()> job)
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->jobs.push_back(std::move(job));
    }
    m_state->wake.notify_all();
}

void SerialQueue::postAndWait(std::function<void()> job)
{
    // Waiting here would block the very thread that has to run the job, so it runs directly, ahead
    // of queued ones.
    if (isCurrent()) {
        job();
        return;
    }
    std::mutex doneMutex;
    std::condition_variable doneWake;
    bool done = false;
    post([&] {
        job();
        // Notifying under the lock keeps the waiter from returning, and destroying these locals,
        // before notify_all() has finished.
        std::lock_guard lock(doneMutex);
        done = true;
        doneWake.notify_all();
    });
    std::unique_lock lock(doneMutex);
    doneWake.wait(lock, [&] { return done; });
}

bool SerialQueue::isCurrent() const
{
    std::lock_guard lock(m_state->mutex);
    return std::this_thread::get_id() == m_state->threadId;
}

QString SerialQueue::name() const
{
    return m_state->name;
}

quint64 SerialQueue::armTimer(int firstMs, int everyMs, std::function<void()> tick)
{
    quint64 handle;
    {
        std::lock_guard lock(m_state->mutex);
        handle = m_state->nextTimer++;
        m_state->timers[handle] = {State::nowMs() + qMax(0, firstMs), everyMs, std::move(tick)};
    }
    m_state->wake.notify_all();
    return handle;
}

void SerialQueue::disarmTimer(quint64 handle)
{
    std::lock_guard lock(m_state->mutex);
    m_state->timers.erase(handle);
}

} // namespace sys
