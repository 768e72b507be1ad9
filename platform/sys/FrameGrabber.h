#pragma once

#include "platform/sys/CaptureTypes.h"

#include <QImage>

#include <functional>

namespace sys {

// One-shot images of a display, a window or an area. grab() returns at once; done runs on the
// grabber's own worker with a premultiplied ARGB32 image in device pixels, or a null image and
// the failure. Callers wait for it with a bounded wait.
class FrameGrabber
{
public:
    using Done = std::function<void(QImage image, CaptureFailure failure)>;

    virtual ~FrameGrabber() = default;
    virtual void grab(const CaptureScope& scope, const FrameFormat& format, Done done) = 0;
    // Lets the memory kept for the next grabs go but for what keepGrabs grabs need. Any thread.
    virtual void releaseSpareMemory(int keepGrabs) { Q_UNUSED(keepGrabs); }
};

} // namespace sys
