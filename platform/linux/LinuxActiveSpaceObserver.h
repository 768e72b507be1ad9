#pragma once

#include <QObject>

#include <memory>

// Tells the desktop service that the user switched to another desktop: PlatformDesktop's
// constructor registers the observer and keeps it, its destructor destroys it, which removes it.
// The observer emits the manager's signal activeSpaceChanged() on the GUI thread, and nothing
// once the manager is gone.
//
// The manager is any QObject with that signal (PlatformDesktop).
class ActiveSpaceObserver
{
public:
    explicit ActiveSpaceObserver(quint64 watcherHandle)
        : m_watcherHandle(watcherHandle)
    {
    }
    ~ActiveSpaceObserver();
    ActiveSpaceObserver(const ActiveSpaceObserver&) = delete;
    ActiveSpaceObserver& operator=(const ActiveSpaceObserver&) = delete;

private:
    quint64 m_watcherHandle;
};

std::unique_ptr<ActiveSpaceObserver> linuxObserveActiveSpaceOf(QObject* manager);

template <typename Manager>
std::unique_ptr<ActiveSpaceObserver> linuxObserveActiveSpace(Manager* manager)
{
    return linuxObserveActiveSpaceOf(static_cast<QObject*>(manager));
}
