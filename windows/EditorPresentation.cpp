#include "windows/EditorPresentation.h"

#include "core/Logger.h"
#include "windows/ScreenUtils.h"
#include "windows/WindowGeometry.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace EditorPresentation {

void bringForward(QWindow* window)
{
    if (!window->isVisible())
        window->show();
    window->raise();
    window->requestActivate();
}

Layout layoutFor(const QSize& contentSize, const QRect& available)
{
    Layout layout;
    layout.desiredSize = QSize(int(contentSize.width() * 1.3), int(contentSize.height() * 1.3));
    layout.capSize = QSize(qMax(1, int(available.width() * 0.9)), qMax(1, int(available.height() * 0.9)));
    layout.windowSize = QSize(qMin(qMax(layout.desiredSize.width(), 900), layout.capSize.width()),
                              qMin(qMax(layout.desiredSize.height(), 600), layout.capSize.height()));
    layout.minimumSize = QSize(qMin(layout.capSize.width(), 900), qMin(layout.capSize.height(), 600));
    layout.zoomNeeded =
        layout.capSize.width() < layout.desiredSize.width() || layout.capSize.height() < layout.desiredSize.height();
    layout.optimalZoom = qMin(layout.windowSize.width() / (contentSize.width() * 1.3),
                              layout.windowSize.height() / (contentSize.height() * 1.3));
    return layout;
}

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
    const bool visible = window->isVisible();
    const QRect reference = visible ? window->geometry() : previousGeometry;

    QScreen* screen = nullptr;
    bool centreOnReference = false;
    if (reference.isValid()) {
        screen = visible ? window->screen() : QGuiApplication::screenAt(reference.center());
        centreOnReference = screen != nullptr;
    }
    if (!screen)
        screen = ScreenUtils::screenAtCursor();
    if (!screen) {
        LOG_WARN("WindowManager", QStringLiteral("No screen available"));
        bringForward(window);
        return;
    }

    const QRect available = screen->availableGeometry();
    const Layout layout = layoutFor(contentSize, available);
    window->setMinimumSize(layout.minimumSize);
    window->setMaximumSize(available.size());
    LOG_INFO("WindowManager", QStringLiteral("Setting window size: %1x%2 (desired: %3x%4, max: %5x%6)")
                                  .arg(layout.windowSize.width())
                                  .arg(layout.windowSize.height())
                                  .arg(layout.desiredSize.width())
                                  .arg(layout.desiredSize.height())
                                  .arg(layout.capSize.width())
                                  .arg(layout.capSize.height()));

    const int w = layout.windowSize.width();
    const int h = layout.windowSize.height();
    int x = centreOnReference ? reference.left() + reference.width() / 2 - w / 2
                              : available.left() + (available.width() - w) / 2;
    int y = centreOnReference ? reference.top() + reference.height() / 2 - h / 2
                              : available.top() + (available.height() - h) / 2;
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

    window->setProperty("needsZoomAdjustment", layout.zoomNeeded);
    if (layout.zoomNeeded) {
        window->setProperty("optimalZoom", layout.optimalZoom);
        LOG_DEBUG("WindowManager",
                  QStringLiteral("Zoom adjustment needed. Optimal zoom: %1").arg(layout.optimalZoom, 0, 'g', 6));
    }
    if (!visible && beforeShow)
        beforeShow(window);
    bringForward(window);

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
    if (!QMetaObject::invokeMethod(window, "requestViewportInitialization", Qt::QueuedConnection))
        LOG_WARN("WindowManager", QStringLiteral("Failed to invoke requestViewportInitialization"));
    else
        LOG_DEBUG("WindowManager", QStringLiteral("Successfully queued viewport initialization request"));
}

void afterNextFrame(QWindow* window, QObject* context, const std::function<void()>& action)
{
    auto* quick = qobject_cast<QQuickWindow*>(window);
    if (!quick || !context)
        return;
    QObject::connect(quick, &QQuickWindow::frameSwapped, context, action, Qt::SingleShotConnection);
}

void close(QWindow* window)
{
    if (!window)
        return;
    window->create();
    window->close();
}

} // namespace EditorPresentation
