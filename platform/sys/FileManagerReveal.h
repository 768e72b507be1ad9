#pragma once

#include <QString>

#include <functional>

class QObject;

namespace sys {

// Shows a file selected in the desktop's file manager: asks the session bus's
// "org.freedesktop.FileManager1" to show the item and, when no file manager answers (no
// session bus, no such service, an error reply), opens the file's folder instead through
// QDesktopServices. Nothing is awaited or reported to the caller.
//
// GUI thread.
class FileManagerReveal
{
public:
    static void showItem(const QString& filePath);
    // Opens the file's folder as a local-file URL; the outcome is ignored.
    static void openContainingFolder(const QString& filePath);
    // Opens a folder with the desktop's opener (DesktopOpener) and runs `failed` while `context`
    // lives when the opener ends in failure or is not installed, with whether the desktop has
    // nothing that shows folders (no opener, or none it knows: no file manager) rather than a
    // file manager that could not open it.
    static void openFolder(const QString& folderPath, QObject* context, std::function<void(bool noFileManager)> failed);
};

} // namespace sys
