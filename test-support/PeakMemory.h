#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

// A memory figure of a process in KiB, read from /proc/<pid>/status ("VmHWM" the peak resident
// memory, "VmRSS" the resident memory now; this process without a pid), or -1 when it cannot be
// read.
inline qint64 processStatusKiB(qint64 pid, const char* field)
{
    QFile status(pid > 0 ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

inline qint64 peakMemoryKiB(qint64 pid = 0)
{
    return processStatusKiB(pid, "VmHWM");
}

// Sets the peak resident memory of a process (this one without a pid) back to what it holds now,
// so that the next peak read is that of what follows.
inline void resetPeakMemory(qint64 pid = 0)
{
    QFile refs(pid > 0 ? QStringLiteral("/proc/%1/clear_refs").arg(pid) : QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}
