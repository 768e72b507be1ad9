#include "platform/sys/GraphicsDriver.h"

#include "core/Logger.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

#include <dlfcn.h>
#include <sys/mman.h>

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
bool isDriverCode(const QByteArray& path)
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
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return 0;
    qint64 given = 0;
    // "start-end perms offset device inode path": only the executable, unwritable, private
    // mappings of the libraries' files. Their pages are the files' own, never changed here, so
    // dropping them from this process loses nothing: a later use maps them again from the file.
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields.at(1) != "r-xp" || !isDriverCode(fields.at(5)))
            continue;
        const QList<QByteArray> range = fields.at(0).split('-');
        bool startOk = false, endOk = false;
        const quintptr start = range.value(0).toULongLong(&startOk, 16);
        const quintptr end = range.value(1).toULongLong(&endOk, 16);
        if (!startOk || !endOk || end <= start)
            continue;
        if (madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED) == 0)
            given += qint64(end - start) / 1024;
    }
    return given;
}

} // namespace sys
