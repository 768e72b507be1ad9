#include "platform/sys/X11ScreenPointerGrab.h"

#include "platform/sys/X11Connection.h"
#include "platform/sys/X11Cursor.h"

#include <cstdlib>

namespace sys {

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
{
}

X11ScreenPointerGrab::~X11ScreenPointerGrab()
{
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
    if (!m_held)
        return;
    xcb_ungrab_pointer(m_x->connection(), XCB_CURRENT_TIME);
    xcb_flush(m_x->connection());
    m_held = false;
}

} // namespace sys
