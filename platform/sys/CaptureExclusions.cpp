#include "platform/sys/CaptureExclusions.h"

#include <QEvent>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QPlatformSurfaceEvent>
#include <QPointer>
#include <QSet>
#include <QWindow>

namespace sys {

namespace {

QMutex& exclusionMutex()
{
    static QMutex mutex;
    return mutex;
}

QSet<quint64>& excludedSet()
{
    static QSet<quint64> ids;
    return ids;
}

// Follows one excluded window's native surface: the id is in the set exactly while the
// surface exists (a window re-created after hiding gets a new id).
class SurfaceFollower : public QObject
{
public:
    explicit SurfaceFollower(QWindow* window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
        if (window->handle())
            addCurrentId();
    }

    ~SurfaceFollower() override { removeCurrentId(); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::PlatformSurface) {
            auto* surfaceEvent = static_cast<QPlatformSurfaceEvent*>(event);
            if (surfaceEvent->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated)
                addCurrentId();
            else
                removeCurrentId();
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

} // namespace

void CaptureExclusions::setExcluded(QWindow* window, bool excluded)
{
    if (!window)
        return;
    auto* follower = window->findChild<QObject*>(QLatin1String(kFollowerName),
                                                 Qt::FindDirectChildrenOnly);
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
        excludedSet().insert(nativeId);
    else
        excludedSet().remove(nativeId);
}

bool CaptureExclusions::isExcluded(quint64 nativeId)
{
    QMutexLocker lock(&exclusionMutex());
    return excludedSet().contains(nativeId);
}

bool CaptureExclusions::isEmpty()
{
    QMutexLocker lock(&exclusionMutex());
    return excludedSet().isEmpty();
}

QList<quint64> CaptureExclusions::excludedIds()
{
    QMutexLocker lock(&exclusionMutex());
    return excludedSet().values();
}

} // namespace sys
