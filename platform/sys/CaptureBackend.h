#pragma once

#include "platform/sys/FrameGrabber.h"
#include "platform/sys/FrameStream.h"
#include "platform/sys/ScreenContentSource.h"

#include <QString>

#include <memory>

namespace sys {

// The capture services of the display server, made once by the capture engine. Members are
// null where the session cannot be captured (no X server: a Wayland session without X11, or
// no display at all); reason says why.
struct CaptureBackend
{
    std::unique_ptr<ScreenContentSource> content;
    std::unique_ptr<FrameGrabber> grabber;
    std::unique_ptr<FrameStreamFactory> streams;
    QString unavailableReason;

    bool available() const { return content && grabber && streams; }
};

std::unique_ptr<CaptureBackend> makeCaptureBackend();

} // namespace sys
