#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Encodes export images in memory. "JPEG"/"JPG" are written as JPEG without alpha, "WEBP" as
// WebP, "BMP", "TIFF"/"TIF" and "HEIC" with their own writer when Qt has one installed, and
// every other name as PNG (a large one through PngWriter). A negative quality means the writer's
// default; PNG always uses the writer's default compression. Any thread.
class ImageEncoder
{
public:
    // The Qt writer format used for a requested format name ("JPEG", "WEBP", "PNG", ...).
    static QByteArray writerFormat(const QString& format);
    // The encoded bytes; empty for a null image or when the writer failed.
    static QByteArray encode(const QImage& image, const QString& format, int quality);
};
