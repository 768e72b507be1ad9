#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include <xcb/xcb.h>

#include <memory>

namespace sys {

// A connection to the X server: the roots of its screens, a cache of interned atoms and, on
// the capture layer's connections, the extensions its grabs use. The OS layer opens one for
// each job that reads its own events or must not wait behind another one's round trips (the
// key grabber, the keyboard capture, the pointer monitor, the frame grabber, each frame
// stream, the input panels); the GUI thread's plain request-and-reply window work shares one.
//
// xcb is thread-safe and so is the atom cache: one connection may serve several threads. Round
// trips have no time-out of their own, so callers that must not hang make them on a worker
// with a connection of their own.
class X11Connection
{
public:
    // Opens the display named by DISPLAY. Null, with the reason in *error, when there is no X
    // server to talk to.
    static std::unique_ptr<X11Connection> open(QString* error = nullptr);
    // open(), then the capture extensions (MIT-SHM, Composite, Damage, XFixes, Shape) are queried and
    // the root's children redirected through Composite, so that every top-level keeps a pixmap
    // of its own: a window can be read whole even when covered, and a screen composed without
    // our own windows.
    static std::unique_ptr<X11Connection> openForCapture(QString* error = nullptr);
    // The GUI thread's connection for synchronous window work, made on first use and kept for
    // the life of the process; null when there is no X display.
    static X11Connection* shared();

    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    xcb_connection_t* connection() const { return m_connection; }
    int fd() const;
    // The default screen and its root.
    xcb_screen_t* screen() const { return m_screen; }
    xcb_window_t root() const { return m_screen->root; }
    // Every screen's root, the default one among them.
    const QList<xcb_window_t>& roots() const { return m_roots; }

    // False on a connection that was not opened for capture.
    bool hasShm() const { return m_hasShm; }
    bool hasComposite() const { return m_hasComposite; }
    bool hasDamage() const { return m_hasDamage; }
    bool hasXFixes() const { return m_hasXFixes; }
    bool hasShape() const { return m_hasShape; }
    quint8 damageEventBase() const { return m_damageEventBase; }
    quint8 xfixesEventBase() const { return m_xfixesEventBase; }

    // Bits per pixel of the server's images for a depth (0 when the server has no such format).
    int bitsPerPixel(int depth) const;

    // Whether a compositing manager runs on the default screen (it owns _NET_WM_CM_S<screen>):
    // translucent windows then show what lies below them. One round trip.
    bool compositingManagerRunning();

    // XCB_ATOM_NONE when the server cannot be asked.
    xcb_atom_t atom(const char* name);
    // A property's bytes; empty when it is missing or of another type.
    QByteArray property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, quint32 maxLongs = 1024);
    // A 32-bit property (CARDINAL, WINDOW, ATOM...); empty when it is missing or of another
    // type or format.
    QList<quint32> cardinalList(xcb_window_t window, xcb_atom_t property, xcb_atom_t type);

private:
    X11Connection() = default;
    void queryCaptureExtensions();

    xcb_connection_t* m_connection = nullptr;
    xcb_screen_t* m_screen = nullptr;
    QList<xcb_window_t> m_roots;
    bool m_hasShm = false;
    bool m_hasComposite = false;
    bool m_hasDamage = false;
    bool m_hasShape = false;
    bool m_hasXFixes = false;
    quint8 m_damageEventBase = 0;
    quint8 m_xfixesEventBase = 0;
    QMutex m_atomMutex;
    QHash<QByteArray, xcb_atom_t> m_atoms;
};

} // namespace sys
