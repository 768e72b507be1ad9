#pragma once

#include "platform/sys/KeyboardCapture.h"
#include "platform/sys/X11Connection.h"
#include "platform/sys/X11Keyboard.h"

#include <QObject>
#include <QSet>

#include <memory>

namespace sys {

class X11EventReader;

// KeyboardCapture as an active grab of the keyboard on the focused window, on a connection of
// its own read through a socket notifier. Grabbing on the focus window itself makes the server
// send no focus change, so the toolkit keeps the window active. Auto-repeat is told apart from a new press by the
// keys already down (XKB's detectable auto-repeat sends no release in between).
class X11KeyboardCapture : public QObject, public KeyboardCapture
{
    Q_OBJECT

public:
    X11KeyboardCapture(quint64 focusWindow, Receiver receiver);
    ~X11KeyboardCapture() override;

    bool isGrabbed() const { return m_grabbed; }

private:
    void readEvents();

    std::unique_ptr<X11Connection> m_connection = X11Connection::open();
    X11Keyboard m_keyboard;
    Receiver m_receiver;
    X11EventReader* m_reader = nullptr;
    QSet<quint32> m_keysDown;
    bool m_grabbed = false;
};

} // namespace sys
