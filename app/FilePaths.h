#pragma once

#include <QString>

// The absolute, cleaned form of a file path (an empty path stays empty). The capture history
// keys its entries by it, and documents are compared with them in this form.
QString normalizeFilePath(const QString& path);

// Whether a path names an image that is imported rather than opened as a document: its
// lower-cased suffix is png, jpg, jpeg, webp, tiff, tif, gif or bmp.
bool isSupportedImageFile(const QString& path);

// Whether a path names a document of the application's own format (suffix ".quillpack",
// compared case-sensitively).
bool isDocumentFile(const QString& path);
