#pragma once

#include "platform/sys/CaptureTypes.h"

#include <QList>

namespace sys {

// What is on screen: the window list of the display server. Thread-safe; each call makes its
// own round trips and returns a snapshot.
class ScreenContentSource
{
public:
    virtual ~ScreenContentSource() = default;
    // The on-screen top-level windows, front to back, without desktop elements (the desktop
    // window itself). Empty when the display server cannot be reached.
    virtual QList<ContentWindow> windowsFrontToBack() = 0;
};

} // namespace sys
