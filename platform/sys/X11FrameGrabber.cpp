#include "platform/sys/X11FrameGrabber.h"

#include "platform/sys/CaptureExclusions.h"
#include "platform/sys/SerialQueue.h"
#include "platform/sys/X11Capturer.h"
#include "platform/sys/X11Connection.h"

#include <QSet>

namespace sys {

namespace {

QSet<quint64> exclusionSet()
{
    const QList<quint64> ids = CaptureExclusions::excludedIds();
    return QSet<quint64>(ids.begin(), ids.end());
}

// Desktop elements stay in a desktop capture: the desktop window and the panels (docks).
bool isDesktopElement(X11Connection* x, const X11Capturer::TopLevel& top)
{
    const xcb_atom_t typeAtom = x->atom("_NET_WM_WINDOW_TYPE");
    const xcb_atom_t desktop = x->atom("_NET_WM_WINDOW_TYPE_DESKTOP");
    const xcb_atom_t dock = x->atom("_NET_WM_WINDOW_TYPE_DOCK");
    QList<xcb_window_t> candidates = top.children;
    candidates.prepend(top.frame);
    for (xcb_window_t window : candidates) {
        for (quint32 type : x->cardinalList(window, typeAtom, XCB_ATOM_ATOM)) {
            if (type == desktop || type == dock)
                return true;
        }
    }
    return false;
}

} // namespace

X11FrameGrabber::X11FrameGrabber(std::unique_ptr<X11Connection> connection)
    : m_connection(std::move(connection))
    , m_capturer(std::make_unique<X11Capturer>(m_connection.get()))
    , m_queue(std::make_unique<SerialQueue>(QStringLiteral("quillora.capture-grabber")))
{
}

X11FrameGrabber::~X11FrameGrabber()
{
    m_queue.reset(); // finishes queued grabs before the capturer and connection go
}

void X11FrameGrabber::grab(const CaptureScope& scope, const FrameFormat& format, Done done)
{
    X11Connection* x = m_connection.get();
    X11Capturer* capturer = m_capturer.get();
    m_queue->post([x, capturer, scope, format, done = std::move(done)] {
        CaptureFailure failure;
        QImage image = grabNow(x, capturer, scope, format, &failure);
        done(image, failure);
    });
}

void X11FrameGrabber::releaseSpareMemory(int keepGrabs)
{
    m_capturer->releaseSpareSegments(keepGrabs);
}

QImage X11FrameGrabber::grabNow(X11Connection* x, X11Capturer* capturer, const CaptureScope& scope,
                                const FrameFormat& format, CaptureFailure* failure)
{
    if (xcb_connection_has_error(x->connection())) {
        *failure =
            CaptureFailure::failed(CaptureFailure::Failed, QStringLiteral("The connection to the X server was lost"));
        return {};
    }
    const QRect area = format.sourceNative.isEmpty() ? scope.displayNative : format.sourceNative;
    QImage image;
    switch (scope.mode) {
    case CaptureScope::OnlyWindow: image = capturer->grabWindow(xcb_window_t(scope.window), failure); return image;
    case CaptureScope::DisplayExcept:
        image = capturer->grabArea(area, scope.excludeOwnWindows ? exclusionSet() : QSet<quint64>(), failure);
        break;
    case CaptureScope::AllWindows: image = capturer->grabArea(area, exclusionSet(), failure); break;
    case CaptureScope::Desktop:
        if (!x->hasComposite()) {
            *failure = CaptureFailure::failed(CaptureFailure::Failed, QStringLiteral("No Composite extension"));
            return {};
        }
        image = capturer->composeArea(area, [x](const X11Capturer::TopLevel& top) { return isDesktopElement(x, top); },
                                      XCB_NONE, failure);
        break;
    case CaptureScope::BelowWindow: {
        if (!x->hasComposite()) {
            *failure = CaptureFailure::failed(CaptureFailure::Failed, QStringLiteral("No Composite extension"));
            return {};
        }
        const QSet<quint64> excluded = exclusionSet();
        const xcb_window_t stopAt = capturer->topLevelOf(xcb_window_t(scope.window));
        image = capturer->composeArea(area, [&excluded](const X11Capturer::TopLevel& top) {
            return !X11Capturer::containsAny(top, excluded);
        }, stopAt, failure);
        break;
    }
    }
    if (!image.isNull() && format.drawCursor)
        capturer->drawCursor(image, area.topLeft());
    return image;
}

} // namespace sys
