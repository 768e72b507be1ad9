#include "platform/sys/GraphicsDriver.h"

#include "core/Logger.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

#include <cctype>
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
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return 0;
    qint64 given = 0;
    // Each mapping is "start-end perms offset device inode path" and then its figures. Only the
    // libraries' private file mappings that cannot be written (their code and read-only data)
    // and none of whose pages this process holds a copy of ("Anonymous: 0 kB"): their pages are
    // the files' own, so dropping them loses nothing and a later use maps them again from the
    // file. The read-only data the loader relocated (a copy of the process's own) stays.
    const auto give = [&given](quintptr start, quintptr end) {
        if (madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED) == 0)
            given += qint64(end - start) / 1024;
    };
    quintptr start = 0, end = 0;
    bool candidate = false;
    // Read a line at a time: the whole file is some megabytes, which would stay in the
    // allocator's free lists of this thread after the process has been trimmed.
    char line[512];
    for (qint64 length; (length = smaps.readLine(line, sizeof line)) > 0;) {
        const QByteArray text = QByteArray::fromRawData(line, length).trimmed();
        if (text.startsWith("Anonymous:")) {
            if (candidate && text.mid(10).trimmed() == "0 kB")
                give(start, end);
            candidate = false;
            continue;
        }
        const qsizetype dash = text.indexOf('-');
        const qsizetype space = text.indexOf(' ');
        if (dash <= 0 || space <= dash || !std::isxdigit(uchar(text.at(0))))
            continue;
        const QList<QByteArray> fields = text.simplified().split(' ');
        if (fields.size() < 6)
            continue;
        bool startOk = false, endOk = false;
        start = text.left(dash).toULongLong(&startOk, 16);
        end = text.mid(dash + 1, space - dash - 1).toULongLong(&endOk, 16);
        candidate = startOk && endOk && end > start && (fields.at(1) == "r-xp" || fields.at(1) == "r--p")
                    && isDriverLibrary(fields.at(5));
    }
    return given;
}

} // namespace sys
