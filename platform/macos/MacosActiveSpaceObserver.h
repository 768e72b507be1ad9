#pragma once

#include <QObject>

// Tells the platform facade that the user switched to another desktop: the facade's constructor
// registers the observer and keeps the handle, its destructor removes it. The observer emits the
// manager's signal activeSpaceChanged() on the GUI thread, and nothing once the manager is gone.
//
// The manager is any QObject with that signal (the facade, CrossPlatformManager).
void* macosObserveActiveSpaceOf(QObject* manager);
void macosRemoveActiveSpaceObserver(void* handle);

template <typename Manager>
void* macosObserveActiveSpace(Manager* manager)
{
    return macosObserveActiveSpaceOf(static_cast<QObject*>(manager));
}
