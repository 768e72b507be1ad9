#include "platform/sys/GraphicsDriver.h"

#include "core/Logger.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QThreadPool>

#include <dlfcn.h>

namespace sys {

void startLoadingGraphicsDriver()
{
    static bool started = false;
    if (started || !qGuiApp)
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return;
    started = true;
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
        const auto defaultScreen = x11Library ? reinterpret_cast<DefaultScreen>(dlsym(x11Library, "XDefaultScreen")) : nullptr;
        const auto xFree = x11Library ? reinterpret_cast<Free>(dlsym(x11Library, "XFree")) : nullptr;
        const auto getConfigs = glx ? reinterpret_cast<GetConfigs>(dlsym(glx, "glXGetFBConfigs")) : nullptr;
        if (defaultScreen && xFree && getConfigs) {
            int count = 0;
            if (void** configs = getConfigs(display, defaultScreen(display), &count))
                xFree(configs);
            LOG_DEBUG("GraphicsDriver", QStringLiteral("Graphics driver loaded in %1 ms (%2 configurations)")
                                            .arg(timer.elapsed()).arg(count));
        } else {
            LOG_DEBUG("GraphicsDriver", QStringLiteral("No GLX to load the graphics driver through"));
        }
        // The libraries stay loaded: the windows use them from here on.
    }, QThread::HighPriority);
}

} // namespace sys
