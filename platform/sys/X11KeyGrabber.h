#pragma once

#include "platform/sys/KeyGrabber.h"
#include "platform/sys/X11Connection.h"
#include "platform/sys/X11Keyboard.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

#include <memory>

namespace sys {

class X11EventReader;

// KeyGrabber over xcb_grab_key on every root, each combination grabbed with and without Caps
// Lock and NumLock so that the lock keys do not change what it means. It has its own
// connection, read through a socket notifier on the GUI thread. XKB's detectable auto-repeat
// keeps a held combination from firing again; after a keyboard mapping change a combination
// whose keys moved is grabbed again at the keycodes that now produce them, and the others keep
// their grabs untouched.
class X11KeyGrabber : public QObject, public KeyGrabber
{
    Q_OBJECT

public:
    X11KeyGrabber();
    ~X11KeyGrabber() override;

    bool isValid() const { return m_connection != nullptr; }

    GrabResult grab(int qtKey, Qt::KeyboardModifiers modifiers) override;
    void ungrab(int qtKey, Qt::KeyboardModifiers modifiers) override;
    bool isGrabbed(int qtKey, Qt::KeyboardModifiers modifiers) const override;

private:
    struct Combination
    {
        int qtKey = 0;
        Qt::KeyboardModifiers modifiers;
        QList<xcb_keycode_t> keycodes;
        quint16 x11Modifiers = 0;
        bool active = false; // false after a mapping change left it ungrabbable
    };

    GrabResult grabCombination(Combination& combination);
    void releaseCombination(const Combination& combination);
    void releaseCombination(const Combination& combination, quint16 numLock);
    static QList<quint16> lockVariants(quint16 modifiers, quint16 numLock);
    void readEvents();
    void handleKey(const xcb_key_press_event_t* event, bool pressed);
    void scheduleRegrab();
    void regrabAll();

    static quint64 keyOf(int qtKey, Qt::KeyboardModifiers modifiers);

    std::unique_ptr<X11Connection> m_connection = X11Connection::open();
    X11Keyboard m_keyboard;
    X11EventReader* m_reader = nullptr;
    quint8 m_xkbFirstEvent = 0;
    bool m_regrabScheduled = false;
    QHash<quint64, Combination> m_grabs;
    // Keycodes of grabbed combinations that are down, to drop auto-repeated presses.
    QSet<xcb_keycode_t> m_keysDown;
};

} // namespace sys
