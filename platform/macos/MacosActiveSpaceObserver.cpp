/*
 * Relays desktop switches from the shared DesktopWatcher to one QObject; the returned token holds
 * the watcher's handle and must be given back once, which unregisters the callback and frees it.
 */
#include "platform/macos/MacosActiveSpaceObserver.h"

#include "platform/sys/DesktopWatcher.h"

#include <QMetaObject>
#include <QPointer>

namespace {

struct ObserverToken
{
    quint64 handle = 0;
};

} // namespace

void* macosObserveActiveSpaceOf(QObject* manager)
{
    QPointer<QObject> guard(manager);
    auto* token = new ObserverToken;
    token->handle = sys::DesktopWatcher::instance()->onActiveDesktopChanged([guard] {
        if (!guard)
            return;
        // Runs directly on the manager's own thread and is queued to it from another.
        QMetaObject::invokeMethod(guard.data(), [guard] {
            if (guard)
                QMetaObject::invokeMethod(guard.data(), "activeSpaceChanged", Qt::DirectConnection);
        }, Qt::AutoConnection);
    });
    return token;
}

void macosRemoveActiveSpaceObserver(void* handle)
{
    if (!handle)
        return;
    auto* token = static_cast<ObserverToken*>(handle);
    sys::DesktopWatcher::instance()->remove(token->handle);
    delete token;
}
