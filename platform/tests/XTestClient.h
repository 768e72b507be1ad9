#pragma once

// A second client of the test's display: it presses keys and moves the pointer through XTest,
// holds key grabs of its own, as another program of the desktop would, and edits the keyboard
// mapping.
#include "platform/sys/X11Connection.h"
#include "platform/sys/X11Keyboard.h"

#include <QList>
#include <QTest>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

class XTestClient
{
public:
    XTestClient() { m_keyboard.load(*m_x); }

    xcb_keycode_t keycode(int qtKey) const
    {
        const QList<xcb_keycode_t> codes = m_keyboard.keycodesForQtKey(qtKey);
        return codes.isEmpty() ? 0 : codes.first();
    }

    void key(xcb_keycode_t keycode, bool down)
    {
        xcb_test_fake_input(m_x->connection(), down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME,
                            XCB_NONE, 0, 0, 0);
        sync();
    }

    // Turns the server's key repeat on or off for every keyboard.
    void setKeyRepeat(bool on)
    {
        const uint32_t mode = on ? XCB_AUTO_REPEAT_MODE_ON : XCB_AUTO_REPEAT_MODE_OFF;
        xcb_change_keyboard_control(m_x->connection(), XCB_KB_AUTO_REPEAT_MODE, &mode);
        sync();
    }

    // Presses the modifiers, taps the key, releases the modifiers.
    void tap(int qtKey, const QList<int>& modifierKeys)
    {
        for (int modifier : modifierKeys)
            key(keycode(modifier), true);
        key(keycode(qtKey), true);
        key(keycode(qtKey), false);
        for (int modifier : modifierKeys)
            key(keycode(modifier), false);
    }

    void moveTo(int x, int y)
    {
        xcb_test_fake_input(m_x->connection(), XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_x->root(),
                            static_cast<int16_t>(x), static_cast<int16_t>(y), 0);
        sync();
    }

    void button(int button, bool down)
    {
        xcb_test_fake_input(m_x->connection(), down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE,
                            static_cast<uint8_t>(button), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sync();
    }

    // A passive grab of the combination; false when another client holds it.
    bool grab(int qtKey, Qt::KeyboardModifiers modifiers)
    {
        auto cookie = xcb_grab_key_checked(m_x->connection(), 1, m_x->root(), m_keyboard.toX11Modifiers(modifiers),
                                           keycode(qtKey), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(xcb_request_check(m_x->connection(), cookie),
                                                                         &std::free);
        return !error;
    }

    void ungrab(int qtKey, Qt::KeyboardModifiers modifiers)
    {
        xcb_ungrab_key(m_x->connection(), keycode(qtKey), m_x->root(), m_keyboard.toX11Modifiers(modifiers));
        sync();
    }

    // Gives the keysyms of `from` to the spare keycode `to` and empties `from`.
    void moveKey(xcb_keycode_t from, xcb_keycode_t to)
    {
        xcb_connection_t* c = m_x->connection();
        std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> mapping(
            xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, from, 1), nullptr), &std::free);
        QVERIFY(mapping);
        const int per = mapping->keysyms_per_keycode;
        QList<xcb_keysym_t> syms(per);
        std::copy_n(xcb_get_keyboard_mapping_keysyms(mapping.get()), per, syms.begin());
        const QList<xcb_keysym_t> empty(per, 0);
        xcb_change_keyboard_mapping(c, 1, to, static_cast<uint8_t>(per), syms.constData());
        xcb_change_keyboard_mapping(c, 1, from, static_cast<uint8_t>(per), empty.constData());
        sync();
        m_keyboard.load(*m_x);
    }

    void sync()
    {
        std::free(xcb_get_input_focus_reply(m_x->connection(), xcb_get_input_focus(m_x->connection()), nullptr));
    }

private:
    std::unique_ptr<sys::X11Connection> m_x = sys::X11Connection::open();
    sys::X11Keyboard m_keyboard;
};
