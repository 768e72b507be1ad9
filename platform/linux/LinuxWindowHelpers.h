#pragma once

#include <QString>

class QColor;
class QRegion;
class QWindow;

// Window behaviour applied to Qt windows: keeping a window out of captures, click-through,
// levels and stacking, desktops, non-activating panels, movability and shadow, saving and
// restoring a window's place in the stacking order, and a one-line description of a window's
// placement. On X11 the levels map onto the window manager's layers: level 0 is a normal
// window, every higher level keeps the window above others (_NET_WM_STATE_ABOVE), and the
// overlay levels (102, 103) also raise it over the windows of its layer. "All Spaces" are all
// EWMH desktops. Every function does nothing for a null window; log lines use the category
// "Linux".
//
// GUI thread only.

// Read-only sharing (captures show the window) when `includeInCaptures`, none otherwise.
void linuxExcludeWindowFromCapture(QWindow* window, bool includeInCaptures);
// From now on every top-level window of the process (the tray icon apart) is left out of
// captures, unless own windows are included (`includeInCaptures`, then
// linuxIncludeOwnWindowsInCaptures).
void linuxExcludeOwnWindowsFromCapture(bool includeInCaptures);
void linuxIncludeOwnWindowsInCaptures(bool included);
// Whether the desktop composites translucent windows over the screen (false without a display).
bool linuxCompositingManagerRunning();
void linuxSetWindowClickThrough(QWindow* window, bool passThrough);
// The same as click-through, without a log line.
void linuxSetWindowIgnoresMouseEvents(QWindow* window, bool ignores);
// The window takes pointer input only over `region` (window coordinates, as the window lays
// out); everywhere else clicks, wheel and drags reach what is below. For a window that never
// turns click-through, whose input the window system would otherwise take over it all.
void linuxSetWindowInputRegion(QWindow* window, const QRegion& region);
// While `through` is set, the window takes no pointer input at all: presses, moves and drops
// over it reach the windows below (a drag started from it drops on the window under the
// pointer). Where the window takes input is read as the display has it when that starts, and
// given back when it ends; a region set in between is the one given back.
void linuxSetWindowLetsPointerThrough(QWindow* window, bool through);
void linuxSetWindowAcceptsMouseMoved(QWindow* window, bool accepts);
void linuxSetWindowLevelAboveOverlay(QWindow* window);
void linuxSetWindowLevelBelowPopupMenu(QWindow* window);
// Below every ordinary window, where raising it or a click on it among them leaves it.
void linuxSetWindowLevelBelowOthers(QWindow* window);
void linuxDemoteWindowBelow(QWindow* window, QWindow* reference);
void linuxSetWindowHidesOnDeactivate(QWindow* window, bool hides);
void linuxSetWindowJoinsAllSpaces(QWindow* window, bool joinAll);
void linuxSetWindowMovesToActiveSpace(QWindow* window, bool moves);
void linuxSetWindowNonActivating(QWindow* window, bool nonActivating);
void linuxSetWindowMovable(QWindow* window, bool movable);
void linuxSetWindowHasShadow(QWindow* window, bool hasShadow);
QString linuxDescribeWindowPlacement(QWindow* window);
// Whether the X server has given the window the keyboard focus since it was last mapped; a null
// window answers false (and starts the watch, so that later maps are seen).
bool linuxFocusHeldSinceShown(QWindow* window);
// Gives the window the keyboard focus back while no window holds it, never from a window given
// it meanwhile (DesktopWindows::refocusWhileUnfocused); false when another window has it.
bool linuxRefocusWhileUnfocused(QWindow* window);
void linuxSaveWindowZOrder(QWindow* window);
void linuxRestoreWindowZOrder(QWindow* window);
void linuxApplySRGBColorSpace(QWindow* window);
// The colour the display shows in the window until its first frame is in (from when its native
// window is made), instead of the screen's old pixels there.
void linuxSetWindowBackground(QWindow* window, const QColor& colour);

// The recorded window level and desktop behaviour bits of a window (0 when never set):
// 0x1 all desktops, 0x2 moves to the active desktop, 0x10 stationary, 0x100 full-screen
// auxiliary.
int linuxWindowLevel(QWindow* window);
unsigned linuxWindowCollectionBehavior(QWindow* window);
