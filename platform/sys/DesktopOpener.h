#pragma once

#include <QString>

#include <functional>

class QObject;

namespace sys {

// Opens a folder, a file or a link with the desktop's opener (xdg-open, as QDesktopServices
// does), run by the process itself so that its end can be read, and runs `failed` while
// `context` lives when the opener ends in failure or is not installed, with whether the desktop
// has nothing that opens such a target (no opener, or none it knows: no file manager for a
// folder, no web browser for a link) rather than a program that could not open it. A success is
// not awaited: the opener may run the program for as long as it is open, and outlives the
// caller. Returns whether the opener could be started (it is installed); where it is not,
// `failed` has run before the return.
//
// GUI thread.
bool openWithDesktop(const QString& target, QObject* context, std::function<void(bool nothingOpensIt)> failed);

} // namespace sys
