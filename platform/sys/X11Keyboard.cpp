#include "platform/sys/X11Keyboard.h"

#include "platform/sys/X11Connection.h"

#include <cstdlib>
#include <memory>

namespace sys {

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Qt keys that are not Latin-1 characters, with the keysyms of the same keys.
struct NamedKey
{
    int qtKey;
    quint32 keysym;
};

constexpr NamedKey kNamedKeys[] = {
    {Qt::Key_Escape, 0xff1b},     {Qt::Key_Tab, 0xff09},      {Qt::Key_Backtab, 0xfe20},  {Qt::Key_Backspace, 0xff08},
    {Qt::Key_Return, 0xff0d},     {Qt::Key_Enter, 0xff8d},    {Qt::Key_Insert, 0xff63},   {Qt::Key_Delete, 0xffff},
    {Qt::Key_Pause, 0xff13},      {Qt::Key_Print, 0xff61},    {Qt::Key_Home, 0xff50},     {Qt::Key_End, 0xff57},
    {Qt::Key_Left, 0xff51},       {Qt::Key_Up, 0xff52},       {Qt::Key_Right, 0xff53},    {Qt::Key_Down, 0xff54},
    {Qt::Key_PageUp, 0xff55},     {Qt::Key_PageDown, 0xff56}, {Qt::Key_Shift, 0xffe1},    {Qt::Key_Control, 0xffe3},
    {Qt::Key_Meta, 0xffeb},       {Qt::Key_Alt, 0xffe9},      {Qt::Key_CapsLock, 0xffe5}, {Qt::Key_NumLock, 0xff7f},
    {Qt::Key_ScrollLock, 0xff14}, {Qt::Key_Menu, 0xff67},
};

constexpr quint32 kKeysymF1 = 0xffbe;
constexpr quint32 kKeysymNumLock = 0xff7f;
constexpr quint32 kKeysymAltL = 0xffe9;
constexpr quint32 kKeysymSuperL = 0xffeb;

} // namespace

quint32 X11Keyboard::keysymForQtKey(int qtKey)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return static_cast<quint32>(qtKey - Qt::Key_A + 'a');
    if (qtKey >= 0x20 && qtKey <= 0xff)
        return static_cast<quint32>(qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F35)
        return kKeysymF1 + static_cast<quint32>(qtKey - Qt::Key_F1);
    for (const NamedKey& named : kNamedKeys) {
        if (named.qtKey == qtKey)
            return named.keysym;
    }
    return 0;
}

bool X11Keyboard::isKeycodeDown(X11Connection& connection, xcb_keycode_t keycode)
{
    xcb_connection_t* c = connection.connection();
    Reply<xcb_query_keymap_reply_t> keymap(xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr), &std::free);
    return keymap && (keymap->keys[keycode / 8] & (1 << (keycode % 8)));
}

int X11Keyboard::qtKeyForKeysym(quint32 keysym)
{
    if (keysym >= 'a' && keysym <= 'z')
        return Qt::Key_A + static_cast<int>(keysym - 'a');
    if (keysym >= 0x20 && keysym <= 0xff)
        return static_cast<int>(keysym);
    if (keysym >= kKeysymF1 && keysym < kKeysymF1 + 35)
        return Qt::Key_F1 + static_cast<int>(keysym - kKeysymF1);
    if (keysym == 0xff8d) // KP_Enter
        return Qt::Key_Enter;
    for (const NamedKey& named : kNamedKeys) {
        if (named.keysym == keysym)
            return named.qtKey;
    }
    if (keysym == 0xffe2) // Shift_R
        return Qt::Key_Shift;
    if (keysym == 0xffe4) // Control_R
        return Qt::Key_Control;
    if (keysym == 0xffec || keysym == 0xffe7 || keysym == 0xffe8) // Super_R, Meta_L, Meta_R
        return Qt::Key_Meta;
    if (keysym == 0xffea) // Alt_R
        return Qt::Key_Alt;
    if (keysym == 0xfe03) // ISO_Level3_Shift
        return Qt::Key_AltGr;
    return 0;
}

bool X11Keyboard::load(X11Connection& connection)
{
    xcb_connection_t* c = connection.connection();
    if (!c)
        return false;
    const xcb_setup_t* setup = xcb_get_setup(c);
    m_minKeycode = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;

    Reply<xcb_get_keyboard_mapping_reply_t> mapping(
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<uint8_t>(count)),
                                       nullptr),
        &std::free);
    Reply<xcb_get_modifier_mapping_reply_t> modifiers(
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr), &std::free);
    if (!mapping || !modifiers)
        return false;

    m_keysymsPerKeycode = mapping->keysyms_per_keycode;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int keysymCount = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
    m_keysyms.clear();
    m_keysyms.reserve(keysymCount);
    for (int i = 0; i < keysymCount; ++i)
        m_keysyms.append(keysyms[i]);

    m_modifierOfKeycode.clear();
    const xcb_keycode_t* modifierKeys = xcb_get_modifier_mapping_keycodes(modifiers.get());
    const int perModifier = modifiers->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t keycode = modifierKeys[modifier * perModifier + i];
            if (keycode != 0)
                m_modifierOfKeycode.insert(keycode, static_cast<quint16>(1u << modifier));
        }
    }
    m_altMask = maskOfKeysym(kKeysymAltL, XCB_MOD_MASK_1);
    m_superMask = maskOfKeysym(kKeysymSuperL, XCB_MOD_MASK_4);
    m_numLockMask = maskOfKeysym(kKeysymNumLock, XCB_MOD_MASK_2);
    return true;
}

quint16 X11Keyboard::maskOfKeysym(quint32 keysym, quint16 fallback) const
{
    if (m_keysymsPerKeycode <= 0)
        return fallback;
    for (int i = 0; i < m_keysyms.size(); ++i) {
        if (m_keysyms[i] != keysym)
            continue;
        const auto keycode = static_cast<xcb_keycode_t>(m_minKeycode + i / m_keysymsPerKeycode);
        const quint16 mask = m_modifierOfKeycode.value(keycode, 0);
        // Shift, Lock and Control are fixed; a keysym found there is not the one we want.
        if (mask > XCB_MOD_MASK_CONTROL)
            return mask;
    }
    return fallback;
}

QList<xcb_keycode_t> X11Keyboard::keycodesForQtKey(int qtKey) const
{
    QList<xcb_keycode_t> keycodes;
    const quint32 keysym = keysymForQtKey(qtKey);
    if (keysym == 0 || m_keysymsPerKeycode <= 0)
        return keycodes;
    const quint32 upper = (keysym >= 'a' && keysym <= 'z') ? keysym - 0x20 : keysym;
    const int levels = qMin(m_keysymsPerKeycode, 2);
    const int keycodeCount = static_cast<int>(m_keysyms.size()) / m_keysymsPerKeycode;
    for (int k = 0; k < keycodeCount; ++k) {
        for (int level = 0; level < levels; ++level) {
            const quint32 sym = m_keysyms[k * m_keysymsPerKeycode + level];
            if (sym == keysym || (level == 0 && sym == upper)) {
                keycodes.append(static_cast<xcb_keycode_t>(m_minKeycode + k));
                break;
            }
        }
    }
    return keycodes;
}

int X11Keyboard::qtKeyForKeycode(xcb_keycode_t keycode) const
{
    if (m_keysymsPerKeycode <= 0 || keycode < m_minKeycode)
        return 0;
    const int index = (keycode - m_minKeycode) * m_keysymsPerKeycode;
    if (index >= m_keysyms.size())
        return 0;
    quint32 keysym = m_keysyms[index];
    if (keysym >= 'A' && keysym <= 'Z')
        keysym += 0x20;
    return qtKeyForKeysym(keysym);
}

quint16 X11Keyboard::toX11Modifiers(Qt::KeyboardModifiers modifiers) const
{
    quint16 mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        mask |= m_altMask;
    if (modifiers & Qt::MetaModifier)
        mask |= m_superMask;
    return mask;
}

Qt::KeyboardModifiers X11Keyboard::toQtModifiers(quint16 state) const
{
    Qt::KeyboardModifiers modifiers;
    if (state & XCB_MOD_MASK_SHIFT)
        modifiers |= Qt::ShiftModifier;
    if (state & XCB_MOD_MASK_CONTROL)
        modifiers |= Qt::ControlModifier;
    if (state & m_altMask)
        modifiers |= Qt::AltModifier;
    if (state & m_superMask)
        modifiers |= Qt::MetaModifier;
    return modifiers;
}

} // namespace sys
