#include "core/JpegImage.h"

#include "core/JpegDecoder.h"

#include <QColorSpace>

#include <cstring>

QImage readJpegImage(const QByteArray& bytes, const QSize& fitIn, QSize* declared)
{
    if (declared)
        *declared = QSize();
    const bool boxed = fitIn.width() > 0 && fitIn.height() > 0;
    const auto picture = JpegDecoder::read(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()),
                                           boxed ? size_t(fitIn.width()) : 0, boxed ? size_t(fitIn.height()) : 0);
    if (!picture || picture->image.width == 0 || picture->image.height == 0)
        return {};
    if (declared)
        *declared = QSize(int(picture->declaredWidth), int(picture->declaredHeight));
    const RgbImage& pixels = picture->image;
    QImage image(int(pixels.width), int(pixels.height), QImage::Format_RGB888);
    if (image.isNull())
        return {};
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(image.scanLine(y), pixels.pixel(0, size_t(y)), pixels.width * 3);
    if (!picture->iccProfile.empty()) {
        const QColorSpace space = QColorSpace::fromIccProfile(
            QByteArray(reinterpret_cast<const char*>(picture->iccProfile.data()), qsizetype(picture->iccProfile.size())));
        if (space.isValid())
            image.setColorSpace(space);
    }
    return image.convertToFormat(QImage::Format_RGB32);
}
