#pragma once

#include <QList>
#include <QRect>
#include <QRgb>
#include <QtGlobal>

#include <optional>

namespace sys {

// What the window manager does with our top-level windows: keeping them above others, showing
// them on every desktop, and their place in the stacking order. Windows are native window ids
// (QWindow::winId()). The X11 implementation speaks EWMH to the window manager, and writes
// the window's own properties and stacking directly when there is none.
//
// GUI thread only.
class DesktopWindows
{
public:
    virtual ~DesktopWindows() = default;

    // The process's instance, made on first use; null when there is no X display.
    static DesktopWindows* instance();

    virtual void setKeepAbove(quint64 window, bool above) = 0;
    virtual bool keepsAbove(quint64 window) = 0;
    // Whether the window manager keeps the window in front of ordinary windows: one kept above
    // them, or a dock (a panel, a tray).
    virtual bool staysInFront(quint64 window) = 0;
    // Below every window not kept below others: raising it, a click on it among them, leaves it
    // there.
    virtual void setKeepBelow(quint64 window, bool below) = 0;
    virtual void setOnAllDesktops(quint64 window, bool all) = 0;
    virtual void moveToCurrentDesktop(quint64 window) = 0;
    // Whether the window shows on the desktop now in view (true on all desktops).
    virtual bool isOnCurrentDesktop(quint64 window) = 0;

    virtual void raise(quint64 window) = 0;
    virtual void stackBelow(quint64 window, quint64 sibling) = 0;
    // The viewable top-level windows, front to back.
    virtual QList<quint64> stackingFrontToBack() = 0;
    // The window that has the keyboard focus, 0 when none does (the focus is on nothing, on the
    // root, or on the window manager's own window, where a manager puts it while no window has
    // it).
    virtual quint64 focusedWindow() = 0;
    // Whether one of this process's windows has been given the keyboard focus since it was last
    // mapped, as the X server told the process (a focus that the toolkit reports late, or not at
    // all when it comes back between two of its own reports, is seen here as it came). Watching
    // starts with the first call; a window mapped before it counts as unfocused.
    virtual bool focusedSinceMapped(quint64 window) = 0;
    // Gives the window the keyboard focus back while no window holds it. The focus is read at a
    // moment of the server's clock and set as of that moment, so the server refuses the change
    // when any window was given the focus after it: a window the user turned to keeps it,
    // however late the request comes. True when the window has the focus afterwards, or the
    // focus is still on nothing; false when another window has it.
    virtual bool refocusWhileUnfocused(quint64 window) = 0;
    // Whether a compositing manager runs on the default screen: without one, a translucent
    // window shows whatever its pixels hold rather than the screen under it.
    virtual bool compositingManagerRunning() = 0;
    // Where the window takes pointer input: only over `rects` (window coordinates, in device
    // pixels); clicks, wheel and drags elsewhere reach the windows below. What it draws is left
    // as it is.
    virtual void setInputRegion(quint64 window, const QList<QRect>& rects) = 0;
    // The region where the window takes pointer input now (as setInputRegion takes it), to be
    // given back later; nullopt when it takes it wherever it is, as a window does unless told
    // otherwise (or when the window is gone).
    virtual std::optional<QList<QRect>> inputRegion(quint64 window) = 0;
    // Pointer input wherever the window is again, over its whole size as that changes.
    virtual void clearInputRegion(quint64 window) = 0;
    // What the display shows of the window where it has drawn nothing yet (before its first
    // frame is in): `colour`, not whatever the screen held there, nor a copy of that carried
    // along when the window moves.
    virtual void setBackground(quint64 window, QRgb colour) = 0;
};

} // namespace sys
