#pragma once

#include "core/NormalizeFilePath.h"

#include <QString>

// Whether a path names an image that is imported rather than opened as a document: its
// lower-cased suffix is png, jpg, jpeg, webp, tiff, tif, gif or bmp.
bool isSupportedImageFile(const QString& path);

// Whether a path names a document of the application's own format (suffix ".quillpack",
// compared case-sensitively).
bool isDocumentFile(const QString& path);

// Whether a path names an existing regular file (a link to one counts). A FIFO, a device or a
// folder is no document: reading one could block for ever.
bool isRegularFile(const QString& path);

// Whether documents may be saved into `path` as the user's own. An existing folder (links
// resolved) must belong to this user, wherever it lies (a drive mounted for the user under
// /run/media/<user>/ among them); a folder yet to be made must be made in one of the user's or
// outside the system's folders (those of programs, devices and the kernel). The superuser, who
// owns the system's folders as well, is refused those by name; the root of the filesystem is
// refused to everyone. Whether the folder takes files is found out by the save.
bool isOwnFolder(const QString& path);

// Makes `path` a folder only this user can enter, or refuses it: created with mode 0700, and
// accepted only when it is a real folder (not a link) owned by this user, with the group and
// other bits cleared and the owner's set. Returns the path, or an empty string when the folder is refused (logged
// once by the caller). Another local user can create a name in a shared folder first; a
// refused folder is never used.
QString ensurePrivateFolder(const QString& path);

// A template for a QTemporaryDir of this process holding one kind of scratch files (the kinds
// are "frames", "menu-icons" and "export-cache"): <temp>/quillora-<kind>-<pid>-XXXXXX. A process
// that ends without removing its folders (killed, crashed) leaves them for
// sweepTemporaryFoldersOfEndedProcesses().
QString processTemporaryFolderTemplate(const QString& kind);

// Removes the temporary folders of these kinds that processes of this user which have ended
// left behind, never a folder of a running process, of another user, or a link; logs each and
// returns how many went.
int sweepTemporaryFoldersOfEndedProcesses();
