#pragma once

#include <QMetaObject>
#include <QQuickItem>

// Calls `method` on the first items down from `item` that offer it.
inline void invokeOnGrabbedItems(QQuickItem* item, const char* method, const char* signature)
{
    if (!item)
        return;
    if (item->metaObject()->indexOfMethod(signature) >= 0) {
        QMetaObject::invokeMethod(item, method);
        return;
    }
    const QList<QQuickItem*> children = item->childItems();
    for (QQuickItem* child : children)
        invokeOnGrabbedItems(child, method, signature);
}

// Items that draw part of their content over later frames (the annotation canvas makes its drop
// shadows a few a frame) offer finishDeferredDrawing(), which makes the rest at once. A grab calls
// this on the item it grabs first, so that an exported picture or a thumbnail lacks nothing.
inline void finishDeferredDrawing(QQuickItem* item)
{
    invokeOnGrabbedItems(item, "finishDeferredDrawing", "finishDeferredDrawing()");
}

// Items that hide what belongs to the editor alone while a grab of them renders offer
// grabEnded(), which a grab calls on the item it grabbed once it has its picture (or has failed).
inline void endGrab(QQuickItem* item)
{
    invokeOnGrabbedItems(item, "grabEnded", "grabEnded()");
}
