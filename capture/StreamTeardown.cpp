#include "capture/StreamTeardown.h"

namespace {

QFuture<void>& lastStop()
{
    static QFuture<void> stop;
    return stop;
}

} // namespace

QFuture<void> StreamTeardown::last()
{
    return lastStop();
}

void StreamTeardown::setLast(const QFuture<void>& stop)
{
    lastStop() = stop;
}

void StreamTeardown::whenSettled(QObject* context, std::function<void()> callback)
{
    QFuture<void> stop = lastStop();
    if (!stop.isRunning()) {
        callback();
        return;
    }
    const auto again = [context, callback] { whenSettled(context, callback); };
    stop.then(context, again).onCanceled(context, again);
}
