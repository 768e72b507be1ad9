#pragma once

#include "platform/sys/CaptureTypes.h"

#include <QImage>

#include <functional>
#include <memory>

namespace sys {

class SerialQueue;

// A live stream of one display's frames, paced by the screen's changes and never faster than
// 60 frames a second. Frames are premultiplied ARGB32 images in device pixels, delivered on the
// receiver's queue. start() and stop() return at once; done runs on the stream's worker.
class FrameStream
{
public:
    using Receiver = std::function<void(const QImage& frame)>;
    using Done = std::function<void(CaptureFailure failure)>;

    virtual ~FrameStream() = default; // stops the worker; nothing is delivered afterwards
    virtual bool setReceiver(Receiver onFrame, SerialQueue* deliverOn, QString* error) = 0;
    virtual void clearReceiver() = 0;
    // done runs once the first frame was handed to the receiver's queue, or with the failure.
    virtual void start(Done done) = 0;
    virtual void stop(Done done) = 0;
};

class FrameStreamFactory
{
public:
    virtual ~FrameStreamFactory() = default;
    virtual std::unique_ptr<FrameStream> create(const CaptureScope& scope, const FrameFormat& format) = 0;
    // Lets go of the memory a stream that ended keeps for the next one (a running stream keeps
    // what it uses). Any thread.
    virtual void releaseSpareMemory() {}
};

} // namespace sys
