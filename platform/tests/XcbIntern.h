#pragma once

// Atoms and their names for the tests' small X clients, which speak to the server without the
// platform layer.

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>

// The atom named `name` on the connection, XCB_ATOM_NONE when the server gives none.
inline xcb_atom_t intern(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The name of `atom`, empty when the server gives none.
inline std::string atomName(xcb_connection_t* c, xcb_atom_t atom)
{
    xcb_get_atom_name_reply_t* reply = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr);
    std::string name = reply ? std::string(xcb_get_atom_name_name(reply), size_t(xcb_get_atom_name_name_length(reply)))
                             : std::string();
    std::free(reply);
    return name;
}
