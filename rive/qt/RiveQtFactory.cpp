/*
 * Decodes a picture's bytes with QImage and returns a null image when any step fails.
 */
#include "rive/qt/RiveQtFactory.h"

#include <limits>

QImage RiveQtFactory::decodeImage(const uint8_t* bytes, size_t size)
{
    // The length is passed on as an int, so a size beyond its range is refused before the cast.
    if (!bytes || size == 0 || size > size_t(std::numeric_limits<int>::max()))
        return QImage();
    QImage image = QImage::fromData(bytes, int(size));
    if (image.isNull())
        return QImage();
    if (image.format() != QImage::Format_RGBA8888_Premultiplied)
        image = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull())
        return QImage();
    if (image.bytesPerLine() != qsizetype(image.width()) * 4)
        image = image.copy();
    return image;
}
