#pragma once

// What a benchmark watches of a running Quillora: the longest wait for its interface to answer a
// window manager's ping, and its memory against a cap.
#include "platform/tests/WindowPing.h"
#include "test-support/PeakMemory.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>

#include <csignal>

// Watches a running process on a thread of its own: the longest wait for its interface to
// answer a ping, and whether its memory passed the cap (it is then killed).
class ProcessWatch
{
public:
    // How long one ping is waited for.
    static constexpr int kPingTimeoutMs = 120000;

    ProcessWatch(qint64 pid, qint64 capKiB)
        : m_thread([this, pid, capKiB] {
            WindowPing ping(pid);
            // Whether to wait on: the process runs within the cap and the watch is not over.
            const auto watching = [this, pid, capKiB] {
                const qint64 resident = processStatusKiB(pid, "VmRSS");
                if (resident < 0)
                    return false;
                m_lastPeak = std::max<qint64>(m_lastPeak, processStatusKiB(pid, "VmHWM"));
                if (resident > capKiB) {
                    m_capped = true;
                    ::kill(pid_t(pid), SIGKILL);
                    return false;
                }
                return !m_stop.load();
            };
            while (watching()) {
                // One ping, waited for as long as it takes: the wait is the interface's.
                QElapsedTimer waited;
                waited.start();
                const std::optional<qint64> answer = ping.roundTrip(kPingTimeoutMs, watching);
                const qint64 wait = answer ? *answer : (!ping.windows().isEmpty() ? waited.elapsed() : 0);
                m_longest = std::max<qint64>(m_longest, wait);
                m_longestSinceMark = std::max<qint64>(m_longestSinceMark, wait);
                QThread::msleep(20);
            }
        })
    {
    }
    ~ProcessWatch()
    {
        m_stop = true;
        m_thread.join();
    }
    qint64 longestMs() const { return m_longest; }
    // The longest wait from the last mark() on (from the start without one).
    void mark() { m_longestSinceMark = 0; }
    qint64 longestSinceMarkMs() const { return m_longestSinceMark; }
    bool capped() const { return m_capped; }
    // The highest peak seen while the process ran, for one that ended meanwhile.
    qint64 lastPeakKiB() const { return m_lastPeak; }

private:
    std::atomic<qint64> m_lastPeak = 0;
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_capped = false;
    std::atomic<qint64> m_longest = 0;
    std::atomic<qint64> m_longestSinceMark = 0;
    std::thread m_thread;
};
