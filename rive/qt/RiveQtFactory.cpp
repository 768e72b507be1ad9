#include "rive/qt/RiveQtFactory.h"

#include "rive/qt/RiveSoundModule.h"

#include <limits>

QImage RiveQtFactory::decodeImage(const uint8_t* bytes, size_t size)
{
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

std::shared_ptr<const rive::AudioSource> RiveQtFactory::decodeAudio(const uint8_t* bytes, size_t size)
{
    if (auto wav = rive::Factory::decodeAudio(bytes, size))
        return wav;
    if (!bytes || size == 0 || size > size_t(std::numeric_limits<int>::max()))
        return nullptr;
    // MP3, FLAC, Vorbis and the rest: through Qt Multimedia's decoder, in the sound module.
    const rive_sound::Api* sound = rive_sound::api();
    return sound ? sound->decode(bytes, size) : nullptr;
}
