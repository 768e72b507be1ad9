#pragma once

#include "platform/sys/FrameGrabber.h"

#include <memory>

namespace sys {

class SerialQueue;
class X11Connection;
class X11Capturer;

// One-shot grabs on a worker thread with its own X connection, so that a caller's bounded
// wait stays real even when the server does not answer.
class X11FrameGrabber : public FrameGrabber
{
public:
    explicit X11FrameGrabber(std::unique_ptr<X11Connection> connection);
    ~X11FrameGrabber() override;

    void grab(const CaptureScope& scope, const FrameFormat& format, Done done) override;
    void releaseSpareMemory(int keepGrabs) override;

    // Runs one grab on the calling thread with the given capturer (shared with the stream).
    static QImage grabNow(X11Connection* x, X11Capturer* capturer, const CaptureScope& scope, const FrameFormat& format,
                          CaptureFailure* failure);

private:
    std::unique_ptr<X11Connection> m_connection;
    std::unique_ptr<X11Capturer> m_capturer;
    std::unique_ptr<SerialQueue> m_queue;
};

} // namespace sys
