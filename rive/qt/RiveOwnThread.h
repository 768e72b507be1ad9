#pragma once
// The player's objects live on the GUI thread, where QML binds to them, but the view builds,
// advances and polls them on the scene graph's render thread. Their signals are emitted on
// their own thread only: the QML engine must never be told of a change from another thread.

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <utility>

// Runs `emitter` on `object`'s thread: at once when called there, else queued to that thread
// in the order of the calls (and dropped if the object is gone by then).
template <typename Emitter>
void onOwnThread(QObject* object, Emitter&& emitter)
{
    if (QThread::currentThread() == object->thread())
        emitter();
    else
        QMetaObject::invokeMethod(object, std::forward<Emitter>(emitter), Qt::QueuedConnection);
}
