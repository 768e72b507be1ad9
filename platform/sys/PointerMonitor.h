#pragma once

#include <functional>
#include <memory>

namespace sys {

// Tells of pointer motion and left-button presses anywhere on the desktop, over other
// programs' windows as well as ours. Motion with a button held (a drag) is not reported. The
// X11 implementation is X11PointerMonitor (XInput 2 raw events on the root window).
//
// GUI thread only; callbacks run on the GUI thread.
class PointerMonitor
{
public:
    enum class Kind { Motion, LeftButtonPress };

    virtual ~PointerMonitor() = default;

    // Null when there is no display or the server lacks XInput 2.
    static std::unique_ptr<PointerMonitor> start(Kind kind, std::function<void()> onEvent);
};

} // namespace sys
