#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

#include <utility>

// Runs `done(future)` on the context's thread once the future has finished, also when it was
// cancelled; destroying the context drops it. A watcher rather than a continuation: a future
// holds one continuation only, and attaching one while a future finishes on a pool thread can
// stall the GUI thread.
template <typename T, typename Done>
void whenFinished(const QFuture<T>& future, QObject* context, Done done)
{
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done = std::move(done)]() mutable {
        watcher->deleteLater();
        done(watcher->future());
    });
    watcher->setFuture(future);
}
