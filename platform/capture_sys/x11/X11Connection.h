#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>

#include <xcb/xcb.h>

#include <memory>

namespace capsys {

// A private connection to the X server with the extensions the capture layer uses. xcb is
// thread-safe, so one connection may serve several threads; round trips have no time-out of
// their own, so callers that must not hang make them on a worker.
class X11Connection
{
public:
    // Opens the display named by the environment (DISPLAY). Null with a reason when there is
    // no X server to talk to.
    static std::unique_ptr<X11Connection> open(QString* error);
    ~X11Connection();

    xcb_connection_t* connection() const { return m_connection; }
    xcb_screen_t* screen() const { return m_screen; }
    xcb_window_t root() const { return m_screen->root; }
    int fd() const;

    bool hasShm() const { return m_hasShm; }
    bool hasComposite() const { return m_hasComposite; }
    bool hasDamage() const { return m_hasDamage; }
    bool hasXFixes() const { return m_hasXFixes; }
    quint8 damageEventBase() const { return m_damageEventBase; }
    quint8 xfixesEventBase() const { return m_xfixesEventBase; }

    // Bits per pixel of the server's images for a depth (0 when the server has no such format).
    int bitsPerPixel(int depth) const;

    xcb_atom_t atom(const char* name);
    // Property helpers; an empty result when the property is missing or of another type.
    QByteArray property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                        quint32 maxLongs = 1024);
    QList<quint32> cardinalList(xcb_window_t window, xcb_atom_t property, xcb_atom_t type);

private:
    X11Connection() = default;

    xcb_connection_t* m_connection = nullptr;
    xcb_screen_t* m_screen = nullptr;
    bool m_hasShm = false;
    bool m_hasComposite = false;
    bool m_hasDamage = false;
    bool m_hasXFixes = false;
    quint8 m_damageEventBase = 0;
    quint8 m_xfixesEventBase = 0;
    QMutex m_atomMutex;
    QHash<QByteArray, xcb_atom_t> m_atoms;
};

} // namespace capsys
