#include "export/ImageEncoder.h"

#include "export/PngWriter.h"

#include <QBuffer>
#include <QImageWriter>

namespace {

bool hasWriter(const QByteArray& format)
{
    static const QList<QByteArray> writers = QImageWriter::supportedImageFormats();
    return writers.contains(format.toLower());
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
    return (!own.isEmpty() && hasWriter(own)) ? own : QByteArray("PNG");
}

QByteArray ImageEncoder::encode(const QImage& image, const QString& format, int quality)
{
    if (image.isNull())
        return {};
    const QByteArray writer = writerFormat(format);
    // A large PNG is written on every core; the usual writer takes what that one leaves.
    if (writer == "PNG" && PngWriter::suits(image)) {
        if (QByteArray png = PngWriter::encode(image); !png.isEmpty())
            return png;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    bool ok = false;
    if (writer == "PNG" || writer == "BMP" || writer == "TIFF") {
        ok = image.save(&buffer, writer.constData(), -1);
    } else {
        if (writer == "JPEG")
            ok = image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", quality);
        else
            ok = image.save(&buffer, writer.constData(), quality);
    }
    if (!ok)
        return {};
    return bytes;
}
