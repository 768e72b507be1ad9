#pragma once

#include <QString>

#include <functional>

namespace sys {

// Opens a file or folder with the desktop's opener (xdg-open, as QDesktopServices does), run by
// the process itself so that its end can be read: `failed` runs when the opener ends in failure
// or cannot be started, with whether the desktop has nothing that opens such a file (no opener,
// or none it knows) rather than an application that could not open it. A success is not
// awaited: the opener may run the application for as long as it is open, and outlives the
// caller.
//
// GUI thread.
class DesktopOpener
{
public:
    // Whether the opener could be started (it is installed).
    static bool open(const QString& path, std::function<void(bool nothingOpensIt)> failed);
};

} // namespace sys
