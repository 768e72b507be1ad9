#pragma once

#include <Qt>
#include <QtGlobal>

#include <functional>
#include <memory>

namespace sys {

// Takes the whole keyboard for a while, so that every key press reaches this process first,
// including the combinations other programs of the desktop keep for themselves. The X11
// implementation is X11KeyboardCapture (an active keyboard grab).
//
// GUI thread only; events are delivered on the GUI thread.
class KeyboardCapture
{
public:
    struct KeyEvent
    {
        bool pressed = false;
        bool autoRepeat = false;
        quint32 nativeKey = 0;           // the key's code on this keyboard
        int qtKey = 0;                   // the key without modifiers; 0 when Qt has no name
        Qt::KeyboardModifiers modifiers; // held when the event happened (Meta is Super)
    };
    using Receiver = std::function<void(const KeyEvent&)>;

    virtual ~KeyboardCapture() = default;

    // Takes the keyboard for the window that has the keyboard focus (its native id), so that
    // the focus stays where it is and the window stays active; null when there is no display
    // or another client holds the keyboard. The keyboard is given back when the capture is
    // destroyed, which the receiver must not do from inside its call.
    static std::unique_ptr<KeyboardCapture> take(quint64 focusWindow, Receiver receiver);
};

// The Qt key that a key of the current keyboard produces without modifiers (the "2" under
// "@"); 0 when it has none or there is no display. nativeKey is QKeyEvent::nativeScanCode().
int unmodifiedQtKey(quint32 nativeKey);

} // namespace sys
