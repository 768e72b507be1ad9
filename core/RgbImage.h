#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A decoded picture: rows of 8-bit red, green and blue, top row first, no padding.
struct RgbImage
{
    size_t width = 0;
    size_t height = 0;
    std::vector<uint8_t> pixels; // width * height * 3 bytes

    const uint8_t* pixel(size_t x, size_t y) const { return pixels.data() + (y * width + x) * 3; }
};
