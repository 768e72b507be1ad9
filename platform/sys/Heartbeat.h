#pragma once

#include <QtGlobal>

#include <atomic>

namespace sys {

// One thread's sign of life, watched from another. The beating thread has stopped when it has
// gone longer than a time-out without a beat, not counting the time it spent waiting for a
// processor: a machine loaded far beyond its cores delays a thread that is not hung, and only a
// thread that ran (or slept) that long without beating is taken for hung. Where the kernel does
// not tell a thread's waiting time, the whole time counts. The waiting time serves only a silence
// past the time-out, so a beat reads it once a second at most: the wait taken off a silence may
// then include up to the second of beats before it.
class Heartbeat
{
public:
    Heartbeat();

    // On the beating thread.
    void beat();
    // From any thread: counts the silence from now, as a beat of the beating thread would.
    void restart();
    // From any thread: whether the beats have stopped for longer than `timeoutMs`.
    bool stoppedFor(qint64 timeoutMs) const;

private:
    std::atomic<qint64> m_beatMs{0};
    // The beating thread's waiting time as last read, and when it was read.
    std::atomic<qint64> m_waitReadMs{-1};
    std::atomic<qint64> m_readAtMs;
    std::atomic<qint64> m_thread{0};
};

} // namespace sys
