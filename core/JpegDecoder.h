#pragma once

#include "core/RgbImage.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The one reader of the JPEG pictures that documents store (their thumbnails), for the
// application and for the thumbnailer, which links nothing else of it: plain C++ over libjpeg.
// Decodes a JPEG file held in memory into its pixels (grey, RGB, CMYK and YCCK sources; no
// orientation handling). A damaged stream that still yields an image decodes as far as the
// decoder can; bytes that give no image, a header declaring more than maxPixels or a stream of
// more than maxScans scans give nothing, so that a few hundred hostile bytes cost what a real
// thumbnail costs. Thread-safe.
class JpegDecoder
{
public:
    struct Picture
    {
        RgbImage image;
        size_t declaredWidth = 0;   // the size the file declares, before any scaling
        size_t declaredHeight = 0;
        std::vector<uint8_t> iccProfile; // the embedded colour profile, empty when there is none
    };

    // The full-size picture.
    static std::optional<RgbImage> decode(const std::vector<uint8_t>& bytes);
    // With a box (both sides above 0) the picture is decoded at the smallest of its 1, 1/2, 1/4
    // and 1/8 scales that still covers the box, which costs the decoder only that much.
    static std::optional<Picture> read(const uint8_t* data, size_t size, size_t fitWidth = 0, size_t fitHeight = 0);

    // 16 megapixels: four times what the application writes (2048 pixels a side at most),
    // and a bound on the memory a header that lies about its size can make us use.
    static constexpr uint64_t maxPixels = 4096u * 4096u;
    // Progressive files have about ten; thousands only make the decoder spin.
    static constexpr int maxScans = 500;
};
