/*
 * Turns the bytes of a RIFF/WAVE file into interleaved float samples from -1 to 1, and finds the
 * loudest level in such samples. decodeWav first walks the chunks, noting only the format and
 * where the sample data lies, then checks both and converts. Data it does not support gives null.
 */
#include "rive/runtime/Audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rive {

// Covers all channels together; 0 when there are no samples.
float AudioSource::peak() const
{
    float p = 0.0f;
    for (float s : samples)
        p = std::max(p, std::fabs(s));
    return p;
}

namespace {
uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}
} // namespace

std::shared_ptr<const AudioSource> decodeWav(const uint8_t* bytes, size_t size)
{
    if (!bytes || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return nullptr;
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    for (size_t at = 12; at + 8 <= size;) {
        const uint32_t chunk = le32(bytes + at + 4);
        const uint8_t* body = bytes + at + 8;
        // A chunk can claim more bytes than remain; with this limit a cut-off data chunk still
        // yields the samples present.
        const size_t available = std::min<size_t>(chunk, size - at - 8);
        if (std::memcmp(bytes + at, "fmt ", 4) == 0 && available >= 16) {
            format = le16(body);
            channels = le16(body + 2);
            rate = le32(body + 4);
            bits = le16(body + 14);
            if (format == 0xFFFE && available >= 26) // extensible: the sub-format's first two bytes
                format = le16(body + 24);
        } else if (std::memcmp(bytes + at, "data", 4) == 0) {
            // Only noted here, so "fmt " may also come after "data"; the last data chunk wins.
            data = body;
            dataSize = available;
        }
        // Odd-sized chunks carry a pad byte: a body of 5 advances 8 + 5 + 1 = 14.
        at += 8 + size_t(chunk) + (chunk & 1);
        if (chunk > size)
            break;
    }
    const bool integer = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool floating = format == 3 && bits == 32;
    if (!data || channels == 0 || channels > 8 || rate == 0 || rate > 384000 || (!integer && !floating))
        return nullptr;
    auto source = std::make_shared<AudioSource>();
    source->sampleRate = int(rate);
    source->channels = channels;
    const size_t width = bits / 8;
    // Keeps whole frames only: 11 bytes of 16-bit stereo give 5 values, hence 2 frames, 4 samples.
    const size_t count = dataSize / width / channels * channels;
    source->samples.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = data + i * width;
        float v = 0.0f;
        if (floating) {
            const uint32_t word = le32(p);
            std::memcpy(&v, &word, 4);
        } else if (bits == 8) {
            v = (float(p[0]) - 128.0f) / 128.0f;
        } else if (bits == 16) {
            v = float(int16_t(le16(p))) / 32768.0f;
        } else if (bits == 24) {
            // The bytes fill the top of the word so that the shift back down extends the sign: FF
            // FF FF becomes -1.
            const int32_t s = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
            v = float(s) / 8388608.0f;
        } else {
            v = float(int32_t(le32(p))) / 2147483648.0f;
        }
        // Float data may hold NaN, infinity or values beyond full scale.
        source->samples[i] = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    }
    return source;
}

} // namespace rive
