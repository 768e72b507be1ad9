#include "platform/sys/CaptureExclusions.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QPlatformSurfaceEvent>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QWindow>

namespace sys {

namespace {

QMutex& exclusionMutex()
{
    static QMutex mutex;
    return mutex;
}

// Both guarded by exclusionMutex().
struct ExclusionState
{
    QSet<quint64> excluded;  // excluded one by one
    QHash<quint64, int> own; // the process's own windows, each id with how often it was named
    bool ownIncluded = false;
};

ExclusionState& state()
{
    static ExclusionState ids;
    return ids;
}

// Whether `event` may come with a new native window behind the same surface: the X11 platform
// makes a window's X window anew inside show() when a change of its flags asks for it (a tool
// tip's, or one whose stays-on-top hint changed), with no surface event, and maps it at once;
// the first events the new window brings are its geometry and its exposure.
bool mayFollowNewNativeWindow(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Expose: return true;
    default: return false;
    }
}

// Follows one excluded window's native surface: the id is in the set exactly while the
// surface exists (a window re-created after hiding gets a new id).
class SurfaceFollower : public QObject
{
public:
    explicit SurfaceFollower(QWindow* window)
        : QObject(window)
        , m_window(window)
    {
        window->installEventFilter(this);
        if (window->handle())
            addCurrentId();
    }

    ~SurfaceFollower() override { removeCurrentId(); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window)
            return false;
        if (event->type() == QEvent::PlatformSurface) {
            auto* surfaceEvent = static_cast<QPlatformSurfaceEvent*>(event);
            if (surfaceEvent->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated)
                addCurrentId();
            else
                removeCurrentId();
        } else if (m_id != 0 && mayFollowNewNativeWindow(event) && quint64(m_window->winId()) != m_id) {
            addCurrentId();
        }
        return false;
    }

private:
    void addCurrentId()
    {
        removeCurrentId();
        m_id = quint64(m_window->winId());
        CaptureExclusions::setExcludedId(m_id, true);
    }

    void removeCurrentId()
    {
        if (m_id != 0)
            CaptureExclusions::setExcludedId(m_id, false);
        m_id = 0;
    }

    QPointer<QWindow> m_window;
    quint64 m_id = 0;
};

const char* const kFollowerName = "quillora_capture_exclusion";

// Qt names the window of its tray icon so; the tray host embeds that window in its own.
const char* const kTrayIconWindowName = "QSystemTrayIconSysWindow";

// Follows the native surface of every top-level window of the process (an application-wide
// event filter on the GUI thread): each id is among the own windows while its surface exists and
// the window is above the normal layer. Windows on the normal layer (a document's editor, the
// settings) are the user's work and stay in captures like any other program's; the capture
// interface, panels, overlays and pins, which keep above them, stay out. A window is placed
// again when it is shown, when its level changes and when it comes back with a new surface.
class OwnWindowFollower : public QObject
{
public:
    OwnWindowFollower()
        : QObject(QGuiApplication::instance())
    {
        for (QWindow* window : QGuiApplication::allWindows()) {
            if (window->handle())
                follow(window);
        }
        QGuiApplication::instance()->installEventFilter(this);
    }

    ~OwnWindowFollower() override
    {
        for (const Followed& followed : std::as_const(m_windows)) {
            if (followed.counted)
                CaptureExclusions::setOwnWindowId(followed.id, false);
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWindowType())
            return false;
        auto* window = static_cast<QWindow*>(watched);
        if (event->type() == QEvent::PlatformSurface) {
            if (static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated)
                follow(window);
            else
                forget(window);
            return false;
        }
        const auto found = m_windows.constFind(window);
        if (found == m_windows.cend())
            return false;
        const bool levelChanged =
            event->type() == QEvent::DynamicPropertyChange
            && static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == kWindowLevelProperty;
        if (levelChanged || event->type() == QEvent::Show
            || (mayFollowNewNativeWindow(event) && found->id != quint64(window->winId())))
            follow(window);
        return false;
    }

private:
    struct Followed
    {
        quint64 id = 0;
        bool counted = false; // among the own windows left out
    };

    static bool isOwnTopLevel(QWindow* window)
    {
        const Qt::WindowType type = window->type();
        return !window->parent() && type != Qt::ForeignWindow && type != Qt::Desktop
               && window->objectName() != QLatin1String(kTrayIconWindowName);
    }

    // A plain window or dialog that keeps to the stacking of ordinary windows.
    static bool onNormalLayer(QWindow* window)
    {
        const Qt::WindowType type = window->type();
        const Qt::WindowFlags above = Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint;
        return (type == Qt::Window || type == Qt::Dialog) && !(window->flags() & above)
               && window->property(kWindowLevelProperty).toInt() == 0;
    }

    void follow(QWindow* window)
    {
        forget(window);
        if (!isOwnTopLevel(window))
            return;
        const Followed followed{quint64(window->winId()), !onNormalLayer(window)};
        m_windows.insert(window, followed);
        if (followed.counted)
            CaptureExclusions::setOwnWindowId(followed.id, true);
    }

    void forget(QWindow* window)
    {
        const auto found = m_windows.constFind(window);
        if (found == m_windows.cend())
            return;
        if (found->counted)
            CaptureExclusions::setOwnWindowId(found->id, false);
        m_windows.erase(found);
    }

    QHash<QWindow*, Followed> m_windows;
};

} // namespace

void CaptureExclusions::setExcluded(QWindow* window, bool excluded)
{
    if (!window)
        return;
    auto* follower = window->findChild<QObject*>(QLatin1String(kFollowerName), Qt::FindDirectChildrenOnly);
    if (excluded && !follower) {
        auto* created = new SurfaceFollower(window);
        created->setObjectName(QLatin1String(kFollowerName));
    } else if (!excluded && follower) {
        delete follower;
    }
}

void CaptureExclusions::setExcludedId(quint64 nativeId, bool excluded)
{
    if (nativeId == 0)
        return;
    QMutexLocker lock(&exclusionMutex());
    if (excluded)
        state().excluded.insert(nativeId);
    else
        state().excluded.remove(nativeId);
}

void CaptureExclusions::followOwnWindows()
{
    Q_ASSERT(QGuiApplication::instance() && QThread::isMainThread());
    // Goes with the application.
    static QPointer<OwnWindowFollower> follower;
    if (!follower)
        follower = new OwnWindowFollower;
}

void CaptureExclusions::setOwnWindowId(quint64 nativeId, bool own)
{
    if (nativeId == 0)
        return;
    QMutexLocker lock(&exclusionMutex());
    QHash<quint64, int>& ids = state().own;
    if (own) {
        ++ids[nativeId];
        return;
    }
    const auto found = ids.find(nativeId);
    if (found != ids.end() && --*found <= 0)
        ids.erase(found);
}

void CaptureExclusions::setOwnWindowsIncluded(bool included)
{
    QMutexLocker lock(&exclusionMutex());
    state().ownIncluded = included;
}

bool CaptureExclusions::ownWindowsIncluded()
{
    QMutexLocker lock(&exclusionMutex());
    return state().ownIncluded;
}

bool CaptureExclusions::isExcluded(quint64 nativeId)
{
    QMutexLocker lock(&exclusionMutex());
    const ExclusionState& ids = state();
    return ids.excluded.contains(nativeId) || (!ids.ownIncluded && ids.own.contains(nativeId));
}

bool CaptureExclusions::isEmpty()
{
    QMutexLocker lock(&exclusionMutex());
    const ExclusionState& ids = state();
    return ids.excluded.isEmpty() && (ids.ownIncluded || ids.own.isEmpty());
}

QList<quint64> CaptureExclusions::excludedIds()
{
    QMutexLocker lock(&exclusionMutex());
    const ExclusionState& ids = state();
    QSet<quint64> all = ids.excluded;
    if (!ids.ownIncluded) {
        for (auto it = ids.own.cbegin(); it != ids.own.cend(); ++it)
            all.insert(it.key());
    }
    return all.values();
}

} // namespace sys
