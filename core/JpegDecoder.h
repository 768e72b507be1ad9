#pragma once

#include "core/RgbImage.h"

#include <cstddef>
#include <cstdint>
#include <functional>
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
        size_t declaredWidth = 0; // the size the file declares, before any scaling
        size_t declaredHeight = 0;
        std::vector<uint8_t> iccProfile; // the embedded colour profile, empty when there is none
    };

    // The full-size picture.
    static std::optional<RgbImage> decode(const std::vector<uint8_t>& bytes);
    // With a box (both sides above 0) the picture is decoded at the smallest of its 1, 1/2, 1/4
    // and 1/8 scales that still covers the box, which costs the decoder only that much.
    static std::optional<Picture> read(const uint8_t* data, size_t size, size_t fitWidth = 0, size_t fitHeight = 0);

    // Where readInto writes: `height` rows of `width` pixels of four bytes, blue, green, red and
    // 255 in memory on a little-endian machine (255, red, green, blue on the other): the layout
    // of an opaque 32-bit image. A null first row refuses the picture.
    struct Rows
    {
        uint8_t* first = nullptr;
        size_t stride = 0; // bytes from one row to the next
    };
    using RowsFor = std::function<Rows(size_t width, size_t height)>;
    // The picture decoded straight into rows the caller allocates once the decoder knows their
    // size (rowsFor is called once, before any pixel), so that no copy of it is made on the way.
    // `maxPixels` bounds the declared size in place of maxPixels; the box is read's. `header`
    // receives the declared size and the colour profile; its image stays empty. `givesUp`, when
    // given, is asked as the decoder reads scans and writes rows: once it says so the decode stops
    // and gives nothing.
    static bool readInto(const uint8_t* data, size_t size, size_t fitWidth, size_t fitHeight, uint64_t maxPixels,
                         const RowsFor& rowsFor, Picture& header, const std::function<bool()>& givesUp = {});

    // 16 megapixels: four times what the application writes (2048 pixels a side at most),
    // and a bound on the memory a header that lies about its size can make us use.
    static constexpr uint64_t maxPixels = 4096u * 4096u;
    // Progressive files have about ten; thousands only make the decoder spin.
    static constexpr int maxScans = 500;
};
