#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Encodes export images in memory. "JPEG"/"JPG" are written as JPEG without alpha, "WEBP" as
// WebP, "BMP", "TIFF"/"TIF" and "HEIC" with their own writer when Qt has one installed, and
// every other name as PNG at the writer's default level. A negative quality means the writer's
// default. Any thread.
class ImageEncoder
{
public:
    // The Qt writer format used for a requested format name ("JPEG", "WEBP", "PNG", ...).
    static QByteArray writerFormat(const QString& format);
    // The encoded bytes; empty for a null image or when the writer failed.
    static QByteArray encode(const QImage& image, const QString& format, int quality);
    // PNG bytes compressed at zlib's level (1 fastest to 9 smallest; 6 is the writer's
    // default): a picture above 4096 x 4096 pixels on every core through PngWriter, any other by
    // the usual writer. Empty for a null image or when the writer failed.
    static QByteArray encodePng(const QImage& image, int level = 6);
};
