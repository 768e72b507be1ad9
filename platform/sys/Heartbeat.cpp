#include "platform/sys/Heartbeat.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QList>

#include <limits>

#include <unistd.h>

namespace sys {

namespace {

// How old the waiting time read at a beat may be before a beat reads it again.
constexpr qint64 kWaitReadingMs = 1000;

qint64 monotonicMs()
{
    return QDeadlineTimer::current().deadline();
}

// How long a thread of this process has waited on the kernel's run queue since it started, in
// ms (the second figure of its schedstat); -1 when it cannot be read.
qint64 runQueueWaitMs(qint64 thread)
{
    if (thread <= 0)
        return -1;
    QFile stat(QStringLiteral("/proc/self/task/%1/schedstat").arg(thread));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = stat.readLine().simplified().split(' ');
    bool ok = false;
    const qint64 waitedNs = fields.value(1).toLongLong(&ok);
    return ok ? waitedNs / 1000000 : -1;
}

} // namespace

Heartbeat::Heartbeat()
    : m_beatMs(monotonicMs())
    , m_readAtMs(std::numeric_limits<qint64>::min() / 2)
{
}

void Heartbeat::beat()
{
    const qint64 now = monotonicMs();
    if (now - m_readAtMs.load() >= kWaitReadingMs) {
        const qint64 thread = gettid();
        m_thread = thread;
        m_waitReadMs = runQueueWaitMs(thread);
        m_readAtMs = now;
    }
    m_beatMs = now;
}

void Heartbeat::restart()
{
    const qint64 now = monotonicMs();
    m_waitReadMs = runQueueWaitMs(m_thread.load());
    m_readAtMs = now;
    m_beatMs = now;
}

bool Heartbeat::stoppedFor(qint64 timeoutMs) const
{
    const qint64 silentMs = monotonicMs() - m_beatMs.load();
    if (silentMs <= timeoutMs)
        return false;
    const qint64 waitRead = m_waitReadMs.load();
    const qint64 waitNow = runQueueWaitMs(m_thread.load());
    const qint64 waitedMs = waitRead >= 0 && waitNow >= waitRead ? waitNow - waitRead : 0;
    return silentMs - waitedMs > timeoutMs;
}

} // namespace sys
