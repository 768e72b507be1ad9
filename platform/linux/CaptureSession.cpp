#include "platform/linux/CaptureSession.h"

#include "core/Logger.h"
#include "platform/sys/DesktopWatcher.h"
#include "platform/sys/DisplayRegistry.h"
#include "platform/sys/InputPanelHost.h"
#include "platform/sys/PointerMonitor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlatformSurfaceEvent>
#include <QPointingDevice>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace {

std::shared_ptr<CaptureSession>& currentSession()
{
    static std::shared_ptr<CaptureSession> session;
    return session;
}

quint64 s_generationCounter = 0;

constexpr Qt::KeyboardModifiers kStartModifierMask =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

std::shared_ptr<CaptureSession> takeCurrent()
{
    std::shared_ptr<CaptureSession> session;
    session.swap(currentSession());
    return session;
}

void stopCurrent()
{
    if (std::shared_ptr<CaptureSession> session = takeCurrent())
        session->stop();
}

} // namespace

std::shared_ptr<CaptureSession> CaptureSession::current()
{
    return currentSession();
}

CaptureSession::CaptureSession(QWindow* window, LinuxCaptureMouseApi api)
    : QObject(nullptr)
    , m_window(window)
    , m_mouse(std::move(api))
    , m_generation(++s_generationCounter)
{
    m_healthTimer.setInterval(100);
    connect(&m_healthTimer, &QTimer::timeout, this, [this] { onHealthTick(); });
    m_keyboard.onHeldChanged = [this](bool held) { trace(held ? "keyboard-held" : "keyboard-refused"); };
}

CaptureSession::~CaptureSession()
{
    stop();
}

bool CaptureSession::isLive() const
{
    return !m_stopped && m_window && m_window->handle() && m_window->isVisible()
           && !(m_window->flags() & Qt::WindowTransparentForInput);
}

void CaptureSession::trace(const char* word) const
{
    bool ok = false;
    const int enabled = qEnvironmentVariableIntValue("QUILLORA_CAPTURE_CURSOR_TRACE", &ok);
    if (!ok || enabled == 0)
        return;
    LOG_INFO("Linux", QStringLiteral("capture-session %1 generation=%2 inputWindow=%3 owned=%4 screen=%5 panels=%6")
                          .arg(QLatin1String(word))
                          .arg(m_generation)
                          .arg(m_inputWindow)
                          .arg(m_mouse.isOwned() ? 1 : 0)
                          .arg(m_screenIndex)
                          .arg(m_panels.size()));
}

void CaptureSession::start()
{
    if (!m_window)
        return;
    m_window->installEventFilter(this);
    copyOverrideCursor();
    m_startModifiers = QGuiApplication::queryKeyboardModifiers() & kStartModifierMask;
    m_healthTimer.start();

    auto stopWhateverIsCurrent = [] { stopCurrent(); };
    m_connections << connect(m_window.data(), &QObject::destroyed, qApp, stopWhateverIsCurrent);
    m_connections << connect(qApp, &QCoreApplication::aboutToQuit, qApp, stopWhateverIsCurrent);

    sys::InputPanelHost* host = sys::InputPanelHost::instance();
    const quint64 generation = m_generation;
    host->onPointerEvent = [generation](quint64 panel, const sys::PanelPointerEvent& event) {
        std::shared_ptr<CaptureSession> session = currentSession();
        if (session && session->generation() == generation)
            session->forward(panel, event);
    };
    m_desktopHandle = sys::DesktopWatcher::instance()->onActiveDesktopChanged([generation] {
        std::shared_ptr<CaptureSession> session = currentSession();
        if (!session || session->generation() != generation)
            return;
        session->trace("space-changed");
        session->m_mouse.release();
        session->queueRefresh();
    });
    m_motion = sys::PointerMonitor::start(sys::PointerMonitor::Kind::Motion, [generation] {
        std::shared_ptr<CaptureSession> session = currentSession();
        if (session && session->generation() == generation && !session->m_mouse.isOwned())
            session->queueRefresh();
    });

    auto displayChanged = [generation] {
        std::shared_ptr<CaptureSession> session = currentSession();
        if (session && session->generation() == generation)
            session->onDisplayChanged();
    };
    m_connections << connect(qGuiApp, &QGuiApplication::screenAdded, this, displayChanged);
    m_connections << connect(qGuiApp, &QGuiApplication::screenRemoved, this, displayChanged);
    for (QScreen* screen : QGuiApplication::screens())
        m_screenConnections << connect(screen, &QScreen::geometryChanged, this, displayChanged);

    queueRefresh();
}

void CaptureSession::stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    m_healthTimer.stop();
    closePanels();
    if (m_window)
        m_window->removeEventFilter(this);
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    for (const QMetaObject::Connection& connection : std::as_const(m_screenConnections))
        disconnect(connection);
    m_connections.clear();
    m_screenConnections.clear();
    if (m_desktopHandle != 0)
        sys::DesktopWatcher::instance()->remove(m_desktopHandle);
    m_desktopHandle = 0;
    m_motion.reset();
    m_cursor = QImage();
}

void CaptureSession::copyOverrideCursor()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    if (!cursor || cursor->pixmap().isNull())
        return;
    const QPixmap pixmap = cursor->pixmap();
    m_cursor = pixmap.toImage();
    // The hot spot is given in device-independent pixels of the pixmap.
    m_cursorHotSpot = cursor->hotSpot() * pixmap.devicePixelRatio();
    sys::InputPanelHost::instance()->setCaptureCursor(m_cursor, m_cursorHotSpot);
}

void CaptureSession::queueRefresh()
{
    if (m_refreshQueued || m_stopped)
        return;
    m_refreshQueued = true;
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(qApp, [generation] {
        std::shared_ptr<CaptureSession> session = currentSession();
        if (!session || session->generation() != generation)
            return;
        session->m_refreshQueued = false;
        session->applyOwnership(true, QCursor::pos());
    }, Qt::QueuedConnection);
}

void CaptureSession::makePanels()
{
    sys::InputPanelHost* host = sys::InputPanelHost::instance();
    const QList<QScreen*> screens = QGuiApplication::screens();
    const QList<sys::DisplayInfo> displays = sys::DisplayRegistry::displays();
    for (int i = 0; i < screens.size() && i < displays.size(); ++i) {
        const quint64 window = host->createPanel(displays.at(i).nativeFrame);
        if (window != 0)
            m_panels.append({screens.at(i), window});
    }
    if (!m_cursor.isNull())
        host->setCaptureCursor(m_cursor, m_cursorHotSpot);
}

const CaptureSession::Panel* CaptureSession::panelAt(const QPointF& position) const
{
    for (const Panel& panel : m_panels) {
        if (!panel.screen)
            continue;
        const QRect g = panel.screen->geometry();
        if (position.x() >= g.left() && position.x() < g.left() + g.width() && position.y() >= g.top()
            && position.y() < g.top() + g.height())
            return &panel;
    }
    return nullptr;
}

void CaptureSession::closePanels()
{
    dropPanels();
    m_keyboard.release();
}

bool CaptureSession::holdKeyboard()
{
    return isLive() && m_keyboard.hold(m_window);
}

void CaptureSession::dropPanels()
{
    m_mouse.release();
    if (m_window)
        m_window->setProperty("nativeCaptureInputActive", false);
    m_inputWindow = 0;
    sys::InputPanelHost* host = sys::InputPanelHost::instance();
    for (const Panel& panel : std::as_const(m_panels))
        host->closePanel(panel.window);
    m_panels.clear();
    m_entered = false;
    m_buttons = Qt::NoButton;
}

void CaptureSession::applyOwnership(bool force, const QPointF& position)
{
    if (!isLive()) {
        closePanels();
        return;
    }
    holdKeyboard();
    if (m_panels.isEmpty())
        makePanels();
    const Panel* panel = panelAt(position);
    if (!panel || !sys::InputPanelHost::instance()->isOnActiveDesktop(panel->window)) {
        m_mouse.release();
        trace("suspended");
        return;
    }
    if (!force && panel->window == m_inputWindow && m_mouse.isHealthy())
        return;
    const quint64 previous = m_inputWindow;
    m_inputWindow = panel->window;
    if (!m_mouse.acquire(int(panel->window))) {
        trace("acquire-failed");
        dropPanels();
        return;
    }
    m_window->setProperty("nativeCaptureInputActive", true);
    trace(previous != 0 && previous != panel->window ? "display-handoff" : "acquired");
}

void CaptureSession::followCursorDisplay(const QPointF& position)
{
    if (!m_window || m_buttons != Qt::NoButton)
        return;
    QScreen* screen = QGuiApplication::screenAt(position.toPoint());
    const int index = screen ? int(QGuiApplication::screens().indexOf(screen)) : -1;
    if (index == -1 || index == m_screenIndex)
        return;
    const QMetaObject* meta = m_window->metaObject();
    if (meta->indexOfMethod("nativeCaptureScreenChanged(QVariant)") >= 0) {
        QVariant result;
        QMetaObject::invokeMethod(m_window.data(), "nativeCaptureScreenChanged", Qt::DirectConnection,
                                  Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, QVariant(index)));
        if (!result.toBool())
            return; // busy: asked again with the next event
    } else if (m_window->property("_quillora_native_selection_probe").toBool()) {
        m_window->setScreen(screen);
        m_window->setGeometry(screen->geometry());
    }
    m_screenIndex = index;
    m_entered = false;
}

void CaptureSession::forward(quint64 panel, const sys::PanelPointerEvent& event)
{
    // Only this session's panels speak for it: an event that one closed before still delivers
    // is dropped.
    const bool ours = std::any_of(m_panels.cbegin(), m_panels.cend(),
                                  [panel](const Panel& candidate) { return candidate.window == panel; });
    if (!ours || !isLive())
        return;
    const QPointF global = event.globalLogical;
    applyOwnership(false, global);
    followCursorDisplay(global);
    if (!isLive() || !m_window)
        return;

    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    if (event.type == sys::PanelPointerEvent::Down) {
        type = QEvent::MouseButtonPress;
        button = event.button;
        m_buttons |= button;
    } else if (event.type == sys::PanelPointerEvent::Up) {
        type = QEvent::MouseButtonRelease;
        button = event.button;
        m_buttons &= ~button;
    }
    const QPointF local = global - QPointF(m_window->geometry().topLeft());
    if (!m_entered) {
        m_entered = true;
        QEnterEvent enter(local, local, global);
        QCoreApplication::sendEvent(m_window.data(), &enter);
    }
    if (!isLive())
        return;
    QMouseEvent mouse(type, local, local, global, button, m_buttons, event.modifiers,
                      QPointingDevice::primaryPointingDevice());
    mouse.setTimestamp(event.timeMs);
    QCoreApplication::sendEvent(m_window.data(), &mouse);
}

void CaptureSession::onDisplayChanged()
{
    if (m_window) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), false, 1);
        QCoreApplication::sendEvent(m_window.data(), &escape);
    }
    if (currentSession().get() == this)
        stopCurrent();
}

void CaptureSession::onHealthTick()
{
    m_mouse.heartbeat();
    if (isLive() && !m_mouse.isHealthy())
        applyOwnership(false, QCursor::pos());
}

bool CaptureSession::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::KeyRelease:
            // The overlay holds the keyboard: a modifier let go of is its key event.
            if (m_startModifiers != Qt::NoModifier && !(QGuiApplication::queryKeyboardModifiers() & m_startModifiers)) {
                m_startModifiers = Qt::NoModifier;
                queueRefresh();
            }
            break;
        case QEvent::Show: queueRefresh(); break;
        case QEvent::Hide: closePanels(); break;
        case QEvent::PlatformSurface:
            if (static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType()
                == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
                closePanels();
            break;
        default: break;
        }
    }
    return false;
}

// --- free functions ---------------------------------------------------------------------

void linuxStartCaptureCursorTracking(QWindow* window)
{
    linuxStartCaptureCursorTracking(window, linuxCaptureMouseApi());
}

void linuxStartCaptureCursorTracking(QWindow* window, LinuxCaptureMouseApi api)
{
    std::shared_ptr<CaptureSession> session = currentSession();
    if (session && session->overlay() && session->overlay() == window) {
        session->copyOverrideCursor();
        session->queueRefresh();
        return;
    }
    stopCurrent();
    if (!window || !api.isComplete())
        return;
    auto created = std::make_shared<CaptureSession>(window, std::move(api));
    currentSession() = created;
    created->start();
}

void linuxStopCaptureCursorTracking()
{
    stopCurrent();
}

void linuxRefreshCaptureCursorTracking(QWindow* window)
{
    std::shared_ptr<CaptureSession> session = currentSession();
    if (!session || session->overlay() != window)
        return;
    if (!session->isLive())
        session->closePanels();
    else
        session->queueRefresh();
}

bool linuxRestoreCaptureKeyboardFocus(QWindow* window)
{
    if (!window || !window->isVisible() || !window->handle())
        return false;
    if ((window->flags() & Qt::WindowTransparentForInput) || !(window->flags() & Qt::WindowDoesNotAcceptFocus))
        return false;
    // A window that never takes the focus is not activated: it takes the keyboard by a grab.
    std::shared_ptr<CaptureSession> session = currentSession();
    if (session && session->overlay() == window)
        return session->holdKeyboard();
    return window->setKeyboardGrabEnabled(true);
}

bool linuxRecreateHiddenWindow(QWindow* window)
{
    if (!window || window->isVisible() || window->parent())
        return false;
    const QRect geometry = window->geometry();
    QObject* objectParent = window->QObject::parent();
    QWindow* transientParent = window->transientParent();
    // Reparenting keeps an X window alive (it is only moved), so the native window is destroyed
    // outright; the next show creates a fresh one.
    window->destroy();
    window->QObject::setParent(objectParent);
    window->setTransientParent(transientParent);
    window->setGeometry(geometry);
    return true;
}

bool linuxKeepMenuItemImagesVisible()
{
    return false;
}
