#pragma once

namespace sys {

// Whether the display server can be reached: an X connection opens from DISPLAY. Opens and
// closes a connection of its own, so it answers before any application object exists. Any
// thread.
bool displayServerReachable();

} // namespace sys
