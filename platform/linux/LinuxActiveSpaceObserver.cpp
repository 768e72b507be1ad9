#include "platform/linux/LinuxActiveSpaceObserver.h"

#include "platform/sys/DesktopWatcher.h"

#include <QMetaObject>
#include <QPointer>

std::unique_ptr<ActiveSpaceObserver> linuxObserveActiveSpaceOf(QObject* manager)
{
    QPointer<QObject> guard(manager);
    const quint64 handle = sys::DesktopWatcher::instance()->onActiveDesktopChanged([guard] {
        if (!guard)
            return;
        QMetaObject::invokeMethod(guard.data(), [guard] {
            if (guard)
                QMetaObject::invokeMethod(guard.data(), "activeSpaceChanged", Qt::DirectConnection);
        }, Qt::AutoConnection);
    });
    return std::make_unique<ActiveSpaceObserver>(handle);
}

ActiveSpaceObserver::~ActiveSpaceObserver()
{
    sys::DesktopWatcher::instance()->remove(m_watcherHandle);
}
