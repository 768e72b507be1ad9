#pragma once

#include <QImage>
#include <QSize>

#include <functional>

class QObject;
class QQuickItem;

// Grabs `item` at `target` pixels, its deferred drawing finished first (DeferredDrawing.h), and
// hands the picture to `onImage` on the GUI thread, unless `requester` is gone by then. False
// when Qt Quick cannot grab the item (no window, no size); `onImage` is then never called.
//
// The grab stays alive until the scene graph has drawn it, even when its requester goes first:
// the render thread works on the grab while it draws, so freeing it then (a document closed or
// the application quitting mid-grab) would free it under that thread. A grab whose window goes
// before drawing it goes with the window, once the window's render thread has let go of it.
bool grabItemImage(QQuickItem* item, const QSize& target, QObject* requester,
                   std::function<void(const QImage&)> onImage);
