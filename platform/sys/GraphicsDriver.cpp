#include "platform/sys/GraphicsDriver.h"

#include "core/Logger.h"
#include "platform/sys/ProcessMemory.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

#include <dlfcn.h>

namespace sys {

namespace {

// GUI thread only: whether the load has started, whether it is done, and who waits for it.
struct DriverLoad
{
    bool started = false;
    bool loaded = false;
    QList<std::pair<QPointer<QObject>, std::function<void()>>> waiting;
};

DriverLoad& driverLoad()
{
    static DriverLoad load;
    return load;
}

// The software renderer's libraries: its compiler, the renderer itself and the driver that
// the GLX dispatcher loads for it.
bool isDriverLibrary(const QByteArray& path)
{
    return path.contains("/libLLVM") || path.contains("/libgallium") || path.contains("/dri/")
           || path.contains("/libGLX_mesa");
}

} // namespace

void startLoadingGraphicsDriver()
{
    DriverLoad& load = driverLoad();
    if (load.started || !qGuiApp)
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return;
    load.started = true;
    // The toolkit's display connection is thread-safe (it turns on Xlib's threads), and the GLX
    // dispatcher initialises a display's driver once, under its own lock, whichever thread asks
    // first: the windows' own requests then find it made.
    QThreadPool::globalInstance()->start([display] {
        QElapsedTimer timer;
        timer.start();
        void* x11Library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        void* glx = dlopen("libGLX.so.0", RTLD_LAZY | RTLD_LOCAL);
        using DefaultScreen = int (*)(Display*);
        using GetConfigs = void** (*)(Display*, int, int*);
        using Free = int (*)(void*);
        const auto defaultScreen =
            x11Library ? reinterpret_cast<DefaultScreen>(dlsym(x11Library, "XDefaultScreen")) : nullptr;
        const auto xFree = x11Library ? reinterpret_cast<Free>(dlsym(x11Library, "XFree")) : nullptr;
        const auto getConfigs = glx ? reinterpret_cast<GetConfigs>(dlsym(glx, "glXGetFBConfigs")) : nullptr;
        if (defaultScreen && xFree && getConfigs) {
            int count = 0;
            if (void** configs = getConfigs(display, defaultScreen(display), &count))
                xFree(configs);
            LOG_DEBUG(
                "GraphicsDriver",
                QStringLiteral("Graphics driver loaded in %1 ms (%2 configurations)").arg(timer.elapsed()).arg(count));
        } else {
            LOG_DEBUG("GraphicsDriver", QStringLiteral("No GLX to load the graphics driver through"));
        }
        // The libraries stay loaded: the windows use them from here on.
        QMetaObject::invokeMethod(qGuiApp, [] {
            DriverLoad& load = driverLoad();
            load.loaded = true;
            const auto waiting = std::exchange(load.waiting, {});
            for (const auto& [context, loaded] : waiting) {
                if (context)
                    loaded();
            }
        }, Qt::QueuedConnection);
    }, QThread::HighPriority);
}

void startLoadingGraphicsDriver(QObject* context, std::function<void()> loaded)
{
    DriverLoad& load = driverLoad();
    if (load.loaded) {
        loaded();
        return;
    }
    startLoadingGraphicsDriver();
    if (load.started)
        load.waiting.append({QPointer<QObject>(context), std::move(loaded)});
}

qint64 returnGraphicsDriverCode()
{
    return returnUnwrittenFilePages(isDriverLibrary);
}

qint64 returnGraphicsDriverCode(const std::function<bool(const QByteArray& path)>& alsoFiles, qint64* allKiB)
{
    qint64 driver = 0;
    const qint64 all = returnUnwrittenFilePages([&alsoFiles](const QByteArray& path) {
        return isDriverLibrary(path) || alsoFiles(path);
    }, isDriverLibrary, &driver);
    if (allKiB)
        *allKiB = all;
    return driver;
}

} // namespace sys
