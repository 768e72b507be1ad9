/*
 * Keeps a mutex-guarded snapshot of the screens that any thread can read, while only the GUI
 * thread rebuilds it. Screen signals, connected once by attach(), call refresh(), which replaces
 * the whole list. The lookups each work on a copy from displays(), so a refresh during a lookup
 * cannot change the list under it.
 */
#include "platform/sys/DisplayRegistry.h"

#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QScreen>
#include <QThread>
#include <qpa/qplatformscreen.h>

namespace sys {

namespace {

QMutex& registryMutex()
{
    static QMutex mutex;
    return mutex;
}

QList<DisplayInfo>& registryDisplays()
{
    static QList<DisplayInfo> displays;
    return displays;
}

bool& registryAttached()
{
    static bool attached = false;
    return attached;
}

// Reads QScreen objects, so it belongs on the GUI thread; refresh() checks that before calling it.
QList<DisplayInfo> snapshotScreens()
{
    QList<DisplayInfo> result;
    const auto screens = QGuiApplication::screens();
    QScreen* primary = QGuiApplication::primaryScreen();
    for (int i = 0; i < screens.size(); ++i) {
        QScreen* screen = screens.at(i);
        DisplayInfo info;
        info.qtScreenIndex = i;
        info.logicalFrame = screen->geometry();
        info.dpr = screen->devicePixelRatio();
        // A scaled screen keeps its device-pixel origin as its logical one; only its size
        // scales. Its device pixels are what the window system says.
        const QRect geometry = info.logicalFrame;
        // Without a platform screen the size is computed: a logical 1280x720 at (1920,0) with a
        // ratio of 1.5 becomes 1920x1080, still at (1920,0).
        info.nativeFrame = screen->handle() ? screen->handle()->geometry()
                                            : QRect(geometry.topLeft(), QSize(qRound(geometry.width() * info.dpr),
                                                                              qRound(geometry.height() * info.dpr)));
        info.primary = screen == primary;
        // Stable for the screen's life: the identity of its name and position in the list.
        info.id = quint32(qHash(screen->name()) ^ quint32(i + 1)) | 1u;
        // The final "| 1u" above keeps an id from ever being 0.
        result.append(info);
    }
    return result;
}

} // namespace

void DisplayRegistry::attach()
{
    auto* app = qGuiApp;
    if (!app || QThread::currentThread() != app->thread())
        return;
    // Must come before the lock: refresh() takes the same mutex, which is not recursive.
    refresh();
    QMutexLocker lock(&registryMutex());
    if (registryAttached())
        return;
    registryAttached() = true;
    // Shared by the screens present now and those added later, so a new screen's changes are
    // followed too.
    auto follow = [](QScreen* screen) {
        QObject::connect(screen, &QScreen::geometryChanged, qGuiApp, [] { refresh(); });
        QObject::connect(screen, &QScreen::physicalDotsPerInchChanged, qGuiApp, [] { refresh(); });
    };
    for (QScreen* screen : QGuiApplication::screens())
        follow(screen);
    QObject::connect(app, &QGuiApplication::screenAdded, app, [follow](QScreen* screen) {
        follow(screen);
        refresh();
    });
    QObject::connect(app, &QGuiApplication::screenRemoved, app, [] { refresh(); });
    QObject::connect(app, &QGuiApplication::primaryScreenChanged, app, [] { refresh(); });
}

void DisplayRegistry::refresh()
{
    if (!qGuiApp || QThread::currentThread() != qGuiApp->thread())
        return;
    // Built before locking, so readers on other threads wait only for the assignment.
    QList<DisplayInfo> displays = snapshotScreens();
    QMutexLocker lock(&registryMutex());
    registryDisplays() = displays;
}

QList<DisplayInfo> DisplayRegistry::displays()
{
    {
        // This scope ends before attach() is called, since attach() locks the mutex again and
        // would deadlock. Until the registry is attached, a call from another thread gets the list
        // as it stands, possibly empty.
        QMutexLocker lock(&registryMutex());
        if (registryAttached() || !qGuiApp || QThread::currentThread() != qGuiApp->thread())
            return registryDisplays();
    }
    attach();
    QMutexLocker lock(&registryMutex());
    return registryDisplays();
}

DisplayInfo DisplayRegistry::displayForScreenIndex(int index)
{
    const QList<DisplayInfo> all = displays();
    if (index >= 0 && index < all.size())
        return all.at(index);
    for (const DisplayInfo& info : all) {
        if (info.primary)
            return info;
    }
    return all.isEmpty() ? DisplayInfo() : all.first();
}

DisplayInfo DisplayRegistry::displayIntersecting(const QRect& nativeRect, bool* found)
{
    const QList<DisplayInfo> all = displays();
    for (const DisplayInfo& info : all) {
        if (info.nativeFrame.intersects(nativeRect)) {
            if (found)
                *found = true;
            return info;
        }
    }
    if (found)
        *found = false;
    return all.isEmpty() ? DisplayInfo() : all.first();
}

// Offsets shrink by the display's ratio, origins do not: with both origins at (1920,0) and a ratio
// of 2, native (2120,100) is offset (200,100) and becomes (2020,50). A point on no display comes
// back unchanged.
QPointF DisplayRegistry::nativeToLogical(const QPointF& native)
{
    for (const DisplayInfo& display : displays()) {
        if (QRectF(display.nativeFrame).contains(native)) {
            const QPointF offset = native - QPointF(display.nativeFrame.topLeft());
            return QPointF(display.logicalFrame.topLeft()) + offset / display.dpr;
        }
    }
    return native;
}

} // namespace sys
