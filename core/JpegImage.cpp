#include "core/JpegImage.h"

#include "core/JpegDecoder.h"

#include <QColorSpace>

QImage readJpegImage(const QByteArray& bytes, const QSize& fitIn, QSize* declared, qint64 maxPixels,
                     const std::function<bool()>& givesUp)
{
    if (declared)
        *declared = QSize();
    const bool boxed = fitIn.width() > 0 && fitIn.height() > 0;
    QImage image;
    JpegDecoder::Picture header;
    // The decoder writes the rows of an opaque 32-bit image: the image is allocated once, at the
    // size the decoder makes, and filled in place.
    const JpegDecoder::RowsFor rowsFor = [&image](size_t width, size_t height) -> JpegDecoder::Rows {
        image = QImage(int(width), int(height), QImage::Format_RGB32);
        if (image.isNull())
            return {};
        return {image.bits(), size_t(image.bytesPerLine())};
    };
    if (!JpegDecoder::readInto(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()),
                               boxed ? size_t(fitIn.width()) : 0, boxed ? size_t(fitIn.height()) : 0,
                               uint64_t(qMax<qint64>(0, maxPixels)), rowsFor, header, givesUp)
        || image.isNull())
        return {};
    if (declared)
        *declared = QSize(int(header.declaredWidth), int(header.declaredHeight));
    if (!header.iccProfile.empty()) {
        const QColorSpace space = QColorSpace::fromIccProfile(
            QByteArray(reinterpret_cast<const char*>(header.iccProfile.data()), qsizetype(header.iccProfile.size())));
        // An ink profile (a CMYK picture is converted to RGB here) describes no RGB pixels.
        if (space.isValid() && space.colorModel() == QColorSpace::ColorModel::Rgb)
            image.setColorSpace(space);
    }
    return image;
}

QByteArray jpegWithoutMetadata(const QByteArray& jpeg)
{
    // Kept: the JFIF header (APP0), the colour profile (APP2) and the colour transform (APP14),
    // which say how the pixels read; every other application segment and every comment is what
    // the camera or program wrote of itself.
    const auto byteAt = [&jpeg](qsizetype at) { return quint8(jpeg.at(at)); };
    if (jpeg.size() < 4 || byteAt(0) != 0xFF || byteAt(1) != 0xD8)
        return {};
    QByteArray kept = jpeg.left(2);
    qsizetype at = 2;
    while (at + 4 <= jpeg.size()) {
        if (byteAt(at) != 0xFF)
            return {};
        const quint8 marker = byteAt(at + 1);
        // Fill bytes before a marker.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        // From the start of the scan on, the rest is the picture's.
        if (marker == 0xDA) {
            kept.append(jpeg.constData() + at, jpeg.size() - at);
            return kept;
        }
        const qsizetype length = (qsizetype(byteAt(at + 2)) << 8) | byteAt(at + 3);
        if (length < 2 || at + 2 + length > jpeg.size())
            return {};
        const bool application = marker >= 0xE0 && marker <= 0xEF;
        const bool dropped = marker == 0xFE || (application && marker != 0xE0 && marker != 0xE2 && marker != 0xEE);
        if (!dropped)
            kept.append(jpeg.constData() + at, 2 + length);
        at += 2 + length;
    }
    return {};
}
