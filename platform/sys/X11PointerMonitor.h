#pragma once

#include "platform/sys/PointerMonitor.h"
#include "platform/sys/X11Connection.h"

#include <QObject>
#include <QPoint>
#include <QTimer>

#include <memory>

namespace sys {

class X11EventReader;

// PointerMonitor over XInput 2 raw motion and button events selected on the root window, on a
// connection of its own read through a socket notifier. Raw events reach every client that
// asks, whichever window the pointer is over and whoever grabbed it. A pointer placed rather
// than moved (a warp: remote desktops, absolute tablets, scripted moves) makes no raw event,
// so a motion monitor also asks where the pointer is at every frame.
class X11PointerMonitor : public QObject, public PointerMonitor
{
    Q_OBJECT

public:
    X11PointerMonitor(Kind kind, std::function<void()> onEvent);

    bool isValid() const { return m_valid; }

private:
    void readEvents();
    void pollPointer();

    std::unique_ptr<X11Connection> m_connection = X11Connection::open();
    Kind m_kind;
    std::function<void()> m_onEvent;
    X11EventReader* m_reader = nullptr;
    quint8 m_inputOpcode = 0;
    int m_buttonsDown = 0;
    QTimer m_poll;
    QPoint m_lastPointer{-1, -1};
    bool m_valid = false;
};

} // namespace sys
