#include "document/ItemGrab.h"

#include "document/DeferredDrawing.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QSharedPointer>

bool grabItemImage(QQuickItem* item, const QSize& target, QObject* requester,
                   std::function<void(const QImage&)> onImage)
{
    if (!item)
        return false;
    finishDeferredDrawing(item);
    QSharedPointer<QQuickItemGrabResult> result = item->grabToImage(target);
    if (!result)
        return false;
    QQuickItemGrabResult* grab = result.data();
    // The connection holds the grab's only reference: it is freed when the connection goes,
    // once it has fired, or with the window below. Neither depends on the requester.
    const QMetaObject::Connection finished =
        QObject::connect(grab, &QQuickItemGrabResult::ready, grab,
                         [result, requester = QPointer<QObject>(requester), onImage = std::move(onImage)] {
        if (requester)
            onImage(result->image());
    }, Qt::SingleShotConnection);
    // A window is destroyed only after its render thread has stopped drawing it.
    QObject::connect(item->window(), &QObject::destroyed, grab, [finished] { QObject::disconnect(finished); });
    return true;
}
