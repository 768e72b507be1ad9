/*
 * Resamples an RGB image into a white bitmap and saves the bitmap as a PNG. The scaling is
 * separable: the taps are worked out once per axis, the source rows are narrowed to the target
 * columns, and the narrowed rows are then blended vertically into the bitmap. The bitmap's size is
 * fixed at construction; drawing only clips against it. Rows are packed at three bytes a pixel
 * without padding, and the index arithmetic relies on that.
 */
#include "thumbnail-extension/BitmapContext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <png.h>
#include <vector>

namespace {

// For each of `count` target positions, the source samples [first, first + weights.size())
// and their normalised weights, for a source of `sourceLength` samples stretched over
// `targetLength` (which may have a fraction) target samples.
struct Taps
{
    size_t first = 0;
    std::vector<float> weights;
};

// Needs sourceLength of at least 1, since sourceLength - 1 would wrap. Example: 4 samples onto 2
// give step 2 and radius 2; target 0 has its center at 0.5 and takes samples 0 to 2 with weights
// 0.75, 0.75 and 0.25, which become about 0.43, 0.43 and 0.14 after division by 1.75.
std::vector<Taps> computeTaps(size_t sourceLength, double targetLength, size_t count)
{
    const double step = static_cast<double>(sourceLength) / targetLength;
    // Never below 1, so that an enlarged picture still blends the two nearest samples.
    const double radius = std::max(1.0, step);
    std::vector<Taps> taps(count);
    for (size_t t = 0; t < count; ++t) {
        // The halves line up pixel centres rather than pixel edges; without them the picture would
        // shift.
        const double center = (static_cast<double>(t) + 0.5) * step - 0.5;
        const double lowest = std::ceil(center - radius);
        const double highest = std::floor(center + radius);
        // Clamped before the cast, because converting a negative double to size_t is undefined.
        const size_t first = static_cast<size_t>(std::clamp(lowest, 0.0, double(sourceLength - 1)));
        const size_t last = static_cast<size_t>(std::clamp(highest, 0.0, double(sourceLength - 1)));
        Taps& tap = taps[t];
        tap.first = first;
        double total = 0;
        for (size_t s = first; s <= last; ++s) {
            const double weight = std::max(0.0, 1.0 - std::abs(double(s) - center) / radius);
            tap.weights.push_back(static_cast<float>(weight));
            total += weight;
        }
        if (total <= 0) { // past either edge: the nearest sample
            tap.first = static_cast<size_t>(std::clamp(std::round(center), 0.0, double(sourceLength - 1)));
            tap.weights.assign(1, 1.0f);
            continue;
        }
        // At the edges part of the tent is cut off; dividing by the remaining total keeps the
        // brightness there.
        for (float& weight : tap.weights)
            weight = static_cast<float>(weight / total);
    }
    return taps;
}

// The added half turns the cast's truncation into rounding: 99.6 becomes 100.
uint8_t toByte(float value)
{
    return static_cast<uint8_t>(std::clamp(value + 0.5f, 0.0f, 255.0f));
}

} // namespace

BitmapContext::BitmapContext(size_t width, size_t height)
{
    m_pixels.width = width;
    m_pixels.height = height;
    m_pixels.pixels.assign(width * height * 3, 0xFF);
}

void BitmapContext::drawImage(const RgbImage& image, double width, double height)
{
    // Written as !(width > 0) so that NaN is refused too.
    if (image.width == 0 || image.height == 0 || !(width > 0) || !(height > 0))
        return;
    // Rounded up so that a partly covered last pixel is drawn: a width of 10.4 fills 11 columns,
    // while the scale still follows 10.4.
    const size_t columns = std::min(m_pixels.width, static_cast<size_t>(std::ceil(width)));
    const size_t rows = std::min(m_pixels.height, static_cast<size_t>(std::ceil(height)));
    if (columns == 0 || rows == 0)
        return;
    const std::vector<Taps> across = computeTaps(image.width, width, columns);
    const std::vector<Taps> down = computeTaps(image.height, height, rows);

    // Horizontal pass over every source row, then the vertical pass into the bitmap.
    std::vector<uint8_t> narrowed(columns * image.height * 3);
    // All source rows are kept because the vertical taps index source rows: 1500 rows narrowed to
    // 200 columns take 900,000 bytes.
    for (size_t y = 0; y < image.height; ++y) {
        const uint8_t* source = image.pixel(0, y);
        uint8_t* target = narrowed.data() + y * columns * 3;
        for (size_t x = 0; x < columns; ++x) {
            const Taps& tap = across[x];
            float sum[3] = {0, 0, 0};
            for (size_t k = 0; k < tap.weights.size(); ++k) {
                const uint8_t* s = source + (tap.first + k) * 3;
                for (int c = 0; c < 3; ++c)
                    sum[c] += tap.weights[k] * s[c];
            }
            for (int c = 0; c < 3; ++c)
                target[x * 3 + c] = toByte(sum[c]);
        }
    }
    std::vector<float> sum(columns * 3);
    for (size_t y = 0; y < rows; ++y) {
        const Taps& tap = down[y];
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (size_t k = 0; k < tap.weights.size(); ++k) {
            const uint8_t* source = narrowed.data() + (tap.first + k) * columns * 3;
            const float weight = tap.weights[k];
            for (size_t i = 0; i < columns * 3; ++i)
                sum[i] += weight * source[i];
        }
        // Steps by the bitmap's width, not by columns, so pixels right of the picture stay as they
        // were.
        uint8_t* target = m_pixels.pixels.data() + y * m_pixels.width * 3;
        for (size_t i = 0; i < columns * 3; ++i)
            target[i] = toByte(sum[i]);
    }
}

bool BitmapContext::writePng(const std::string& path) const
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(m_pixels.width);
    png.height = static_cast<png_uint_32>(m_pixels.height);
    png.format = PNG_FORMAT_RGB;
    png.flags = PNG_IMAGE_FLAG_FAST; // the service caches the file: speed matters more than its size
    bool written = png_image_write_to_stdio(&png, file, 0, m_pixels.pixels.data(),
                                            static_cast<png_int_32>(m_pixels.width * 3), nullptr)
                   != 0;
    png_image_free(&png);
    // The call stands before && written so that flushing and closing happen even after a failed
    // write.
    written = std::fflush(file) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (!written) // a disk that filled up: no half-written PNG for the service to cache
        std::remove(path.c_str());
    return written;
}
