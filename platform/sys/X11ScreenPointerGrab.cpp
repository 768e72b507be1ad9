#include "platform/sys/X11ScreenPointerGrab.h"

#include "core/Logger.h"
#include "platform/sys/SerialQueue.h"
#include "platform/sys/X11Connection.h"
#include "platform/sys/X11Cursor.h"

#include <cstdlib>

namespace sys {

namespace {

constexpr int kWatchIntervalMs = 100;

} // namespace

std::unique_ptr<X11ScreenPointerGrab> X11ScreenPointerGrab::create(const QImage& cursor, const QPoint& hotSpot)
{
    std::unique_ptr<X11Connection> connection = X11Connection::open();
    if (!connection)
        return nullptr;
    std::unique_ptr<X11ScreenPointerGrab> grab(new X11ScreenPointerGrab(std::move(connection)));
    grab->m_cursor = createArgbCursor(*grab->m_x, cursor, hotSpot);
    return grab;
}

X11ScreenPointerGrab::X11ScreenPointerGrab(std::unique_ptr<X11Connection> connection)
    : m_x(std::move(connection))
    , m_watch(std::make_unique<SerialQueue>(QStringLiteral("quillora.screen-pointer-watch")))
{
    m_watch->armTimer(kWatchIntervalMs, kWatchIntervalMs, [this] { watch(); });
}

X11ScreenPointerGrab::~X11ScreenPointerGrab()
{
    m_watch.reset(); // its last tick has ended
    release();
    if (m_cursor != XCB_NONE) {
        xcb_free_cursor(m_x->connection(), m_cursor);
        xcb_flush(m_x->connection());
    }
}

bool X11ScreenPointerGrab::take()
{
    if (m_held)
        return true;
    heartbeat();
    xcb_connection_t* c = m_x->connection();
    // No event is selected: the grab only holds the pointer and shows the cursor.
    auto* reply = xcb_grab_pointer_reply(c,
                                         xcb_grab_pointer(c, 0, m_x->root(), 0, XCB_GRAB_MODE_ASYNC,
                                                          XCB_GRAB_MODE_ASYNC, XCB_NONE, m_cursor, XCB_CURRENT_TIME),
                                         nullptr);
    if (!reply)
        return false;
    m_held = reply->status == XCB_GRAB_STATUS_SUCCESS;
    free(reply);
    return m_held;
}

void X11ScreenPointerGrab::release()
{
    if (!m_held.exchange(false))
        return;
    xcb_ungrab_pointer(m_x->connection(), XCB_CURRENT_TIME);
    xcb_flush(m_x->connection());
}

void X11ScreenPointerGrab::heartbeat()
{
    m_heartbeat.beat();
}

// On the watch's thread; xcb is thread-safe.
void X11ScreenPointerGrab::watch()
{
    if (!m_held.load() || !m_heartbeat.stoppedFor(m_heartbeatTimeoutMs.load()))
        return;
    LOG_WARN("Linux", QStringLiteral("Screen pointer heartbeat stopped; releasing the pointer"));
    release();
}

} // namespace sys
