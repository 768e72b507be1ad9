#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>

#include <xcb/xcb.h>

// One connection to the X server, with the roots of its screens and a cache of interned atoms.
// The OS layer opens one for each job that needs its own event stream (the key grabber, the
// keyboard capture of the key recorder) and shares one for plain request-and-reply work.
//
// Not thread-safe: each connection is used on the thread that made it (the GUI thread).
class X11Connection
{
public:
    // Connects to the display named by DISPLAY; isValid() tells whether it worked.
    X11Connection();
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    // The connection of the GUI thread's synchronous window work, made on first use; null
    // when there is no X display.
    static X11Connection* shared();

    bool isValid() const { return m_connection != nullptr; }
    xcb_connection_t* connection() const { return m_connection; }
    QList<xcb_window_t> roots() const { return m_roots; }
    xcb_window_t defaultRoot() const { return m_defaultRoot; }

    xcb_atom_t atom(const char* name);

    // Reads a 32-bit property (CARDINAL, WINDOW, ATOM...); empty when it is not set.
    QList<quint32> cardinalProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type);

private:
    xcb_connection_t* m_connection = nullptr;
    QList<xcb_window_t> m_roots;
    xcb_window_t m_defaultRoot = XCB_WINDOW_NONE;
    QHash<QByteArray, xcb_atom_t> m_atoms;
};
