/*
 * Maps a requested format name to a Qt writer and encodes the image into a memory buffer. PNG
 * takes its own path, which tries PngWriter for the pictures it suits and falls back to Qt's
 * writer.
 */
#include "export/ImageEncoder.h"

#include "export/PngWriter.h"

#include <QBuffer>
#include <QImageWriter>

namespace {

bool hasWriter(const QByteArray& format)
{
    // Qt lists its formats in lower case, hence toLower() below; the list is read once, on the
    // first call.
    static const QList<QByteArray> writers = QImageWriter::supportedImageFormats();
    return writers.contains(format.toLower());
}

// The usual PNG writer's quality for a zlib level: it compresses at (100 - quality) * 9 / 91, and
// at its own default (level 6) for a negative quality.
int pngWriterQuality(int level)
{
    // Adding 8 rounds the division up, so that the writer's own truncating formula returns to the
    // same level: level 1 gives quality 89, and (100 - 89) * 9 / 91 is 1 again.
    level = qBound(0, level, 9);
    return level == 6 ? -1 : 100 - (level * 91 + 8) / 9;
}

} // namespace

QByteArray ImageEncoder::writerFormat(const QString& format)
{
    const QString upper = format.toUpper();
    if (upper == u"JPEG" || upper == u"JPG")
        return "JPEG";
    if (upper == u"WEBP")
        return "WEBP";
    QByteArray own;
    if (upper == u"BMP")
        own = "BMP";
    else if (upper == u"TIFF" || upper == u"TIF")
        own = "TIFF";
    else if (upper == u"HEIC")
        own = "HEIC";
    // HEIC without an installed writer becomes PNG, so a file's extension has to follow this
    // result, not the requested name.
    return (!own.isEmpty() && hasWriter(own)) ? own : QByteArray("PNG");
}

QByteArray ImageEncoder::encode(const QImage& image, const QString& format, int quality)
{
    if (image.isNull())
        return {};
    const QByteArray writer = writerFormat(format);
    if (writer == "PNG")
        return encodePng(image);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    bool ok = false;
    if (writer == "BMP" || writer == "TIFF")
        ok = image.save(&buffer, writer.constData(), -1);
    else if (writer == "JPEG")
        ok = image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", quality);
    else
        ok = image.save(&buffer, writer.constData(), quality);
    if (!ok)
        return {};
    return bytes;
}

QByteArray ImageEncoder::encodePng(const QImage& image, int level)
{
    if (image.isNull())
        return {};
    // A picture the usual writer would hold the interface past a second with goes on every core.
    if (PngWriter::suits(image)) {
        // An empty result is not final here: the usual writer below gets its turn.
        if (QByteArray png = PngWriter::encode(image, level); !png.isEmpty())
            return png;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    writer.setQuality(pngWriterQuality(level));
    if (!writer.write(image))
        return {};
    return bytes;
}
