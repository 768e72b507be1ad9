#pragma once

namespace sys {

// Starts loading the graphics driver on a pool thread: the driver's libraries (with the software
// renderer, tens of megabytes) and its screen for the application's display connection, which
// the first window drawn with the graphics stack would otherwise load on the GUI thread before
// its first frame. Called when a capture starts, beside the screen grab, never at start: an idle
// process holds no driver. Once a process; later calls, and calls without an X11 display, do
// nothing. GUI thread.
void startLoadingGraphicsDriver();

} // namespace sys
