#include "core/BoundedImageReader.h"

#include "core/JpegImage.h"
#include "core/PngImage.h"
#include "core/WebPImage.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>

namespace {

using Result = BoundedImageReader::Result;
using Outcome = BoundedImageReader::Outcome;
using Limits = BoundedImageReader::Limits;

bool decodesItself(const ImageHeader& header)
{
    return header.format == "png" || header.format == "jpeg" || (header.format == "webp" && !header.animated);
}

bool hasBox(const Limits& limits)
{
    return limits.fitIn.width() > 0 && limits.fitIn.height() > 0;
}

// 8 bits a channel: a deeper picture from a plugin (a 16-bit TIFF) converted once.
QImage atEightBits(QImage image)
{
    if (image.depth() <= 32)
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

QImage fittedIn(QImage image, const Limits& limits)
{
    if (!hasBox(limits) || image.isNull()
        || (image.width() <= limits.fitIn.width() && image.height() <= limits.fitIn.height()))
        return image;
    return image.scaled(limits.fitIn, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage decodeOwn(const QByteArray& bytes, const ImageHeader& header, const Limits& limits)
{
    if (header.format == "png")
        return readPngImage(bytes, limits.maxPixels);
    if (header.format == "jpeg")
        return readJpegImage(bytes, hasBox(limits) ? limits.fitIn : QSize(), nullptr, limits.maxPixels);
    return readWebPImage(bytes, limits.maxPixels);
}

QImage decodeByPlugin(QIODevice* device, const ImageHeader& header)
{
    QImageReader reader(device, header.format);
    return atEightBits(reader.read());
}

Result weighed(const ImageHeader& header, const Limits& limits)
{
    Result result;
    result.header = header;
    if (!header.isImage())
        result.outcome = Outcome::NoImage;
    else if (header.pixels() > limits.maxPixels)
        result.outcome = Outcome::TooLarge;
    else
        result.outcome = Outcome::Decoded;
    return result;
}

Result decoded(const ImageHeader& header, const QImage& image, const Limits& limits)
{
    Result result;
    result.header = header;
    if (image.isNull()) {
        result.outcome = Outcome::Damaged;
        return result;
    }
    result.outcome = Outcome::Decoded;
    result.image = fittedIn(image, limits);
    return result;
}

} // namespace

QString BoundedImageReader::Result::message() const
{
    switch (outcome) {
    case Outcome::Decoded:
        return {};
    case Outcome::TooLarge:
        return ImageLimits::tooLargeMessage(header.canvas);
    case Outcome::NoImage:
    case Outcome::Damaged:
        break;
    }
    return QCoreApplication::translate("ImageLimits", "This image cannot be opened: it is damaged or of a kind "
                                                      "Quillora does not read.");
}

BoundedImageReader::Result BoundedImageReader::check(const QByteArray& head, const Limits& limits)
{
    return weighed(ImageHeader::read(head), limits);
}

BoundedImageReader::Result BoundedImageReader::read(const QByteArray& bytes, const Limits& limits)
{
    const Result checked = check(bytes, limits);
    if (!checked.ok())
        return checked;
    if (decodesItself(checked.header))
        return decoded(checked.header, decodeOwn(bytes, checked.header, limits), limits);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return decoded(checked.header, decodeByPlugin(&buffer, checked.header), limits);
}

BoundedImageReader::Result BoundedImageReader::weigh(const QImage& image, const Limits& limits)
{
    ImageHeader header;
    header.format = "image";
    header.canvas = image.size();
    Result result = weighed(header, limits);
    if (result.ok())
        result.image = fittedIn(image, limits);
    return result;
}

BoundedImageReader::Result BoundedImageReader::checkFile(const QString& path, const Limits& limits)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    Result checked = weighed(ImageHeader::read(file), limits);
    if (checked.ok() && checked.header.format == "png" && !pngDataCanHoldRows(file))
        checked.outcome = Outcome::Damaged;
    return checked;
}

BoundedImageReader::Result BoundedImageReader::readFile(const QString& path, const Limits& limits)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
        return {};
    const Result checked = weighed(ImageHeader::read(file), limits);
    if (!checked.ok())
        return checked;
    // Plugins read the file as they go; the formats decoded here are read whole, as they are small
    // beside the picture they hold.
    if (!file.seek(0))
        return {};
    if (!decodesItself(checked.header))
        return decoded(checked.header, decodeByPlugin(&file, checked.header), limits);
    const QByteArray bytes = file.readAll();
    return decoded(checked.header, decodeOwn(bytes, checked.header, limits), limits);
}
