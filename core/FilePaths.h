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

// Makes `path` a folder only this user can enter, or refuses it: created with mode 0700, and
// accepted only when it is a real folder (not a link) owned by this user, with the group and
// other bits cleared and the owner's set. Returns the path, or an empty string when the folder is refused (logged
// once by the caller). Another local user can create a name in a shared folder first; a
// refused folder is never used.
QString ensurePrivateFolder(const QString& path);
