#include "platform/sys/X11PointerMonitor.h"

#include "platform/sys/X11EventReader.h"

#include <xcb/xinput.h>

#include <cstdlib>
#include <memory>

namespace sys {

std::unique_ptr<PointerMonitor> PointerMonitor::start(Kind kind, std::function<void()> onEvent)
{
    if (!onEvent)
        return nullptr;
    auto monitor = std::make_unique<X11PointerMonitor>(kind, std::move(onEvent));
    if (!monitor->isValid())
        return nullptr;
    return monitor;
}

X11PointerMonitor::X11PointerMonitor(Kind kind, std::function<void()> onEvent)
    : m_kind(kind)
    , m_onEvent(std::move(onEvent))
{
    if (!m_connection)
        return;
    xcb_connection_t* c = m_connection->connection();
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(c, &xcb_input_id);
    if (!input || !input->present)
        return;
    // From XInput 2.1 on, raw events reach every client that selects them, also while another
    // client holds a grab: with 2.0 the release of a click on one of our own windows (an
    // implicit grab of the toolkit's connection) never arrived here, and the monitor then took
    // every later motion for a drag.
    std::unique_ptr<xcb_input_xi_query_version_reply_t, decltype(&std::free)> version(
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr), &std::free);
    if (!version || version->major_version < 2 || (version->major_version == 2 && version->minor_version < 1))
        return;
    m_inputOpcode = input->major_opcode;

    struct
    {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } selection = {{XCB_INPUT_DEVICE_ALL_MASTER, 1},
                   XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS
                       | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE};
    // Checked, so that the monitor is started only once the server has the selection in effect:
    // a move made right after the start is reported, and a refused selection is no monitor.
    for (xcb_window_t root : m_connection->roots()) {
        const xcb_void_cookie_t cookie = xcb_input_xi_select_events_checked(c, root, 1, &selection.head);
        if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
            std::free(error);
            return;
        }
    }

    m_reader = new X11EventReader(*m_connection, [this] { readEvents(); }, this);
    m_reader->readQueued(); // for the events that came with the version reply
    if (m_kind == Kind::Motion) {
        m_poll.setInterval(16);
        connect(&m_poll, &QTimer::timeout, this, &X11PointerMonitor::pollPointer);
        m_poll.start();
    }
    m_valid = true;
}

void X11PointerMonitor::pollPointer()
{
    xcb_connection_t* c = m_connection->connection();
    std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> pointer(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, m_connection->root()), nullptr), &std::free);
    // Events read with the reply wait in xcb's queue, where the socket notifier cannot see them.
    readEvents();
    if (!pointer)
        return;
    const QPoint at(pointer->root_x, pointer->root_y);
    if (at == m_lastPointer)
        return;
    const bool first = m_lastPointer == QPoint(-1, -1);
    m_lastPointer = at;
    constexpr uint16_t buttons = XCB_KEY_BUT_MASK_BUTTON_1 | XCB_KEY_BUT_MASK_BUTTON_2 | XCB_KEY_BUT_MASK_BUTTON_3;
    if (!first && !(pointer->mask & buttons))
        m_onEvent();
}

void X11PointerMonitor::readEvents()
{
    xcb_connection_t* c = m_connection->connection();
    bool moved = false;
    bool pressed = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        if ((event->response_type & 0x7f) == XCB_GE_GENERIC) {
            const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
            if (generic->extension == m_inputOpcode) {
                const auto* raw = reinterpret_cast<const xcb_input_raw_button_press_event_t*>(event);
                switch (generic->event_type) {
                case XCB_INPUT_RAW_MOTION:
                    if (m_buttonsDown == 0)
                        moved = true;
                    break;
                case XCB_INPUT_RAW_BUTTON_PRESS:
                    // Wheel "buttons" 4 to 7 come as press-release pairs that hold nothing down.
                    if (raw->detail < 4 || raw->detail > 7) {
                        ++m_buttonsDown;
                        if (raw->detail == 1)
                            pressed = true;
                    }
                    break;
                case XCB_INPUT_RAW_BUTTON_RELEASE:
                    if ((raw->detail < 4 || raw->detail > 7) && m_buttonsDown > 0)
                        --m_buttonsDown;
                    break;
                default: break;
                }
            }
        }
        std::free(event);
    }
    // One report per burst: the callback reads the pointer's current position anyway.
    if ((m_kind == Kind::Motion && moved) || (m_kind == Kind::LeftButtonPress && pressed))
        m_onEvent();
}

} // namespace sys
