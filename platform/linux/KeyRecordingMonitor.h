#pragma once

#include <functional>
#include <memory>

namespace sys {
class KeyboardCapture;
}

// While the user records a hotkey, the key recording monitor takes the keyboard, so that even
// combinations the desktop keeps for itself are seen, and records one key with its modifiers:
// the combination is delivered once, on the release of its key, with the modifiers held when
// the key went down, to the callback on the GUI thread (through the application's event
// queue). Keys it can record: letters and digits of the current layout, Escape, Space,
// Return, Enter, Tab, Backspace, Delete, Home, End, PageUp, PageDown, the arrows and F1 to F12;
// every other key reaches the application's focus window as if the keyboard had not been taken,
// and every recordable key after the delivery is swallowed. While another application is
// active nothing is recorded. Modifiers:
// Super gives Qt::MetaModifier, Control Qt::ControlModifier, Alt Qt::AltModifier, Shift
// Qt::ShiftModifier.
//
// GUI thread only.

using KeyRecordingCallback = std::function<void(int key, int modifiers)>;

// The monitor records while the returned capture lives; destroying it gives the keyboard back.
// Null when the callback is empty, the application is not the active one, or the keyboard
// cannot be taken (no display, another client holds it); nothing is left behind then.
std::unique_ptr<sys::KeyboardCapture> linuxInstallKeyRecordingMonitor(KeyRecordingCallback callback);
