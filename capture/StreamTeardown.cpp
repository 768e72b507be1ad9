#include "capture/StreamTeardown.h"

#include "capture/FutureWatch.h"

#include <QList>
#include <QPointer>

#include <utility>

namespace {

struct Waiter
{
    QPointer<QObject> context;
    std::function<void()> callback;
};

struct Teardown
{
    QFuture<void> last;
    QList<Waiter> waiters;
    // The context of the one watcher each stop gets; the waiters wait here.
    QObject* context = nullptr;
};

Teardown& teardown()
{
    static Teardown state;
    return state;
}

// Runs the waiters once no stop runs any more; a newer stop that still runs settles them itself.
void settle()
{
    Teardown& state = teardown();
    if (state.last.isRunning())
        return;
    const QList<Waiter> waiters = std::exchange(state.waiters, {});
    for (const Waiter& waiter : waiters)
        if (waiter.context)
            waiter.callback();
}

} // namespace

QFuture<void> StreamTeardown::last()
{
    return teardown().last;
}

void StreamTeardown::setLast(const QFuture<void>& stop)
{
    Teardown& state = teardown();
    state.last = stop;
    if (!state.context)
        state.context = new QObject();
    whenFinished(state.last, state.context, [](const QFuture<void>&) { settle(); });
}

void StreamTeardown::whenSettled(QObject* context, std::function<void()> callback)
{
    Teardown& state = teardown();
    if (!state.last.isRunning()) {
        callback();
        return;
    }
    state.waiters.append({context, std::move(callback)});
}
