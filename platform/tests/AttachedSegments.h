#pragma once
// The shared-memory segments this process has attached (from /proc/self/maps), or -1 when the
// map cannot be read. With atLeastBytes, only segments of at least that size count.

#include <QByteArray>
#include <QFile>
#include <QList>

inline int attachedSegments(qulonglong atLeastBytes = 0)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    int count = 0;
    const QList<QByteArray> lines = maps.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (!line.contains("/SYSV"))
            continue;
        const QByteArray range = line.left(line.indexOf(' '));
        const int dash = range.indexOf('-');
        const qulonglong start = range.left(dash).toULongLong(nullptr, 16);
        const qulonglong end = range.mid(dash + 1).toULongLong(nullptr, 16);
        if (end - start >= atLeastBytes)
            ++count;
    }
    return count;
}
