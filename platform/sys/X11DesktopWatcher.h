#pragma once

#include "platform/sys/CallbackList.h"
#include "platform/sys/DesktopWatcher.h"

#include <memory>

namespace sys {

class X11Connection;
class X11EventReader;

// Watches the root's _NET_CURRENT_DESKTOP on a private connection, read on the GUI thread.
class X11DesktopWatcher : public DesktopWatcher
{
public:
    explicit X11DesktopWatcher(std::unique_ptr<X11Connection> connection);
    ~X11DesktopWatcher() override;

    quint64 onActiveDesktopChanged(std::function<void()> callback) override;
    void remove(quint64 handle) override;

private:
    void readEvents();

    std::unique_ptr<X11Connection> m_x;
    std::unique_ptr<X11EventReader> m_reader;
    CallbackList m_callbacks;
    quint32 m_currentDesktopAtom = 0;
};

} // namespace sys
