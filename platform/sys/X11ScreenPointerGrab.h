#pragma once

#include "platform/sys/Heartbeat.h"

#include <QImage>
#include <QPoint>

#include <xcb/xcb.h>

#include <atomic>
#include <memory>

namespace sys {

class X11Connection;
class SerialQueue;

// The pointer held for the whole screen with a cursor of our own, on a connection of its own:
// the cursor shows over every window, other programs' too, and their windows get no pointer
// events while it is held (the pointer monitor's raw events still arrive). Nothing is reported
// to the holder. A grab another client holds makes take() fail; the holder tries again.
// GUI thread.
class X11ScreenPointerGrab
{
public:
    // `cursor` in device pixels with its hot spot. Null without an X display.
    static std::unique_ptr<X11ScreenPointerGrab> create(const QImage& cursor, const QPoint& hotSpot);
    ~X11ScreenPointerGrab();
    X11ScreenPointerGrab(const X11ScreenPointerGrab&) = delete;
    X11ScreenPointerGrab& operator=(const X11ScreenPointerGrab&) = delete;

    // Takes the pointer (again); true while it is held.
    bool take();
    bool isHeld() const { return m_held.load(); }
    // Gives the pointer back.
    void release();

    // The holder's sign of life, on its GUI-thread timer. An X grab never expires: when the
    // heartbeats stop for the time-out (the GUI thread hangs), a watch on a thread of its own
    // gives the pointer back, so that a hung program never keeps the desktop's pointer (a thread
    // only delayed by a loaded machine is not hung: see Heartbeat).
    void heartbeat();
    void setHeartbeatTimeoutMs(qint64 timeoutMs) { m_heartbeatTimeoutMs = timeoutMs; }

private:
    explicit X11ScreenPointerGrab(std::unique_ptr<X11Connection> connection);
    void watch();

    std::unique_ptr<X11Connection> m_x;
    xcb_cursor_t m_cursor = XCB_NONE;
    std::atomic<bool> m_held{false};
    Heartbeat m_heartbeat;
    std::atomic<qint64> m_heartbeatTimeoutMs{10000};
    std::unique_ptr<SerialQueue> m_watch;
};

} // namespace sys
