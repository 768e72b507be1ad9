#pragma once

#include "platform/sys/DesktopWindows.h"

#include <xcb/xcb.h>

namespace sys {

class X11Connection;

// DesktopWindows over EWMH (_NET_WM_STATE, _NET_WM_DESKTOP, _NET_RESTACK_WINDOW and
// _NET_CLIENT_LIST_STACKING) on the shared connection. A mapped window's state is asked of the
// window manager; an unmapped one, or any window when no manager runs, gets its properties
// and stacking written directly. Input regions are the window's X Shape input shape.
class X11DesktopWindows : public DesktopWindows
{
public:
    explicit X11DesktopWindows(X11Connection& connection);

    void setKeepAbove(quint64 window, bool above) override;
    bool keepsAbove(quint64 window) override;
    bool staysInFront(quint64 window) override;
    void setKeepBelow(quint64 window, bool below) override;
    void setOnAllDesktops(quint64 window, bool all) override;
    void moveToCurrentDesktop(quint64 window) override;
    bool isOnCurrentDesktop(quint64 window) override;
    void raise(quint64 window) override;
    void stackBelow(quint64 window, quint64 sibling) override;
    QList<quint64> stackingFrontToBack() override;
    quint64 focusedWindow() override;
    bool focusedSinceMapped(quint64 window) override;
    bool refocusWhileUnfocused(quint64 window) override;
    bool compositingManagerRunning() override;
    void setInputRegion(quint64 window, const QList<QRect>& rects) override;
    std::optional<QList<QRect>> inputRegion(quint64 window) override;
    void clearInputRegion(quint64 window) override;
    void setBackground(quint64 window, QRgb colour) override;

private:
    bool windowManagerRuns();
    bool isMapped(xcb_window_t window);
    void setState(xcb_window_t window, const char* state, bool on);
    void setDesktop(xcb_window_t window, quint32 desktop);
    quint32 currentDesktop();
    void sendToRoot(xcb_window_t window, xcb_atom_t type, const quint32 (&data)[5]);
    // The root's child that holds the window (its frame under a window manager).
    xcb_window_t topLevelOf(xcb_window_t window);
    void restack(xcb_window_t window, xcb_window_t sibling, quint32 stackMode);
    void sync();
    // The window the focus reply names, 0 for nothing (see focusedWindow).
    quint64 holderOfFocus(const xcb_get_input_focus_reply_t* focus);
    // The focus as the server has it now, and the server's time of that reading
    // (XCB_CURRENT_TIME when it could not be read).
    quint64 focusedWindowNow(xcb_timestamp_t* time);

    X11Connection& m_x;
    // A window of this connection, never mapped, whose property changes tell the server's time.
    xcb_window_t m_clockWindow = XCB_WINDOW_NONE;
};

} // namespace sys
