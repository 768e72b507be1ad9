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
    // Opens a folder with the desktop's opener (openWithDesktop): `failed` runs while `context`
    // lives when it cannot be opened, with whether no file manager is installed.
    static void openFolder(const QString& folderPath, QObject* context, std::function<void(bool noFileManager)> failed);
};

} // namespace sys
