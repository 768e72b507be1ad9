#pragma once

#include <QHash>
#include <QList>
#include <Qt>

#include <xcb/xcb.h>

namespace sys {

class X11Connection;

// The keyboard mapping of one connection: keycodes and keysyms, and which modifier bits carry
// Alt, Super and NumLock. Reloaded by its owner after a mapping change.
class X11Keyboard
{
public:
    bool load(X11Connection& connection);

    // The keycodes whose first two levels produce the keysym of a Qt key.
    QList<xcb_keycode_t> keycodesForQtKey(int qtKey) const;
    // The Qt key of the keysym a keycode produces without modifiers; 0 when it has no Qt key.
    int qtKeyForKeycode(xcb_keycode_t keycode) const;

    quint16 toX11Modifiers(Qt::KeyboardModifiers modifiers) const;
    Qt::KeyboardModifiers toQtModifiers(quint16 state) const;
    // The bits that do not change what a combination means (Caps Lock, NumLock).
    quint16 lockMask() const { return XCB_MOD_MASK_LOCK | m_numLockMask; }
    quint16 numLockMask() const { return m_numLockMask; }

    static quint32 keysymForQtKey(int qtKey);
    static int qtKeyForKeysym(quint32 keysym);

    // Whether the server holds the key down now, on any keyboard (one round trip). The server's
    // own key repeat keeps a held key down between the release and press it repeats with.
    static bool isKeycodeDown(X11Connection& connection, xcb_keycode_t keycode);

private:
    quint16 maskOfKeysym(quint32 keysym, quint16 fallback) const;

    xcb_keycode_t m_minKeycode = 0;
    int m_keysymsPerKeycode = 0;
    QList<quint32> m_keysyms;
    QHash<xcb_keycode_t, quint16> m_modifierOfKeycode;
    quint16 m_altMask = XCB_MOD_MASK_1;
    quint16 m_superMask = XCB_MOD_MASK_4;
    quint16 m_numLockMask = XCB_MOD_MASK_2;
};

} // namespace sys
