#pragma once

#include <QMetaObject>
#include <QQuickItem>

// Items that draw part of their content over later frames (the annotation canvas makes its drop
// shadows a few a frame) offer finishDeferredDrawing(), which makes the rest at once. A grab calls
// this on the item it grabs first, so that an exported picture or a thumbnail lacks nothing.
inline void finishDeferredDrawing(QQuickItem* item)
{
    if (!item)
        return;
    if (item->metaObject()->indexOfMethod("finishDeferredDrawing()") >= 0) {
        QMetaObject::invokeMethod(item, "finishDeferredDrawing");
        return;
    }
    const QList<QQuickItem*> children = item->childItems();
    for (QQuickItem* child : children)
        finishDeferredDrawing(child);
}
