#include "platform/linux/LinuxAppHelpers.h"

#include "core/Logger.h"
#include "platform/ColorSampler.h"
#include "platform/sys/PointerMonitor.h"
#include "platform/sys/X11Connection.h"
#include "platform/sys/X11Keyboard.h"
#include "platform/sys/X11ScreenPointerGrab.h"
#include "platform/sys/XdgAutostart.h"

#include <QColor>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <memory>
#include <optional>

namespace {

const QString kAutostartId = QStringLiteral("quillora");

// The hold-to-quit gesture: an application-wide key filter with the states Idle, Started and
// Armed, on Ctrl+Q.
class HoldToQuitFilter : public QObject
{
public:
    enum State { Idle, Started, Armed };

    QPointer<QObject> target;

    HoldToQuitFilter()
    {
        m_armTimer.setSingleShot(true);
        m_armTimer.setInterval(1500);
        QObject::connect(&m_armTimer, &QTimer::timeout, this, [this] {
            if (m_state == Started) {
                m_state = Armed;
                emitGesture("quitGestureArmed");
            }
        });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A key event reaches its window first, then the items or widgets inside it; judging
        // it at the window sees it once, and a swallowed event goes no further.
        if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) || !watched->isWindowType())
            return QObject::eventFilter(watched, event);
        return judge(static_cast<QKeyEvent*>(event));
    }

private:
    bool judge(QKeyEvent* key)
    {
        const Qt::KeyboardModifiers held =
            key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (key->type() == QEvent::KeyPress) {
            if (key->key() != Qt::Key_Q)
                return false;
            if (held == Qt::ControlModifier && !key->isAutoRepeat() && m_state == Idle) {
                m_state = Started;
                emitGesture("quitGestureStarted");
                m_armTimer.start();
                return true;
            }
            // Only Ctrl+Q itself, and its repeats, belong to the gesture.
            return m_state != Idle || (held == Qt::ControlModifier && key->isAutoRepeat());
        }
        if (key->key() == Qt::Key_Q) {
            if (!repeated(key))
                finish();
            return true;
        }
        if (key->key() == Qt::Key_Control && !repeated(key))
            finish();
        return false;
    }

    // Whether a release is one of the X server's key repeats. Qt marks a repeat's release only
    // when the press it pairs with has already come in behind it; without detectable
    // auto-repeat that press often comes later, and a repeat then reads as a release and a new
    // press. The server keeps a repeating key down, so a key it still holds was not released.
    static bool repeated(const QKeyEvent* key)
    {
        if (key->isAutoRepeat())
            return true;
        const quint32 keycode = key->nativeScanCode();
        if (keycode == 0 || keycode > 255)
            return false;
        sys::X11Connection* x = sys::X11Connection::shared();
        return x && sys::X11Keyboard::isKeycodeDown(*x, static_cast<xcb_keycode_t>(keycode));
    }

    void finish()
    {
        if (m_state == Armed) {
            m_state = Idle;
            emitGesture("quitGestureConfirmed");
        } else if (m_state == Started) {
            m_armTimer.stop();
            m_state = Idle;
            emitGesture("quitGestureCanceled");
        }
    }

    void emitGesture(const char* signal)
    {
        LOG_DEBUG("Linux", QStringLiteral("quit-gesture emit: %1 (target=%2)")
                               .arg(QLatin1String(signal), target ? QStringLiteral("live") : QStringLiteral("DEAD")));
        if (target)
            QMetaObject::invokeMethod(target, signal, Qt::QueuedConnection);
    }

    State m_state = Idle;
    QTimer m_armTimer;
};

HoldToQuitFilter* s_holdToQuit = nullptr;
QPointer<QObject> s_reopenTarget;

std::unique_ptr<sys::PointerMonitor> installMouseMonitor(sys::PointerMonitor::Kind kind,
                                                         std::function<void(QPointF)> callback)
{
    if (!callback)
        return nullptr;
    return sys::PointerMonitor::start(kind, [callback = std::move(callback)] { callback(QPointF(QCursor::pos())); });
}

std::optional<QCursor> s_eyedropperCursor;
bool s_eyedropperCursorPushed = false;
// The eyedropper samples the whole screen, so its cursor shows over the whole screen: the
// override cursor reaches only our own windows, the grab every window.
std::unique_ptr<sys::X11ScreenPointerGrab> s_eyedropperGrab;

// The eyedropper cursor drawn at `side` device pixels square.
QImage eyedropperCursorImage(int side)
{
    const QImage image(QStringLiteral(":/qt/qml/com/bramblecove/components/assets/eyedropper_cursor.png"));
    if (image.isNull() || image.size() == QSize(side, side))
        return image;
    return image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void holdPointerForEyedropper()
{
    if (!s_eyedropperGrab) {
        // 16 points in the screen's device pixels, the hot spot at (0.5, 15.5) points: the tip at
        // the lower-left corner.
        const qreal ratio = qGuiApp->devicePixelRatio();
        const int side = qMax(1, qRound(16 * ratio));
        const QImage image = eyedropperCursorImage(side);
        if (image.isNull())
            return;
        const QPoint hotSpot(qMin(side - 1, int(0.5 * ratio)), qMin(side - 1, int(15.5 * ratio)));
        s_eyedropperGrab = sys::X11ScreenPointerGrab::create(image, hotSpot);
        if (!s_eyedropperGrab)
            return;
    }
    // Another client holding the pointer (a menu, a drag) makes this fail; the eyedropper's
    // timer tries again.
    s_eyedropperGrab->take();
}

} // namespace

void linuxConfigureTrayAutosaveName(const QString& name)
{
    if (name.isEmpty())
        return;
    LOG_DEBUG("Linux", QStringLiteral("Tray items keep no autosave name on this platform"));
}

void linuxSetStatusItemTemplate(bool on)
{
    Q_UNUSED(on);
    LOG_DEBUG("Linux", QStringLiteral("Tray icons are not tinted by this platform"));
}

void linuxBeginLatencyCriticalActivity()
{
    static bool begun = false;
    if (begun)
        return;
    begun = true;
    LOG_DEBUG("Linux", QStringLiteral("Background processes are not throttled on this platform"));
}

void linuxInstallAppReopenHandler(QObject* target)
{
    s_reopenTarget = target;
}

void linuxInstallHoldToQuit(QObject* target)
{
    if (!s_holdToQuit) {
        if (!QCoreApplication::instance())
            return;
        s_holdToQuit = new HoldToQuitFilter;
        s_holdToQuit->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(s_holdToQuit);
        LOG_INFO("Linux", QStringLiteral("Installed hold-to-quit gesture (Ctrl-Q)"));
    }
    s_holdToQuit->target = target;
}

std::unique_ptr<sys::PointerMonitor> linuxInstallGlobalMouseMovedMonitor(std::function<void(QPointF)> callback)
{
    return installMouseMonitor(sys::PointerMonitor::Kind::Motion, std::move(callback));
}

std::unique_ptr<sys::PointerMonitor> linuxInstallGlobalMousePressMonitor(std::function<void(QPointF)> callback)
{
    return installMouseMonitor(sys::PointerMonitor::Kind::LeftButtonPress, std::move(callback));
}

QVariantList linuxSampleScreenColors(int x, int y, int radius)
{
    QVariantList colours;
    if (radius < 0)
        return colours;
    const int n = radius + 1;
    const int side = 2 * n;
    QScreen* screen = QGuiApplication::screenAt(QPoint(x, y));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return colours;
    const QRect bounds = screen->geometry();
    const QImage captured = screen->grabWindow(0, x - bounds.x() - n, y - bounds.y() - n, side, side).toImage();
    if (captured.isNull())
        return colours;
    // One pixel per logical point, taking every scale-th device pixel.
    const int scale = qMax(1, qRound(double(captured.width()) / side));
    QImage points(captured.width() / scale, captured.height() / scale, QImage::Format_RGB32);
    for (int row = 0; row < points.height(); ++row) {
        for (int column = 0; column < points.width(); ++column)
            points.setPixel(column, row, captured.pixel(column * scale, row * scale) | 0xFF000000u);
    }
    for (const QString& colour : ColorSampler::sampleFromImage(points, n, n, radius))
        colours.append(colour);
    return colours;
}

void linuxSetEyedropperCursor(QWindow* window, bool on)
{
    Q_UNUSED(window);
    if (!qGuiApp)
        return;
    if (!on) {
        s_eyedropperGrab.reset();
        if (s_eyedropperCursorPushed) {
            QGuiApplication::restoreOverrideCursor();
            s_eyedropperCursorPushed = false;
        }
        return;
    }
    holdPointerForEyedropper();
    if (!s_eyedropperCursor) {
        QPixmap pixmap = QPixmap::fromImage(eyedropperCursorImage(32));
        if (pixmap.isNull())
            return;
        // 32 device pixels drawn as 16 points, the tip at the lower-left corner: the hot spot
        // (0.5, 15.5) in the whole points a cursor takes.
        pixmap.setDevicePixelRatio(2.0);
        s_eyedropperCursor = QCursor(pixmap, 0, 15);
    }
    if (!s_eyedropperCursorPushed) {
        QGuiApplication::setOverrideCursor(*s_eyedropperCursor);
        s_eyedropperCursorPushed = true;
    }
}

void linuxReapplyEyedropperCursor()
{
    if (s_eyedropperCursor && s_eyedropperCursorPushed) {
        QGuiApplication::changeOverrideCursor(*s_eyedropperCursor);
        if (s_eyedropperGrab) {
            s_eyedropperGrab->heartbeat();
            if (!s_eyedropperGrab->isHeld())
                s_eyedropperGrab->take();
        }
    }
}

void linuxSetStartupEnabled(bool on)
{
    QString error;
    if (on) {
        const QString program = QCoreApplication::applicationFilePath();
        if (sys::XdgAutostart::enable(kAutostartId, QStringLiteral("Quillora"), program, {}, &error))
            LOG_INFO("Linux", QStringLiteral("Registered as login item via XDG autostart"));
        else
            LOG_ERROR("Linux", QStringLiteral("XDG autostart register failed: %1")
                                   .arg(error.isEmpty() ? QStringLiteral("unknown error") : error));
        return;
    }
    if (sys::XdgAutostart::disable(kAutostartId, &error))
        LOG_INFO("Linux", QStringLiteral("Unregistered as login item via XDG autostart"));
    else
        LOG_WARN("Linux", QStringLiteral("XDG autostart unregister failed: %1")
                              .arg(error.isEmpty() ? QStringLiteral("unknown error") : error));
}

bool linuxIsStartupEnabled()
{
    return sys::XdgAutostart::isEnabled(kAutostartId);
}
