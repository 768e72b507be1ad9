#pragma once

#include <Qt>
#include <QtGlobal>

#include <functional>

namespace sys {

// Passive grabs of key combinations on the whole desktop: the global hotkeys' way of hearing a
// combination whatever window has the focus. A combination is a Qt key with Qt modifiers
// (Meta is the Super key). The X11 implementation is X11KeyGrabber.
//
// GUI thread only; the callbacks run on the GUI thread.
class KeyGrabber
{
public:
    enum class GrabResult {
        Grabbed,       // the combination now reaches this process
        HeldElsewhere, // another client of the display holds it
        UnknownKey,    // no key of the current keyboard mapping produces it
        NoDisplay,     // no display to grab on
    };

    virtual ~KeyGrabber() = default;

    // The process's grabber, made on first use; null when there is no X display.
    static KeyGrabber* instance();

    virtual GrabResult grab(int qtKey, Qt::KeyboardModifiers modifiers) = 0;
    virtual void ungrab(int qtKey, Qt::KeyboardModifiers modifiers) = 0;
    virtual bool isGrabbed(int qtKey, Qt::KeyboardModifiers modifiers) const = 0;

    // Called once when a grabbed combination goes down (auto-repeats are dropped) and once when
    // its key comes up.
    std::function<void(int qtKey, Qt::KeyboardModifiers modifiers)> onPressed;
    std::function<void(int qtKey, Qt::KeyboardModifiers modifiers)> onReleased;
};

} // namespace sys
