/*
 * Decodes a still WebP in one go. The header is read first, so a picture refused for its size or
 * its animation costs no pixel memory. libwebp then writes into the QImage's own buffer, and only
 * after a good decode are the same bytes parsed again for the colour profile.
 */
#include "core/WebPImage.h"

#include <QColorSpace>

#include <webp/decode.h>
#include <webp/demux.h>

namespace {

QColorSpace embeddedColourSpace(const WebPData& data)
{
    WebPDemuxer* demuxer = WebPDemux(&data);
    if (!demuxer)
        return {};
    QColorSpace space;
    if (WebPDemuxGetI(demuxer, WEBP_FF_FORMAT_FLAGS) & ICCP_FLAG) {
        WebPChunkIterator chunk;
        if (WebPDemuxGetChunk(demuxer, "ICCP", 1, &chunk)) {
            space = QColorSpace::fromIccProfile(
                QByteArray(reinterpret_cast<const char*>(chunk.chunk.bytes), qsizetype(chunk.chunk.size)));
            // The iterator goes before the demuxer it came from, and the profile has been parsed
            // out of the chunk by then.
            WebPDemuxReleaseChunkIterator(&chunk);
        }
    }
    WebPDemuxDelete(demuxer);
    return space;
}

} // namespace

QImage readWebPImage(const QByteArray& bytes, qint64 maxPixels)
{
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    const size_t size = size_t(bytes.size());
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config) || WebPGetFeatures(data, size, &config.input) != VP8_STATUS_OK)
        return {};
    const WebPBitstreamFeatures& features = config.input;
    if (features.has_animation || features.width <= 0 || features.height <= 0
        || qint64(features.width) * features.height > maxPixels)
        return {};
    QImage image(features.width, features.height, features.has_alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    // Format_ARGB32's words lie in memory as B, G, R, A on this byte order, A, R, G, B on the other.
    config.output.colorspace = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? MODE_BGRA : MODE_ARGB;
    // With external memory libwebp allocates no pixels of its own, and WebPFreeDecBuffer below
    // leaves the image's buffer alone.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image.bits();
    config.output.u.RGBA.stride = int(image.bytesPerLine());
    config.output.u.RGBA.size = size_t(image.sizeInBytes());
    const bool decoded = WebPDecode(data, size, &config) == VP8_STATUS_OK;
    WebPFreeDecBuffer(&config.output);
    if (!decoded)
        return {};
    const QColorSpace space = embeddedColourSpace(WebPData{data, size});
    // A grey or CMYK profile would not describe RGB pixels, so the picture then stays without one.
    if (space.isValid() && space.colorModel() == QColorSpace::ColorModel::Rgb)
        image.setColorSpace(space);
    return image;
}
