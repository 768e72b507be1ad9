#pragma once

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <memory>

// The three calls of exclusive mouse capture and how often a held capture is renewed. The
// table is complete only when all three calls are set.
struct LinuxCaptureMouseApi
{
    std::function<quint32()> mainConnection; // 0: no connection
    std::function<qint32(quint32 connection, bool* captured)> eventsCaptured;
    std::function<qint32(quint32 connection, quint32 window, quint32 mask, quint32 flags)> setEventCapture;
    quint32 renewalIntervalMs = 0;
    // How long the GUI thread may go without a heartbeat before the hold is given back.
    qint64 heartbeatTimeoutMs = 10000;

    bool isComplete() const { return mainConnection && eventsCaptured && setEventCapture; }
};

// The table over the display server's pointer grab; empty (capture switched off) when the
// environment variable QUILLORA_CAPTURE_CURSOR_DISABLE_MOUSE_CAPTURE holds a non-zero integer.
LinuxCaptureMouseApi linuxCaptureMouseApi();

// Gives one window of this process exclusive use of the mouse, renewing the hold on a timer.
// An X pointer grab never expires, so the hold also needs a heartbeat: when the GUI thread has
// not beaten for the table's heartbeat time-out (10 s: it hangs), the renewal timer gives the
// pointer back; time the thread spent waiting for a processor does not count (sys::Heartbeat). The GUI thread
// legitimately blocks for up to 2 s per screen-grab wait, a few of them in a row, and a loaded machine stretches that,
// so a shorter bound took the pointer away from a user in the middle of a drag.
//
// acquire, release and the destructor run on the GUI thread and block on the serial queue
// "quillora.capture-input-ownership", where every call into the server (except the connection
// lookup) and the renewal ticks run. isOwned and isHealthy may be read from any thread.
class LinuxCaptureMouse
{
public:
    static constexpr quint32 kEventMask = 0x0E0000FE;

    explicit LinuxCaptureMouse(LinuxCaptureMouseApi api);
    ~LinuxCaptureMouse();

    LinuxCaptureMouse(const LinuxCaptureMouse&) = delete;
    LinuxCaptureMouse& operator=(const LinuxCaptureMouse&) = delete;

    bool acquire(int windowNumber);
    bool release();
    bool isOwned() const;
    bool isHealthy() const;
    // Called by the owner's GUI-thread timer; a hold whose heartbeat stops is given back.
    void heartbeat();

private:
    struct State;
    std::unique_ptr<State> m_state;
};
