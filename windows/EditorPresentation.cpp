#include "windows/EditorPresentation.h"

#include "core/Logger.h"
#include "windows/ScreenUtils.h"
#include "windows/WindowGeometry.h"

#include <QGuiApplication>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWindow>

#include <atomic>
#include <utility>

namespace EditorPresentation {

namespace {

constexpr char kRevealName[] = "contentPartReveal";

// Counts a window's `shownParts` up to its `contentParts` from a show: one part more each time a
// frame that drew all the parts shown so far has been swapped (a frame asked for before a part
// was added does not count), then runs what waited for the frame with every part.
class PartReveal : public QObject
{
public:
    static PartReveal* of(QQuickWindow* window)
    {
        if (auto* found = dynamic_cast<PartReveal*>(
                window->findChild<QObject*>(QLatin1String(kRevealName), Qt::FindDirectChildrenOnly)))
            return found;
        return new PartReveal(window);
    }

    void start()
    {
        m_running = true;
        setParts(0);
    }

    bool running() const { return m_running; }

    void whenWhole(QObject* context, const std::function<void()>& action) { m_waiting.append({context, action}); }

private:
    explicit PartReveal(QQuickWindow* window)
        : QObject(window)
        , m_window(window)
    {
        setObjectName(QLatin1String(kRevealName));
        // Both on the render thread; the interface's thread waits while a frame is synchronised.
        connect(window, &QQuickWindow::beforeSynchronizing, this, [this] { m_synced = m_parts.load(); },
                Qt::DirectConnection);
        connect(window, &QQuickWindow::frameSwapped, this, [this] {
            const int drawn = m_synced.load();
            QMetaObject::invokeMethod(this, [this, drawn] { swapped(drawn); }, Qt::QueuedConnection);
        }, Qt::DirectConnection);
        connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
            if (!visible && m_running) {
                m_waiting.clear();
                finish();
            }
        });
    }

    void setParts(int parts)
    {
        m_parts = parts;
        m_window->setProperty("shownParts", parts);
        LOG_DEBUG("WindowManager", QStringLiteral("Editor draws %1 of its content parts").arg(parts));
    }

    void swapped(int drawn)
    {
        if (!m_running || drawn != m_parts.load())
            return;
        if (drawn < m_window->property("contentParts").toInt()) {
            setParts(drawn + 1);
            return;
        }
        LOG_DEBUG("WindowManager", QStringLiteral("Editor has drawn all of its content parts"));
        finish();
    }

    void finish()
    {
        m_running = false;
        const int all = m_window->property("contentParts").toInt();
        if (m_parts.load() != all)
            setParts(all);
        const QList<Waiting> waiting = std::exchange(m_waiting, {});
        for (const auto& [context, action] : waiting) {
            if (context)
                action();
        }
    }

    QQuickWindow* m_window;
    bool m_running = false;
    std::atomic<int> m_parts{0};
    std::atomic<int> m_synced{-1};
    // What waits for the whole frame, each while its context lives.
    using Waiting = std::pair<QPointer<QObject>, std::function<void()>>;
    QList<Waiting> m_waiting;
};

} // namespace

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
    if (auto* quick = qobject_cast<QQuickWindow*>(window);
        quick && !visible && window->property("contentParts").isValid())
        PartReveal::of(quick)->start();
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

void afterWholeFrame(QWindow* window, QObject* context, const std::function<void()>& action)
{
    auto* quick = qobject_cast<QQuickWindow*>(window);
    if (!quick || !context)
        return;
    if (PartReveal* reveal = PartReveal::of(quick); reveal->running()) {
        reveal->whenWhole(context, action);
        return;
    }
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
