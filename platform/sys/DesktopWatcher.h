#pragma once

#include <QtGlobal>

#include <functional>

namespace sys {

// Changes of the active desktop (workspace). Callbacks run on the GUI thread.
class DesktopWatcher
{
public:
    virtual ~DesktopWatcher() = default;
    virtual quint64 onActiveDesktopChanged(std::function<void()> callback) = 0;
    virtual void remove(quint64 handle) = 0;

    // The process's watcher, made on first use on the GUI thread; never null.
    static DesktopWatcher* instance();
};

} // namespace sys
