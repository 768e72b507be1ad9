#pragma once

#include <QString>

class QWindow;

// Window behaviour applied to Qt windows: keeping a window out of captures, click-through,
// levels and stacking, desktops, non-activating panels, movability and shadow, saving and
// restoring a window's place in the stacking order, and a one-line description of a window's
// placement. On X11 the levels map onto the window manager's layers: level 0 is a normal
// window, every higher level keeps the window above others (_NET_WM_STATE_ABOVE), and the
// overlay levels (102, 103) also raise it over the windows of its layer. "All Spaces" are all
// EWMH desktops. Every function does nothing for a null window; log lines use the category
// "macOS".
//
// GUI thread only.

// Read-only sharing (captures show the window) when `includeInCaptures`, none otherwise.
void macosExcludeWindowFromCapture(QWindow* window, bool includeInCaptures);
// Whether the desktop composites translucent windows over the screen (false without a display).
bool macosCompositingManagerRunning();
void macosSetWindowClickThrough(QWindow* window, bool passThrough);
void macosSetWindowIgnoresMouseEvents(QWindow* window, bool ignores);
void macosSetWindowAcceptsMouseMoved(QWindow* window, bool accepts);
void macosSetWindowLevelAboveOverlay(QWindow* window);
void macosSetWindowLevelBelowPopupMenu(QWindow* window);
void macosDemoteWindowBelow(QWindow* window, QWindow* reference);
void macosSetWindowHidesOnDeactivate(QWindow* window, bool hides);
void macosSetWindowJoinsAllSpaces(QWindow* window, bool joinAll);
void macosSetWindowMovesToActiveSpace(QWindow* window, bool moves);
void macosSetWindowNonActivating(QWindow* window, bool nonActivating);
void macosSetWindowMovable(QWindow* window, bool movable);
void macosSetWindowHasShadow(QWindow* window, bool hasShadow);
QString macosDescribeWindowPlacement(QWindow* window);
void macosSaveWindowZOrder(QWindow* window);
void macosRestoreWindowZOrder(QWindow* window);
void macosApplySRGBColorSpace(QWindow* window);

// The recorded window level and desktop behaviour bits of a window (0 when never set):
// 0x1 all desktops, 0x2 moves to the active desktop, 0x10 stationary, 0x100 full-screen
// auxiliary.
int macosWindowLevel(QWindow* window);
unsigned macosWindowCollectionBehavior(QWindow* window);
