/*
 * Sizes, places and shows the editor window for one capture, working from the window's own
 * geometry if it is already visible and from the caller's rectangle if not. The order matters:
 * geometry and zoom properties are set first, then the caller's hook runs on a still hidden
 * window, then the window comes forward, and the viewport request is queued to run after that.
 */
#include "windows/EditorPresentation.h"

#include "core/Logger.h"
#include "windows/ScreenUtils.h"
#include "windows/WindowGeometry.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace EditorPresentation {

namespace {

// Shows a hidden window, raises it and asks for its activation. A window already shown is not
// shown again: on X11 a show makes a maximised or full-screen window normal.
void bringForward(QWindow* window)
{
    if (!window->isVisible())
        window->show();
    window->raise();
    window->requestActivate();
}

} // namespace

void show(QWindow* window, const QSize& contentSize, const QRect& previousGeometry,
          const std::function<void(QWindow*)>& beforeShow)
{
    if (!window) {
        LOG_WARN("WindowManager", QStringLiteral("Editor window is null"));
        return;
    }
    LOG_INFO("WindowManager", QStringLiteral("showEditorWindow called with content size: %1x%2")
                                  .arg(contentSize.width())
                                  .arg(contentSize.height()));
    // Read once, before bringForward() shows the window, so the later branches all go by the state
    // on entry.
    const bool visible = window->isVisible();
    const QRect reference = visible ? window->geometry() : previousGeometry;

    QScreen* screen = nullptr;
    bool centreOnReference = false;
    if (reference.isValid()) {
        // screenAt() gives null when the old centre lies on no screen, for example after a monitor
        // was unplugged. The screen under the cursor then takes over and the old position is
        // ignored.
        screen = visible ? window->screen() : QGuiApplication::screenAt(reference.center());
        centreOnReference = screen != nullptr;
    }
    if (!screen)
        screen = ScreenUtils::screenAtCursor();
    if (!screen) {
        // With no screen there is no area to measure against, so the window comes forward with the
        // geometry it has, without hook, zoom properties or viewport request.
        LOG_WARN("WindowManager", QStringLiteral("No screen available"));
        bringForward(window);
        return;
    }

    const QRect available = screen->availableGeometry();
    const int desiredWidth = int(contentSize.width() * 1.3);
    const int desiredHeight = int(contentSize.height() * 1.3);
    const int capWidth = qMax(1, int(available.width() * 0.9));
    const int capHeight = qMax(1, int(available.height() * 0.9));
    // The minimum is applied before the cap, so the cap wins on a small screen: 800 available
    // pixels give a width of 720, not 900.
    const int w = qMin(qMax(desiredWidth, 900), capWidth);
    const int h = qMin(qMax(desiredHeight, 600), capHeight);
    const bool zoomNeeded = capWidth < desiredWidth || capHeight < desiredHeight;
    // A 3000x1000 capture on 1920x1080 available wants 3900x1300 and gets 1728x972, so the zoom is
    // min(0.443, 0.748) = 0.443.
    const double optimalZoom = qMin(w / (contentSize.width() * 1.3), h / (contentSize.height() * 1.3));
    window->setMinimumSize(QSize(qMin(capWidth, 900), qMin(capHeight, 600)));
    window->setMaximumSize(available.size());
    LOG_INFO("WindowManager", QStringLiteral("Setting window size: %1x%2 (desired: %3x%4, max: %5x%6)")
                                  .arg(w)
                                  .arg(h)
                                  .arg(desiredWidth)
                                  .arg(desiredHeight)
                                  .arg(capWidth)
                                  .arg(capHeight));

    int x = centreOnReference ? reference.left() + reference.width() / 2 - w / 2
                              : available.left() + (available.width() - w) / 2;
    int y = centreOnReference ? reference.top() + reference.height() / 2 - h / 2
                              : available.top() + (available.height() - h) / 2;
    // With 1920 available from 0, a reference at 1500 of width 400 and w = 1300, x = 1050 is
    // pulled back to 620.
    x = x < available.left() ? available.left() : qMin(x, available.left() + available.width() - w);
    y = y < available.top() ? available.top() : qMin(y, available.top() + available.height() - h);

    LOG_INFO("EditorPlacement", QStringLiteral("Previous %1,%2 %3x%4; requested %5,%6 %7x%8; screen %9 DPR %10")
                                    .arg(reference.x())
                                    .arg(reference.y())
                                    .arg(reference.width())
                                    .arg(reference.height())
                                    .arg(x)
                                    .arg(y)
                                    .arg(w)
                                    .arg(h)
                                    .arg(screen->name(), QString::number(screen->devicePixelRatio())));
    // A maximised or full-screen editor keeps its state: placing it would make it a normal window.
    if (!visible || !(window->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        WindowGeometry::instance()->place(window, QRect(x, y, w, h));

    // Written in both cases, so that a true left by an earlier capture is cleared. optimalZoom
    // keeps its old value then and counts only while this flag is true.
    window->setProperty("needsZoomAdjustment", zoomNeeded);
    if (zoomNeeded) {
        window->setProperty("optimalZoom", optimalZoom);
        LOG_DEBUG("WindowManager",
                  QStringLiteral("Zoom adjustment needed. Optimal zoom: %1").arg(optimalZoom, 0, 'g', 6));
    }
    if (!visible && beforeShow)
        beforeShow(window);
    bringForward(window);

    // Runs on a later pass of the event loop; with the window as context, it is dropped if the
    // window is destroyed first.
    QTimer::singleShot(0, window, [window] {
        LOG_INFO("EditorPlacement", QStringLiteral("Settled %1,%2 %3x%4; frame %5,%6; DPR %7")
                                        .arg(window->x())
                                        .arg(window->y())
                                        .arg(window->width())
                                        .arg(window->height())
                                        .arg(window->framePosition().x())
                                        .arg(window->framePosition().y())
                                        .arg(QString::number(window->devicePixelRatio())));
    });
    // The method is found by name at run time, so renaming it in the editor's QML fails only here,
    // with a warning.
    if (!QMetaObject::invokeMethod(window, "requestViewportInitialization", Qt::QueuedConnection))
        LOG_WARN("WindowManager", QStringLiteral("Failed to invoke requestViewportInitialization"));
    else
        LOG_DEBUG("WindowManager", QStringLiteral("Successfully queued viewport initialization request"));
}

void close(QWindow* window)
{
    if (!window)
        return;
    // QWindow::close() sends no close event to a window that has no native window yet, so one is
    // created first.
    window->create();
    window->close();
}

} // namespace EditorPresentation
