#pragma once

#include <QFuture>
#include <QObject>

#include <functional>

// The stream stops of retired frame threads, one after another across every capture model of
// the process: each retirement queues its stop behind the last one, and a new capture waits for
// the last one before it starts the stream again.
//
// GUI thread only.
class StreamTeardown
{
public:
    StreamTeardown() = delete;

    // The stop of the most recently retired frame thread; empty (not running) at first.
    static QFuture<void> last();
    static void setLast(const QFuture<void>& stop);

    // Runs `callback` once the last stop has ended, waiting again for a stop queued meanwhile;
    // at once when none runs. Any number of callers may wait. Destroying the context drops the
    // callback.
    static void whenSettled(QObject* context, std::function<void()> callback);
};
