#include "core/BoundedImageReader.h"

#include "core/BoxShrink.h"
#include "core/DecodeBudget.h"
#include "core/JpegImage.h"
#include "core/PngImage.h"
#include "core/WebPImage.h"

#include <QBuffer>
#include <QColorSpace>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QList>

#include <algorithm>
#include <functional>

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

// `source` shrunk to `target` by averaging the pixels each target pixel covers, premultiplied.
// One source row at a time is converted, so that nothing of the source's size is allocated
// beside it (a smooth scale would first convert the whole image).
QImage boxScaled(const QImage& source, const QSize& target)
{
    BoxShrink shrink(source.size(), target);
    if (shrink.isNull())
        return {};
    QImage row;
    for (int y = 0; y < source.height(); ++y) {
        row = QImage(source.constScanLine(y), source.width(), 1, source.bytesPerLine(), source.format());
        if (!source.colorTable().isEmpty())
            row.setColorTable(source.colorTable());
        row = row.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        shrink.addRow(reinterpret_cast<const QRgb*>(row.constScanLine(0)));
    }
    QImage scaled = shrink.result();
    scaled.setColorSpace(source.colorSpace());
    return scaled;
}

// Shrunk by averaging, without a converted copy of the whole picture beside it.
QImage fittedIn(QImage image, const Limits& limits)
{
    if (!hasBox(limits) || image.isNull()
        || (image.width() <= limits.fitIn.width() && image.height() <= limits.fitIn.height()))
        return image;
    return boxScaled(image, image.size().scaled(limits.fitIn, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
}

QImage decodeOwn(const QByteArray& bytes, const ImageHeader& header, const Limits& limits, const DecodeBudget& budget)
{
    const std::function<bool()> givesUp = [&budget] { return budget.spent(); };
    if (header.format == "png")
        return readPngImage(bytes, limits.maxPixels, givesUp, hasBox(limits) ? limits.fitIn : QSize());
    if (header.format == "jpeg")
        return readJpegImage(bytes, hasBox(limits) ? limits.fitIn : QSize(), nullptr, limits.maxPixels, givesUp);
    // A still WebP decodes in one call, in a time its pixels bound.
    return budget.spent() ? QImage() : readWebPImage(bytes, limits.maxPixels);
}

// A device whose reads fail once the budget of the decode reading it is spent: the decoders of
// Qt's plugins read as they decode (a TIFF strip by strip), so that they give up at their next read.
template <typename Device>
class Budgeted : public Device
{
public:
    void decodeWithin(const DecodeBudget* budget) { m_budget = budget; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        return m_budget && m_budget->spent() ? -1 : Device::readData(data, maxSize);
    }

private:
    const DecodeBudget* m_budget = nullptr;
};

QImage decodeByPlugin(QIODevice* device, const ImageHeader& header)
{
    QImageReader reader;
    ImageHeader::prepareDecoder(reader, device, header.format);
    return atEightBits(reader.read());
}

Result weighed(const ImageHeader& header, const Limits& limits)
{
    Result result;
    result.header = header;
    // A decoder deeper than 8 bits a channel is within the bound only for as many bytes as the
    // pixels of the bound take at 8.
    if (!header.isImage())
        result.outcome = Outcome::NoImage;
    else if (header.pixels() > limits.maxPixels || header.decodedBytes() > limits.maxPixels * 4)
        result.outcome = Outcome::TooLarge;
    else
        result.outcome = Outcome::Decoded;
    return result;
}

Result decoded(const ImageHeader& header, const QImage& image, const Limits& limits, const DecodeBudget& budget)
{
    Result result;
    result.header = header;
    if (image.isNull()) {
        result.outcome = budget.spent() ? Outcome::GivenUp : Outcome::Damaged;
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
    case Outcome::Decoded: return {};
    case Outcome::TooLarge:
        if (header.colours * ImageHeader::kBytesPerColour > header.pixels() * header.bitsPerPixel / 8)
            return ImageLimits::tooManyColoursMessage(header.colours);
        return ImageLimits::tooLargeMessage(header.canvas, header.bitsPerPixel);
    case Outcome::NoImage:
    case Outcome::Damaged:
    case Outcome::GivenUp: break;
    }
    return QCoreApplication::translate("ImageLimits", "This image cannot be opened: it is damaged or of a kind "
                                                      "Quillora does not read.");
}

BoundedImageReader::Result BoundedImageReader::check(const QByteArray& head, const Limits& limits)
{
    return weighed(ImageHeader::read(head, limits.formats), limits);
}

BoundedImageReader::Result BoundedImageReader::read(const QByteArray& bytes, const Limits& limits)
{
    const Result checked = check(bytes, limits);
    if (!checked.ok())
        return checked;
    const DecodeBudget budget(limits.processorTime);
    if (decodesItself(checked.header))
        return decoded(checked.header, decodeOwn(bytes, checked.header, limits, budget), limits, budget);
    Budgeted<QBuffer> buffer;
    buffer.decodeWithin(&budget);
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return decoded(checked.header, decodeByPlugin(&buffer, checked.header), limits, budget);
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
    Result checked = weighed(ImageHeader::read(file, limits.formats, QFileInfo(path).suffix()), limits);
    if (checked.ok() && checked.header.format == "png" && !pngDataCanHoldRows(file))
        checked.outcome = Outcome::Damaged;
    return checked;
}

BoundedImageReader::Result BoundedImageReader::readFile(const QString& path, const Limits& limits)
{
    Budgeted<QFile> file;
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
        return {};
    const Result checked = weighed(ImageHeader::read(file, limits.formats, QFileInfo(path).suffix()), limits);
    if (!checked.ok())
        return checked;
    // Plugins read the file as they go; the formats decoded here are read whole, as they are small
    // beside the picture they hold.
    if (!file.seek(0))
        return {};
    const DecodeBudget budget(limits.processorTime);
    file.decodeWithin(&budget);
    if (!decodesItself(checked.header))
        return decoded(checked.header, decodeByPlugin(&file, checked.header), limits, budget);
    const QByteArray bytes = file.readAll();
    return decoded(checked.header, decodeOwn(bytes, checked.header, limits, budget), limits, budget);
}
