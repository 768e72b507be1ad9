#pragma once

#include "platform/sys/FrameStream.h"

#include <memory>

namespace sys {

// The live stream: a worker with its own X connection grabs the display whenever a top-level
// window other than the excluded ones reports damage, or the stacking changes, at most every
// 16 ms (60 frames a second). Frames go to the receiver's queue; at most queueDepth of them
// wait there at once, later ones are dropped until the receiver catches up. The connection and
// capturer of a stream that ended are kept for the next one.
struct ParkedCapture;

class X11FrameStreamFactory : public FrameStreamFactory
{
public:
    X11FrameStreamFactory();
    ~X11FrameStreamFactory() override;

    std::unique_ptr<FrameStream> create(const CaptureScope& scope, const FrameFormat& format) override;
    void releaseSpareMemory() override;

private:
    std::shared_ptr<ParkedCapture> m_parked;
};

} // namespace sys
