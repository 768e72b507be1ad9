/*
 * Translates Qt key codes and modifier bits by value alone, with no state: codes shared by both
 * tables pass through, function keys are offset, the rest go through a switch.
 */
#include "rive/qt/RiveKeyMap.h"

#include <Qt>

namespace rive_key_map {

std::optional<int> fromQtKey(int key)
{
    // Letters have their uppercase codes, so Key_A gives 65 with or without Shift. Shifted symbols
    // such as Key_Exclam are not in these ranges and end with no value.
    if (key == Qt::Key_Space || key == Qt::Key_Apostrophe || (key >= Qt::Key_Comma && key <= Qt::Key_9)
        || key == Qt::Key_Semicolon || key == Qt::Key_Equal || (key >= Qt::Key_A && key <= Qt::Key_Z)
        || (key >= Qt::Key_BracketLeft && key <= Qt::Key_BracketRight) || key == Qt::Key_QuoteLeft)
        return key;
    // F1 gives 290 and F5 gives 290 + 4 = 294.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F25)
        return 290 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Escape: return 256;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 257;
    case Qt::Key_Tab: return 258;
    case Qt::Key_Backspace: return 259;
    case Qt::Key_Insert: return 260;
    case Qt::Key_Delete: return 261;
    case Qt::Key_Right: return 262;
    case Qt::Key_Left: return 263;
    case Qt::Key_Down: return 264;
    case Qt::Key_Up: return 265;
    case Qt::Key_PageUp: return 266;
    case Qt::Key_PageDown: return 267;
    case Qt::Key_Home: return 268;
    case Qt::Key_End: return 269;
    case Qt::Key_CapsLock: return 280;
    case Qt::Key_ScrollLock: return 281;
    case Qt::Key_NumLock: return 282;
    case Qt::Key_Print: return 283;
    case Qt::Key_Pause: return 284;
    case Qt::Key_Shift: return 340;
    case Qt::Key_Control: return 341;
    case Qt::Key_Alt: return 342;
    case Qt::Key_Meta: return 343;
    case Qt::Key_Menu: return 348;
    default: return std::nullopt;
    }
}

int fromQtModifiers(int modifiers)
{
    // Qt's Shift bit is 0x02000000, which is bit 25, so Shift+Alt (0x0A000000) becomes 5.
    return (modifiers >> 25) & 0xF;
}

} // namespace rive_key_map
