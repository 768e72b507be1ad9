#include "platform/sys/X11KeyboardCapture.h"

#include "platform/sys/X11EventReader.h"

#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>
#include <memory>

namespace sys {

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

} // namespace

std::unique_ptr<KeyboardCapture> KeyboardCapture::take(quint64 focusWindow, Receiver receiver)
{
    if (!receiver)
        return nullptr;
    auto capture = std::make_unique<X11KeyboardCapture>(focusWindow, std::move(receiver));
    if (!capture->isGrabbed())
        return nullptr;
    return capture;
}

X11KeyboardCapture::X11KeyboardCapture(quint64 focusWindow, Receiver receiver)
    : m_receiver(std::move(receiver))
{
    if (!m_connection || !m_keyboard.load(*m_connection))
        return;
    xcb_connection_t* c = m_connection->connection();

    const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(c, &xcb_xkb_id);
    if (xkb && xkb->present) {
        std::free(xcb_xkb_use_extension_reply(c, xcb_xkb_use_extension(c, 1, 0), nullptr));
        std::free(xcb_xkb_per_client_flags_reply(
            c,
            xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                     XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0),
            nullptr));
    }

    Reply<xcb_grab_keyboard_reply_t> grab(
        xcb_grab_keyboard_reply(
            c,
            xcb_grab_keyboard(c, 0, focusWindow ? static_cast<xcb_window_t>(focusWindow) : m_connection->root(),
                              XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
            nullptr),
        &std::free);
    if (!grab || grab->status != XCB_GRAB_STATUS_SUCCESS)
        return;
    m_grabbed = true;
    m_reader = new X11EventReader(*m_connection, [this] { readEvents(); }, this);
    m_reader->readQueued(); // for the events that came with the replies above
}

X11KeyboardCapture::~X11KeyboardCapture()
{
    if (m_grabbed) {
        xcb_ungrab_keyboard(m_connection->connection(), XCB_CURRENT_TIME);
        xcb_flush(m_connection->connection());
    }
}

void X11KeyboardCapture::readEvents()
{
    xcb_connection_t* c = m_connection->connection();
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        const quint8 type = event->response_type & 0x7f;
        if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
            const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
            KeyEvent keyEvent;
            keyEvent.pressed = type == XCB_KEY_PRESS;
            keyEvent.nativeKey = key->detail;
            keyEvent.qtKey = m_keyboard.qtKeyForKeycode(key->detail);
            keyEvent.modifiers = m_keyboard.toQtModifiers(key->state);
            if (keyEvent.pressed) {
                keyEvent.autoRepeat = m_keysDown.contains(key->detail);
                m_keysDown.insert(key->detail);
            } else {
                m_keysDown.remove(key->detail);
            }
            m_receiver(keyEvent);
        }
        if (type == XCB_MAPPING_NOTIFY)
            m_keyboard.load(*m_connection);
        std::free(event);
    }
}

int unmodifiedQtKey(quint32 nativeKey)
{
    X11Connection* connection = X11Connection::shared();
    X11Keyboard keyboard;
    // Read afresh: the mapping may have changed since the last key.
    if (!connection || nativeKey > 255 || !keyboard.load(*connection))
        return 0;
    return keyboard.qtKeyForKeycode(static_cast<xcb_keycode_t>(nativeKey));
}

} // namespace sys
