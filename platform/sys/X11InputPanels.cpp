#include "platform/sys/X11InputPanels.h"

#include "platform/sys/DisplayRegistry.h"
#include "platform/sys/X11Connection.h"
#include "platform/sys/X11Cursor.h"
#include "platform/sys/X11EventReader.h"

#include <cstdlib>

namespace sys {

namespace {

constexpr qint32 kNoConnection = 1001;

Qt::KeyboardModifiers modifiersFromState(quint16 state)
{
    Qt::KeyboardModifiers modifiers;
    if (state & XCB_MOD_MASK_SHIFT)
        modifiers |= Qt::ShiftModifier;
    if (state & XCB_MOD_MASK_CONTROL)
        modifiers |= Qt::ControlModifier;
    if (state & XCB_MOD_MASK_1)
        modifiers |= Qt::AltModifier;
    if (state & XCB_MOD_MASK_4)
        modifiers |= Qt::MetaModifier;
    return modifiers;
}

Qt::MouseButton buttonFromDetail(quint8 detail)
{
    switch (detail) {
    case 1: return Qt::LeftButton;
    case 2: return Qt::MiddleButton;
    case 3: return Qt::RightButton;
    default: return Qt::NoButton;
    }
}

} // namespace

X11InputPanels::X11InputPanels(std::unique_ptr<X11Connection> connection)
    : m_x(std::move(connection))
{
    if (!m_x)
        return;
    m_reader = std::make_unique<X11EventReader>(*m_x, [this] { readEvents(); });
}

X11InputPanels::~X11InputPanels()
{
    if (!m_x)
        return;
    xcb_ungrab_pointer(m_x->connection(), XCB_CURRENT_TIME);
    for (quint64 panel : std::as_const(m_panels))
        xcb_destroy_window(m_x->connection(), xcb_window_t(panel));
    if (m_cursor != XCB_NONE)
        xcb_free_cursor(m_x->connection(), m_cursor);
    xcb_flush(m_x->connection());
}

quint64 X11InputPanels::createPanel(const QRect& nativeRect)
{
    if (!m_x || nativeRect.isEmpty())
        return 0;
    xcb_connection_t* c = m_x->connection();
    const xcb_window_t window = xcb_generate_id(c);
    const quint32 mask = XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK | XCB_CW_CURSOR;
    const quint32 values[] = {
        1, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION, m_cursor};
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_create_window_checked(c, XCB_COPY_FROM_PARENT, window, m_x->root(), qint16(nativeRect.x()),
                                     qint16(nativeRect.y()), quint16(nativeRect.width()), quint16(nativeRect.height()),
                                     0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, mask, values));
    m_reader->readQueued();
    if (error) {
        free(error);
        return 0;
    }
    static const char title[] = "__quillora_capture_input__";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, sizeof(title) - 1,
                        title);
    xcb_map_window(c, window);
    const quint32 above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(c);
    m_panels.insert(window);
    return window;
}

void X11InputPanels::closePanel(quint64 panel)
{
    if (!m_x || !m_panels.remove(panel))
        return;
    xcb_destroy_window(m_x->connection(), xcb_window_t(panel));
    xcb_flush(m_x->connection());
}

bool X11InputPanels::isOnActiveDesktop(quint64 panel) const
{
    return m_panels.contains(panel);
}

void X11InputPanels::setCaptureCursor(const QImage& argbDevicePixels, const QPoint& hotSpot)
{
    if (!m_x)
        return;
    xcb_connection_t* c = m_x->connection();
    const xcb_cursor_t cursor = createArgbCursor(*m_x, argbDevicePixels, hotSpot);
    m_reader->readQueued(); // the cursor's picture formats came back in a reply
    if (cursor == XCB_NONE)
        return;
    for (quint64 panel : std::as_const(m_panels))
        xcb_change_window_attributes(c, xcb_window_t(panel), XCB_CW_CURSOR, &cursor);
    if (m_grabbed.load())
        xcb_change_active_pointer_grab(c, cursor, XCB_CURRENT_TIME,
                                       XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE
                                           | XCB_EVENT_MASK_POINTER_MOTION);
    if (m_cursor != XCB_NONE)
        xcb_free_cursor(c, m_cursor);
    m_cursor = cursor;
    xcb_flush(c);
}

quint32 X11InputPanels::connectionToken()
{
    return m_x && !xcb_connection_has_error(m_x->connection()) ? 1 : 0;
}

qint32 X11InputPanels::isCaptured(quint32 token, bool* captured)
{
    if (token == 0 || !m_x)
        return kNoConnection;
    *captured = m_grabbed.load();
    return 0;
}

qint32 X11InputPanels::setCapture(quint32 token, quint32 window, quint32 mask, quint32 flags)
{
    Q_UNUSED(flags);
    if (token == 0 || !m_x)
        return kNoConnection;
    xcb_connection_t* c = m_x->connection();
    if (mask == 0) {
        xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
        xcb_flush(c);
        m_grabbed = false;
        return 0;
    }
    auto* reply = xcb_grab_pointer_reply(
        c,
        xcb_grab_pointer(c, 0, xcb_window_t(window),
                         XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION,
                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, m_cursor, XCB_CURRENT_TIME),
        nullptr);
    m_reader->readQueued();
    if (!reply)
        return kNoConnection;
    const qint32 status = reply->status; // AlreadyGrabbed 1, InvalidTime 2, NotViewable 3, Frozen 4
    free(reply);
    if (status == XCB_GRAB_STATUS_SUCCESS)
        m_grabbed = true;
    return status;
}

void X11InputPanels::readEvents()
{
    xcb_connection_t* c = m_x->connection();
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        const quint8 type = event->response_type & 0x7f;
        PanelPointerEvent pointer;
        quint64 panel = 0;
        bool deliver = false;
        if (type == XCB_BUTTON_PRESS || type == XCB_BUTTON_RELEASE) {
            auto* button = reinterpret_cast<xcb_button_press_event_t*>(event);
            pointer.type = type == XCB_BUTTON_PRESS ? PanelPointerEvent::Down : PanelPointerEvent::Up;
            pointer.button = buttonFromDetail(button->detail);
            pointer.globalLogical = DisplayRegistry::nativeToLogical(QPointF(button->root_x, button->root_y));
            pointer.timeMs = button->time;
            pointer.modifiers = modifiersFromState(button->state);
            panel = button->event;
            // Wheel "buttons" (4 to 7) are not forwarded.
            deliver = pointer.button != Qt::NoButton;
        } else if (type == XCB_MOTION_NOTIFY) {
            auto* motion = reinterpret_cast<xcb_motion_notify_event_t*>(event);
            pointer.type = PanelPointerEvent::Move;
            pointer.globalLogical = DisplayRegistry::nativeToLogical(QPointF(motion->root_x, motion->root_y));
            pointer.timeMs = motion->time;
            pointer.modifiers = modifiersFromState(motion->state);
            panel = motion->event;
            deliver = true;
        }
        free(event);
        if (deliver && onPointerEvent)
            onPointerEvent(panel, pointer);
    }
    if (xcb_connection_has_error(c))
        m_reader->stop();
}

InputPanelHost* InputPanelHost::instance()
{
    // Lives as long as the process: the server ends its grab when the connection closes.
    static auto* host = new X11InputPanels(X11Connection::open());
    return host;
}

} // namespace sys
