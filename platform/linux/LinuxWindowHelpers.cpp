#include "platform/linux/LinuxWindowHelpers.h"

#include "core/Logger.h"
#include "platform/linux/CaptureSession.h"
#include "platform/sys/CaptureExclusions.h"
#include "platform/sys/DesktopWindows.h"

#include <QColor>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QPlatformSurfaceEvent>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QWindow>
#include <QtMath>

#include <functional>
#include <optional>

namespace {

// Below every window of the desktop's normal level (X11's keep-below state).
constexpr int kLevelBelowOthers = -1;
constexpr int kLevelNormal = 0;
constexpr int kLevelBelowPopupMenu = 100;
constexpr int kLevelOverlay = 102;
constexpr int kLevelAboveOverlay = 103;

constexpr unsigned kJoinsAllSpaces = 0x1;
constexpr unsigned kMovesToActiveSpace = 0x2;
constexpr unsigned kStationary = 0x10;
constexpr unsigned kFullScreenAuxiliary = 0x100;

constexpr int kSharingNone = 0;
constexpr int kSharingReadOnly = 1;

const char* const kLevelProperty = sys::kWindowLevelProperty;
const char* const kBehaviorProperty = "quilloraCollectionBehavior";
const char* const kSharingProperty = "quilloraSharingType";
const char* const kHidesOnDeactivateProperty = "quilloraHidesOnDeactivate";
const char* const kMovableProperty = "quilloraMovable";

// Where the last window whose place was saved stood: directly behind a window (its id), in
// front of every other window, or not known.
enum class SavedPlace { Unknown, Frontmost, Behind };
SavedPlace s_savedPlace = SavedPlace::Unknown;
quint32 s_savedWindowAbove = 0;

QString onOff(bool on)
{
    return on ? QStringLiteral("enabled") : QStringLiteral("disabled");
}

// The native window id, creating the native window as reaching it does on every platform.
quint64 nativeId(QWindow* window)
{
    return window ? static_cast<quint64>(window->winId()) : 0;
}

// The desktop's call for one window, given the desktop and the window's native id.
using DesktopCall = std::function<void(sys::DesktopWindows*, quint64)>;

// Makes one desktop call for a window's native window once that exists (it is made as the
// window first shows), then goes.
class NativeWindowWish : public QObject
{
public:
    NativeWindowWish(QWindow* window, DesktopCall apply)
        : QObject(window)
        , m_window(window)
        , m_apply(std::move(apply))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::PlatformSurface
            && static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType()
                   == QPlatformSurfaceEvent::SurfaceCreated) {
            m_window->removeEventFilter(this);
            if (sys::DesktopWindows* desktop = sys::DesktopWindows::instance())
                m_apply(desktop, nativeId(m_window));
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWindow> m_window;
    DesktopCall m_apply;
};

// Makes a desktop call for the window, when there is a desktop: now when its native window
// exists, else when that is made. Reaching the id of a window that has none would make it, and
// for a window drawn by a scene graph that loads the graphics driver: a window made ahead of use
// holds none of that until it shows.
void callDesktopFor(QWindow* window, DesktopCall call)
{
    sys::DesktopWindows* desktop = sys::DesktopWindows::instance();
    if (!desktop)
        return;
    if (window->handle())
        call(desktop, nativeId(window));
    else
        new NativeWindowWish(window, std::move(call));
}

// A window letting the pointer through for a while: where it takes input once that ends (none:
// wherever it is), and what forgets it should the window go first.
struct PointerPassage
{
    std::optional<QList<QRect>> input;
    QMetaObject::Connection forget;
};

QHash<QWindow*, PointerPassage>& pointerPassages()
{
    static QHash<QWindow*, PointerPassage> passages;
    return passages;
}

void applyLevel(QWindow* window, int level)
{
    const bool wasBelow = window->property(kLevelProperty).toInt() < kLevelNormal;
    window->setProperty(kLevelProperty, level);
    callDesktopFor(window, [level, wasBelow](sys::DesktopWindows* desktop, quint64 id) {
        desktop->setKeepAbove(id, level > kLevelNormal);
        if (level < kLevelNormal || wasBelow)
            desktop->setKeepBelow(id, level < kLevelNormal);
        if (level >= kLevelOverlay)
            desktop->raise(id);
    });
}

void setBehavior(QWindow* window, unsigned behavior)
{
    window->setProperty(kBehaviorProperty, behavior);
}

void setInputTransparent(QWindow* window, bool transparent)
{
    window->setFlag(Qt::WindowTransparentForInput, transparent);
}

// Windows that hide while the application is inactive, and those it hid.
struct DeactivationHiding
{
    QList<QPointer<QWindow>> hiddenByUs;
    bool connected = false;
};

DeactivationHiding& deactivationHiding()
{
    static DeactivationHiding hiding;
    return hiding;
}

void followApplicationState(Qt::ApplicationState state)
{
    DeactivationHiding& hiding = deactivationHiding();
    if (state == Qt::ApplicationActive) {
        for (const QPointer<QWindow>& window : std::as_const(hiding.hiddenByUs)) {
            if (window)
                window->show();
        }
        hiding.hiddenByUs.clear();
        return;
    }
    if (state != Qt::ApplicationInactive)
        return;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible() && window->property(kHidesOnDeactivateProperty).toBool()) {
            hiding.hiddenByUs.append(window);
            window->hide();
        }
    }
}

} // namespace

int linuxWindowLevel(QWindow* window)
{
    return window ? window->property(kLevelProperty).toInt() : 0;
}

unsigned linuxWindowCollectionBehavior(QWindow* window)
{
    return window ? window->property(kBehaviorProperty).toUInt() : 0;
}

void linuxExcludeWindowFromCapture(QWindow* window, bool includeInCaptures)
{
    if (!window) {
        LOG_WARN("Linux", QStringLiteral("Cannot exclude null window from capture"));
        return;
    }
    const bool readOnly = includeInCaptures;
    window->setProperty(kSharingProperty, readOnly ? kSharingReadOnly : kSharingNone);
    sys::CaptureExclusions::setExcluded(window, !readOnly);
    window->setFlag(Qt::NoDropShadowWindowHint, true);
    applyLevel(window, kLevelOverlay);
    LOG_INFO("Linux", QStringLiteral("Window sharingType set to %1")
                          .arg(readOnly ? QStringLiteral("ReadOnly") : QStringLiteral("None")));
}

void linuxExcludeOwnWindowsFromCapture(bool includeInCaptures)
{
    sys::CaptureExclusions::setOwnWindowsIncluded(includeInCaptures);
    sys::CaptureExclusions::followOwnWindows();
    LOG_INFO("Linux", QStringLiteral("The application's own windows are %1 captures")
                          .arg(includeInCaptures ? QStringLiteral("shown in") : QStringLiteral("left out of")));
}

void linuxIncludeOwnWindowsInCaptures(bool included)
{
    if (sys::CaptureExclusions::ownWindowsIncluded() == included)
        return;
    sys::CaptureExclusions::setOwnWindowsIncluded(included);
    LOG_INFO("Linux", QStringLiteral("The application's own windows are %1 captures")
                          .arg(included ? QStringLiteral("shown in") : QStringLiteral("left out of")));
}

void linuxSetWindowClickThrough(QWindow* window, bool passThrough)
{
    if (!window) {
        LOG_WARN("Linux", QStringLiteral("Cannot toggle click-through on null window"));
        return;
    }
    linuxSetWindowIgnoresMouseEvents(window, passThrough);
    LOG_DEBUG("Linux", QStringLiteral("Window click-through %1").arg(onOff(passThrough)));
}

void linuxSetWindowIgnoresMouseEvents(QWindow* window, bool ignores)
{
    if (!window)
        return;
    setInputTransparent(window, ignores);
    linuxRefreshCaptureCursorTracking(window);
}

void linuxSetWindowInputRegion(QWindow* window, const QRegion& region)
{
    if (!window || !sys::DesktopWindows::instance())
        return;
    const qreal ratio = window->devicePixelRatio();
    QList<QRect> rects;
    for (const QRect& r : region) {
        const QPoint topLeft(qFloor(r.left() * ratio), qFloor(r.top() * ratio));
        const QPoint end(qCeil((r.right() + 1) * ratio), qCeil((r.bottom() + 1) * ratio));
        rects.append(QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y())));
    }
    const auto passage = pointerPassages().find(window);
    if (passage != pointerPassages().end()) {
        passage->input = rects;
        return;
    }
    callDesktopFor(window, [rects](sys::DesktopWindows* desktop, quint64 id) { desktop->setInputRegion(id, rects); });
}

void linuxSetWindowLetsPointerThrough(QWindow* window, bool through)
{
    sys::DesktopWindows* desktop = sys::DesktopWindows::instance();
    if (!window || !window->handle() || !desktop)
        return;
    QHash<QWindow*, PointerPassage>& passages = pointerPassages();
    const quint64 id = nativeId(window);
    if (through) {
        if (passages.contains(window))
            return;
        passages.insert(window,
                        {desktop->inputRegion(id), QObject::connect(window, &QObject::destroyed, window,
                                                                    [window] { pointerPassages().remove(window); })});
        desktop->setInputRegion(id, {});
        return;
    }
    const auto passage = passages.find(window);
    if (passage == passages.end())
        return;
    const std::optional<QList<QRect>> input = passage->input;
    QObject::disconnect(passage->forget);
    passages.erase(passage);
    if (input)
        desktop->setInputRegion(id, *input);
    else
        desktop->clearInputRegion(id);
}

void linuxSetWindowAcceptsMouseMoved(QWindow* window, bool accepts)
{
    // X11 windows always receive pointer motion; Qt delivers it as hover and move events.
    Q_UNUSED(window);
    Q_UNUSED(accepts);
}

bool linuxCompositingManagerRunning()
{
    sys::DesktopWindows* desktop = sys::DesktopWindows::instance();
    return desktop && desktop->compositingManagerRunning();
}

void linuxSetWindowLevelAboveOverlay(QWindow* window)
{
    if (window)
        applyLevel(window, kLevelAboveOverlay);
}

void linuxSetWindowLevelBelowPopupMenu(QWindow* window)
{
    if (window)
        applyLevel(window, kLevelBelowPopupMenu);
}

void linuxSetWindowLevelBelowOthers(QWindow* window)
{
    if (window)
        applyLevel(window, kLevelBelowOthers);
}

void linuxDemoteWindowBelow(QWindow* window, QWindow* reference)
{
    if (!window || !window->handle())
        return;
    applyLevel(window, kLevelNormal);
    sys::DesktopWindows* desktop = sys::DesktopWindows::instance();
    if (reference && reference->handle() && desktop) {
        desktop->stackBelow(nativeId(window), nativeId(reference));
        LOG_DEBUG("Linux", QStringLiteral("Folder demoted to normal level, ordered below editor"));
    } else {
        LOG_DEBUG("Linux", QStringLiteral("Window demoted to normal level (no stackUnder reference)"));
    }
}

void linuxSetWindowHidesOnDeactivate(QWindow* window, bool hides)
{
    if (!window)
        return;
    window->setProperty(kHidesOnDeactivateProperty, hides);
    DeactivationHiding& hiding = deactivationHiding();
    if (!hiding.connected && qGuiApp) {
        QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, qGuiApp, &followApplicationState);
        hiding.connected = true;
    }
}

void linuxSetWindowJoinsAllSpaces(QWindow* window, bool joinAll)
{
    if (!window)
        return;
    unsigned behavior = linuxWindowCollectionBehavior(window);
    if (joinAll) {
        behavior &= ~kMovesToActiveSpace;
        behavior |= kJoinsAllSpaces | kStationary | kFullScreenAuxiliary;
    } else {
        behavior &= ~(kJoinsAllSpaces | kStationary | kFullScreenAuxiliary);
    }
    setBehavior(window, behavior);
    // A window that bypasses the window manager is on no desktop of its own: it shows on every
    // one already, and asking the manager would cost round trips as such a window shows.
    if (!window->flags().testFlag(Qt::BypassWindowManagerHint))
        callDesktopFor(window,
                       [joinAll](sys::DesktopWindows* desktop, quint64 id) { desktop->setOnAllDesktops(id, joinAll); });
    LOG_DEBUG("Linux", QStringLiteral("Window joinsAllSpaces %1").arg(onOff(joinAll)));
}

void linuxSetWindowMovesToActiveSpace(QWindow* window, bool moves)
{
    if (!window)
        return;
    unsigned behavior = linuxWindowCollectionBehavior(window);
    if (moves) {
        behavior &= ~(kJoinsAllSpaces | kMovesToActiveSpace | kStationary);
        behavior |= kMovesToActiveSpace;
    } else {
        behavior &= ~kMovesToActiveSpace;
    }
    setBehavior(window, behavior);
    if (moves)
        callDesktopFor(window, [](sys::DesktopWindows* desktop, quint64 id) { desktop->moveToCurrentDesktop(id); });
    LOG_DEBUG("Linux", QStringLiteral("Window movesToActiveSpace %1").arg(onOff(moves)));
}

void linuxSetWindowNonActivating(QWindow* window, bool nonActivating)
{
    if (!window)
        return;
    if (window->type() != Qt::Tool) {
        LOG_WARN("Linux", QStringLiteral("Non-activating requested on a window that is not a tool window "
                                         "(needs Qt::Tool) — ignoring"));
        return;
    }
    window->setFlag(Qt::WindowDoesNotAcceptFocus, nonActivating);
    LOG_DEBUG("Linux", QStringLiteral("Window nonActivating %1").arg(onOff(nonActivating)));
}

void linuxSetWindowMovable(QWindow* window, bool movable)
{
    // Moving is the window manager's on X11; the wish is kept for the description.
    if (window)
        window->setProperty(kMovableProperty, movable);
}

void linuxSetWindowHasShadow(QWindow* window, bool hasShadow)
{
    // Shadows are the compositor's on X11; Qt passes the hint where the platform takes it.
    if (window)
        window->setFlag(Qt::NoDropShadowWindowHint, !hasShadow);
}

QString linuxDescribeWindowPlacement(QWindow* window)
{
    if (!window)
        return QStringLiteral("window=null");
    const quint64 id = nativeId(window);
    if (id == 0)
        return QStringLiteral("no native window");
    sys::DesktopWindows* desktop = sys::DesktopWindows::instance();
    const bool onActiveDesktop = desktop ? desktop->isOnCurrentDesktop(id) : true;
    const int sharing =
        window->property(kSharingProperty).isValid() ? window->property(kSharingProperty).toInt() : kSharingReadOnly;
    const unsigned styleMask = window->flags().testFlag(Qt::WindowDoesNotAcceptFocus) ? 0x80 : 0;
    const QRect frame = window->frameGeometry();
    const bool appActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
    auto bit = [](bool on) { return on ? 1 : 0; };
    return QStringLiteral("win#=%1 visible=%2 onActiveSpace=%3 behavior=0x%4 styleMask=0x%5 level=%6 "
                          "sharing=%7 ignoresMouse=%8 hidesOnDeactivate=%9 key=%10 appActive=%11 "
                          "frame=%12,%13 %14x%15 screen=%16")
        .arg(id)
        .arg(bit(window->isVisible()))
        .arg(bit(onActiveDesktop))
        .arg(linuxWindowCollectionBehavior(window), 0, 16)
        .arg(styleMask, 0, 16)
        .arg(linuxWindowLevel(window))
        .arg(sharing)
        .arg(bit(window->flags().testFlag(Qt::WindowTransparentForInput)))
        .arg(bit(window->property(kHidesOnDeactivateProperty).toBool()))
        .arg(bit(window->isActive()))
        .arg(bit(appActive))
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height())
        .arg(window->screen() ? window->screen()->name() : QStringLiteral("none"));
}

bool linuxFocusHeldSinceShown(QWindow* window)
{
    sys::DesktopWindows* desktop = sys::DesktopWindows::instance();
    if (!desktop)
        return false;
    return desktop->focusedSinceMapped(window && window->handle() ? nativeId(window) : 0);
}

bool linuxRefocusWhileUnfocused(QWindow* window)
{
    sys::DesktopWindows* desktop = sys::DesktopWindows::instance();
    if (!desktop || !window || !window->handle())
        return false;
    return desktop->refocusWhileUnfocused(nativeId(window));
}

void linuxSaveWindowZOrder(QWindow* window)
{
    if (!window)
        return;
    s_savedPlace = SavedPlace::Unknown;
    s_savedWindowAbove = 0;
    sys::DesktopWindows* desktop = sys::DesktopWindows::instance();
    if (!desktop)
        return;
    const quint64 id = nativeId(window);
    // Among the windows stacked as the window is: panels, trays and windows kept above stay in
    // front of it wherever it goes, and one of them "above" it would send it behind the others.
    quint64 above = 0;
    for (const quint64 other : desktop->stackingFrontToBack()) {
        if (other == id) {
            s_savedPlace = above == 0 ? SavedPlace::Frontmost : SavedPlace::Behind;
            s_savedWindowAbove = static_cast<quint32>(above);
            return;
        }
        if (!desktop->staysInFront(other))
            above = other;
    }
}

void linuxRestoreWindowZOrder(QWindow* window)
{
    sys::DesktopWindows* desktop = sys::DesktopWindows::instance();
    if (!window || !desktop)
        return;
    switch (s_savedPlace) {
    case SavedPlace::Behind: desktop->stackBelow(nativeId(window), s_savedWindowAbove); break;
    // A window that was in front of all others goes back there (the windows kept above others,
    // the capture overlays among them, stay over it); one whose place is not known stays where
    // it is rather than being sent behind every other program's window.
    case SavedPlace::Frontmost: desktop->raise(nativeId(window)); break;
    case SavedPlace::Unknown: break;
    }
}

void linuxSetWindowBackground(QWindow* window, const QColor& colour)
{
    if (!window || !colour.isValid())
        return;
    const QRgb rgb = colour.rgb();
    callDesktopFor(window, [rgb](sys::DesktopWindows* desktop, quint64 id) { desktop->setBackground(id, rgb); });
}

void linuxApplySRGBColorSpace(QWindow* window)
{
    // X11 windows carry no colour space of their own: what they draw is shown as sRGB.
    if (!window || !window->handle())
        return;
    LOG_DEBUG("Linux", QStringLiteral("X11 windows present in sRGB; nothing to tag"));
}
