#include "capture/RunWhenFutureFinished.h"

#include "capture/FutureWatch.h"
#include "platform/CrossPlatformManager.h"
#include "platform/PlatformCapture.h"

#include <utility>

void runWhenFutureFinished(CrossPlatformManager* platform, QObject* context, std::function<void()> callback)
{
    const QFuture<void> retirement =
        platform && platform->capture() ? platform->capture()->captureThreadRetirement() : QFuture<void>();
    if (!retirement.isRunning()) {
        callback();
        return;
    }
    whenFinished(retirement, context,
                 [platform, context, callback = std::move(callback)](const QFuture<void>&) mutable {
        runWhenFutureFinished(platform, context, std::move(callback));
    });
}
