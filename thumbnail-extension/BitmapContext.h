#pragma once

#include "core/RgbImage.h"

#include <cstddef>
#include <string>

// The bitmap a thumbnail is drawn into: opaque RGB pixels of a fixed size, filled white, then
// written out as a PNG file. Not thread-safe.
class BitmapContext
{
public:
    BitmapContext(size_t width, size_t height);

    size_t width() const { return m_pixels.width; }
    size_t height() const { return m_pixels.height; }
    const RgbImage& pixels() const { return m_pixels; }

    // Draws the whole image stretched over the rectangle from (0, 0) of the given size, without
    // tiling; parts outside the bitmap are clipped. The image is resampled with a tent filter
    // as wide as the scale step, which interpolates when enlarging and averages every source
    // pixel when shrinking.
    void drawImage(const RgbImage& image, double width, double height);

    // Writes the bitmap as an 8-bit RGB PNG; a file it began to write and could not finish is
    // removed again.
    bool writePng(const std::string& path) const;

private:
    RgbImage m_pixels;
};
