/*
 * Opens two X connections, one owned by the grabber and one by the window list, checks that the
 * screen can be read and only then creates the services, so a failure leaves all three null with a
 * reason.
 */
#include "platform/sys/CaptureBackend.h"

#include "platform/sys/DisplayServer.h"
#include "platform/sys/X11Connection.h"
#include "platform/sys/X11FrameGrabber.h"
#include "platform/sys/X11FrameStream.h"
#include "platform/sys/X11ScreenContentSource.h"

namespace sys {

std::unique_ptr<CaptureBackend> makeCaptureBackend()
{
    auto backend = std::make_unique<CaptureBackend>();
    QString error;
    std::unique_ptr<X11Connection> grabberConnection = X11Connection::openForCapture(&error);
    // Tried only after the first connection succeeded, so the first failure's text stays in the
    // error.
    std::unique_ptr<X11Connection> listConnection = grabberConnection ? X11Connection::open(&error) : nullptr;
    if (!grabberConnection || !listConnection) {
        backend->unavailableReason = error;
        return backend;
    }
    if (!probeDisplayAccess().screenReadable) {
        backend->unavailableReason = QStringLiteral("The X server does not let this client read the screen");
        return backend;
    }
    backend->grabber = std::make_unique<X11FrameGrabber>(std::move(grabberConnection));
    backend->content = std::make_unique<X11ScreenContentSource>(std::move(listConnection));
    backend->streams = std::make_unique<X11FrameStreamFactory>();
    return backend;
}

} // namespace sys
