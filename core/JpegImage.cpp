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
