#pragma once

#include "thumbnail-extension/RgbImage.h"

#include <cstdint>
#include <optional>
#include <vector>

// Decodes a JPEG file held in memory into its full-size pixels (grey, RGB, CMYK and YCCK
// sources; no orientation handling, no subsampling). A damaged stream that still yields an
// image decodes as far as the decoder can; bytes that give no image, an image above
// maxPixels or a stream of more than maxScans scans give nothing. Thread-safe.
class JpegDecoder
{
public:
    static std::optional<RgbImage> decode(const std::vector<uint8_t>& bytes);

    // 16 megapixels: four times what the application writes (2048 pixels a side at most),
    // and a bound on the memory a header that lies about its size can make us use.
    static constexpr uint64_t maxPixels = 4096u * 4096u;
    // Progressive files have about ten; thousands only make the decoder spin.
    static constexpr int maxScans = 500;
};
