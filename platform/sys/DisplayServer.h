#pragma once

namespace sys {

// What the display server lets this process do. An X server with the SECURITY extension
// refuses an untrusted client (one connected with an untrusted authorisation, as a remote
// session's forwarding makes it) the pixels of other clients' windows and grabs on their
// windows, the root included: such a client can neither capture the screen nor hold a global
// shortcut. A trusted client, on any other X server, may do both.
struct DisplayAccess
{
    bool reachable = false;
    bool screenReadable = false; // the root window's pixels can be read
    bool keysGrabbable = false;  // a passive key grab on the root is accepted
};

// Opens and closes a connection of its own, reads one pixel of the root and makes (and at
// once releases) a key grab on it that no one else holds. Any thread.
DisplayAccess probeDisplayAccess();

} // namespace sys
