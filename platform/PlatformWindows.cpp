#include "platform/PlatformWindows.h"

#include "core/Logger.h"
#include "platform/PromptPresence.h"
#include "platform/linux/CaptureSession.h"
#include "platform/linux/LinuxAppHelpers.h"
#include "platform/linux/LinuxWindowHelpers.h"
#include "platform/sys/PointerMonitor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QTimer>

PlatformWindows::PlatformWindows(QObject* parent)
    : QObject(parent)
{
    m_mouseMoveRequests.onActiveChanged = [this](bool active) { updateGlobalMouseTracking(active); };
    m_mousePressRequests.onActiveChanged = [this](bool active) { updateGlobalMousePressTracking(active); };

    if (qGuiApp) {
        // The display's focus events are watched from here, before any window of ours maps.
        linuxFocusHeldSinceShown(nullptr);
        for (QScreen* screen : QGuiApplication::screens())
            watchScreen(screen);
        connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
            watchScreen(screen);
            raiseScreenGeometryGeneration();
        });
    }
}

PlatformWindows::~PlatformWindows()
{
    m_mouseMovedMonitor.reset();
    m_mousePressMonitor.reset();
    m_mouseMoveRequests.onActiveChanged = nullptr;
    m_mousePressRequests.onActiveChanged = nullptr;
}

void PlatformWindows::watchScreen(QScreen* screen)
{
    connect(screen, &QScreen::availableGeometryChanged, this, [this] { raiseScreenGeometryGeneration(); });
}

void PlatformWindows::raiseScreenGeometryGeneration()
{
    ++m_screenGeometryGeneration;
    emit screenGeometryGenerationChanged();
}

// --- Window behaviour ------------------------------------------------------------------------

void PlatformWindows::applyWindowRole(QWindow* window, WindowRole role)
{
    if (!window) {
        LOG_WARN("PlatformWindows", QStringLiteral("Cannot give a window role to a null window"));
        return;
    }
    switch (role) {
    case WindowRole::CaptureOverlay:
        excludeWindowFromCapture(window);
        setWindowHidesOnDeactivate(window, false);
        setWindowMovable(window, false);
        setWindowJoinsAllSpaces(window, true);
        setWindowNonActivating(window, true);
        break;
    case WindowRole::PreviewFolder:
        setWindowHidesOnDeactivate(window, false);
        setWindowHasShadow(window, false);
        setWindowAcceptsMouseMoved(window, true);
        setWindowJoinsAllSpaces(window, true);
        setWindowNonActivating(window, true);
        break;
    case WindowRole::FloatingDialog:
        setWindowHidesOnDeactivate(window, false);
        setWindowHasShadow(window, false);
        setWindowJoinsAllSpaces(window, true);
        setWindowZOrder(window, AboveOverlay);
        break;
    case WindowRole::Dialog: setWindowHasShadow(window, false); break;
    }
}

void PlatformWindows::excludeWindowFromCapture(QWindow* window)
{
    if (!window) {
        LOG_WARN("PlatformWindows", QStringLiteral("Cannot exclude null window from capture"));
        return;
    }
    linuxExcludeWindowFromCapture(window, m_captureUiIncluded);
}

void PlatformWindows::excludeOwnWindowsFromCapture()
{
    linuxExcludeOwnWindowsFromCapture(m_captureUiIncluded);
}

void PlatformWindows::setCaptureUiIncluded(bool included)
{
    m_captureUiIncluded = included;
    linuxIncludeOwnWindowsInCaptures(included);
}

void PlatformWindows::setWindowClickThrough(QWindow* window, bool passThrough)
{
    if (!window) {
        LOG_WARN("PlatformWindows", QStringLiteral("Cannot toggle click-through on null window"));
        return;
    }
    linuxSetWindowClickThrough(window, passThrough);
}

void PlatformWindows::setWindowZOrder(QWindow* window, WindowZOrder level, QWindow* relativeTo)
{
    if (!window || !window->handle())
        return;
    switch (level) {
    case Normal: linuxDemoteWindowBelow(window, relativeTo); break;
    case BelowPopupMenu: linuxSetWindowLevelBelowPopupMenu(window); break;
    case AboveOverlay: linuxSetWindowLevelAboveOverlay(window); break;
    }
}

void PlatformWindows::setWindowZOrder(QWindow* window, WindowZOrder level)
{
    setWindowZOrder(window, level, nullptr);
}

void PlatformWindows::setWindowHidesOnDeactivate(QWindow* window, bool hides)
{
    if (window)
        linuxSetWindowHidesOnDeactivate(window, hides);
}

void PlatformWindows::setWindowJoinsAllSpaces(QWindow* window, bool joinAll)
{
    if (window)
        linuxSetWindowJoinsAllSpaces(window, joinAll);
}

void PlatformWindows::setWindowNonActivating(QWindow* window, bool nonActivating)
{
    if (window)
        linuxSetWindowNonActivating(window, nonActivating);
}

void PlatformWindows::setWindowMovable(QWindow* window, bool movable)
{
    if (window)
        linuxSetWindowMovable(window, movable);
}

void PlatformWindows::setWindowHasShadow(QWindow* window, bool hasShadow)
{
    if (window)
        linuxSetWindowHasShadow(window, hasShadow);
}

void PlatformWindows::moveWindowToCurrentDesktop(QWindow* window)
{
    if (window)
        linuxSetWindowMovesToActiveSpace(window, true);
}

void PlatformWindows::setWindowAcceptsMouseMoved(QWindow* window, bool accepts)
{
    if (window)
        linuxSetWindowAcceptsMouseMoved(window, accepts);
}

void PlatformWindows::setWindowIgnoresMouseEvents(QWindow* window, bool ignores)
{
    if (window)
        linuxSetWindowIgnoresMouseEvents(window, ignores);
}

void PlatformWindows::setPromptShown(QObject* prompt, bool shown)
{
    PromptPresence::instance()->setShown(prompt, shown);
}

bool PlatformWindows::focusHeldSinceShown(QWindow* window) const
{
    return linuxFocusHeldSinceShown(window);
}

bool PlatformWindows::refocusWhileUnfocused(QWindow* window) const
{
    return linuxRefocusWhileUnfocused(window);
}

void PlatformWindows::setWindowMask(QWindow* window, double x, double y, double w, double h)
{
    if (!window)
        return;
    if (w > 0 && h > 0)
        window->setMask(QRegion(int(x), int(y), int(w), int(h)));
    else
        window->setMask(QRegion());
}

void PlatformWindows::clearWindowMask(QWindow* window)
{
    if (window)
        window->setMask(QRegion());
}

void PlatformWindows::recreateNativeWindowAfterHide(QWindow* window)
{
    if (!window || m_recreateWatchedWindows.contains(window))
        return;
    m_recreateWatchedWindows.insert(window);
    connect(window, &QObject::destroyed, this, [this, window] { m_recreateWatchedWindows.remove(window); });
    connect(window, &QWindow::visibleChanged, this, [this, guarded = QPointer<QWindow>(window)](bool visible) {
        if (visible)
            return;
        QTimer::singleShot(0, this, [this, guarded] {
            if (!guarded || guarded->isVisible())
                return;
            LOG_DEBUG("PlatformWindows",
                      QStringLiteral("Native window recreate (before): %1").arg(linuxDescribeWindowPlacement(guarded)));
            if (!linuxRecreateHiddenWindow(guarded))
                return;
            LOG_DEBUG("PlatformWindows",
                      QStringLiteral("Native window recreate (after): %1").arg(linuxDescribeWindowPlacement(guarded)));
            emit nativeWindowRecreated(guarded);
        });
    });
}

QRect PlatformWindows::screenAvailableGeometry(QWindow* window)
{
    if (!window)
        return QRect();
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QPointF PlatformWindows::cursorPosition()
{
    return QPointF(QCursor::pos());
}

QString PlatformWindows::describeWindowPlacement(QWindow* window)
{
    return window ? linuxDescribeWindowPlacement(window) : QStringLiteral("window=null");
}

// --- Global mouse tracking -------------------------------------------------------------------

void PlatformWindows::setGlobalMouseTrackingEnabled(QObject* owner, bool enabled)
{
    m_mouseMoveRequests.setRequested(owner, enabled);
}

void PlatformWindows::setGlobalMousePressTrackingEnabled(QObject* owner, bool enabled)
{
    m_mousePressRequests.setRequested(owner, enabled);
}

void PlatformWindows::updateGlobalMouseTracking(bool active)
{
    if (active && !m_mouseMovedMonitor)
        m_mouseMovedMonitor = linuxInstallGlobalMouseMovedMonitor([this](QPointF pos) { emit globalMouseMoved(pos); });
    else if (!active)
        m_mouseMovedMonitor.reset();
}

void PlatformWindows::updateGlobalMousePressTracking(bool active)
{
    if (active && !m_mousePressMonitor)
        m_mousePressMonitor =
            linuxInstallGlobalMousePressMonitor([this](QPointF pos) { emit globalMousePressed(pos); });
    else if (!active)
        m_mousePressMonitor.reset();
}
