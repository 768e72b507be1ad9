#include "core/JpegDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>

namespace {

struct DecoderErrors
{
    jpeg_error_mgr manager;
    jmp_buf escape;
};

// libjpeg reports fatal errors through this callback, which must not return: it leaves
// through the jump set in decode(), where only plain C state lives between the two points.
[[noreturn]] void leaveOnError(j_common_ptr info)
{
    longjmp(reinterpret_cast<DecoderErrors*>(info->err)->escape, 1);
}

void ignoreMessage(j_common_ptr, int)
{
}

bool isLittleEndian()
{
    const uint16_t probe = 1;
    return *reinterpret_cast<const uint8_t*>(&probe) == 1;
}

// libjpeg calls its progress monitor as it reads scans and writes rows, the first member of this.
struct Progress
{
    jpeg_progress_mgr manager;
    const std::function<bool()>* givesUp = nullptr;
};

void watchProgress(j_common_ptr info)
{
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    const auto* progress = reinterpret_cast<const Progress*>(info->progress);
    if (decompress->input_scan_number > JpegDecoder::maxScans || (progress->givesUp && (*progress->givesUp)()))
        leaveOnError(info);
}

// An ink row in the decoder's CMYK to `bytes`-byte pixels: red, green, blue, or the four-byte
// layout of Rows.
void cmykRowToPixels(const uint8_t* cmyk, uint8_t* out, size_t width, bool inverted, int bytes)
{
    for (size_t x = 0; x < width; ++x, cmyk += 4, out += bytes) {
        // Adobe's files store the inks inverted, so that each byte is already 255 - ink.
        const unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
        uint8_t rgb[3];
        for (int c = 0; c < 3; ++c) {
            const unsigned ink = inverted ? cmyk[c] : 255u - cmyk[c];
            rgb[c] = static_cast<uint8_t>((ink * k + 127) / 255);
        }
        if (bytes == 3) {
            out[0] = rgb[0];
            out[1] = rgb[1];
            out[2] = rgb[2];
        } else if (isLittleEndian()) {
            out[0] = rgb[2];
            out[1] = rgb[1];
            out[2] = rgb[0];
            out[3] = 255;
        } else {
            out[0] = 255;
            out[1] = rgb[0];
            out[2] = rgb[1];
            out[3] = rgb[2];
        }
    }
}

// The largest reduction the decoder offers (1/8 at most) that still covers the box.
unsigned scaleDenominator(size_t width, size_t height, size_t fitWidth, size_t fitHeight)
{
    if (fitWidth == 0 || fitHeight == 0)
        return 1;
    unsigned denominator = 1;
    while (denominator < 8 && width / (denominator * 2) >= fitWidth && height / (denominator * 2) >= fitHeight)
        denominator *= 2;
    return denominator;
}

// What a decode writes to: three-byte RGB rows of the picture's own (rowsFor null), or the
// caller's four-byte rows; and whether it is to stop early.
struct Target
{
    const JpegDecoder::RowsFor* rowsFor = nullptr;
    const std::function<bool()>* givesUp = nullptr;
    int bytes() const { return rowsFor ? 4 : 3; }
};

// The scans the stream holds, counted over its markers before anything is decoded: a
// progressive decoder holds every coefficient of the picture from the first scan on, so a
// stream of more scans than maxScans is better refused before that than at its scan limit.
// Marker segments are stepped over by their lengths, the data of a scan up to the next marker
// that is neither stuffing nor a restart.
int countScans(const uint8_t* data, size_t size)
{
    int scans = 0;
    size_t at = 2;
    while (at + 4 <= size && scans <= JpegDecoder::maxScans) {
        if (data[at] != 0xFF)
            return scans;
        const uint8_t marker = data[at + 1];
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == 0xD9)
            return scans;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        at += 2 + ((size_t(data[at + 2]) << 8) | data[at + 3]);
        if (marker != 0xDA)
            continue;
        ++scans;
        while (at + 1 < size
               && !(data[at] == 0xFF && data[at + 1] != 0x00 && (data[at + 1] < 0xD0 || data[at + 1] > 0xD7)))
            ++at;
    }
    return scans;
}

// Everything that outlives a jump back to setjmp lives in the caller, reached by reference.
bool decodeInto(const uint8_t* data, size_t size, size_t fitWidth, size_t fitHeight, uint64_t maxPixels,
                const Target& target, JpegDecoder::Picture& picture, JpegDecoder::Rows& rows,
                std::vector<uint8_t>& cmykRow)
{
    jpeg_decompress_struct info{};
    DecoderErrors errors{};
    Progress progress{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = leaveOnError;
    errors.manager.emit_message = ignoreMessage;
    progress.manager.progress_monitor = watchProgress;
    progress.givesUp = target.givesUp && *target.givesUp ? target.givesUp : nullptr;

    if (setjmp(errors.escape)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    info.progress = &progress.manager;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK
        || static_cast<uint64_t>(info.image_width) * info.image_height > maxPixels) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    picture.declaredWidth = info.image_width;
    picture.declaredHeight = info.image_height;
    // The reader hands over a profile it allocated only once it has all of it.
    JOCTET* profile = nullptr;
    unsigned int profileLength = 0;
    if (jpeg_read_icc_profile(&info, &profile, &profileLength) && profile) {
        picture.iccProfile.assign(profile, profile + profileLength);
        std::free(profile);
    }
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    const int bytes = target.bytes();
    info.out_color_space = cmyk ? JCS_CMYK : bytes == 3 ? JCS_RGB : isLittleEndian() ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    info.scale_num = 1;
    info.scale_denom = scaleDenominator(info.image_width, info.image_height, fitWidth, fitHeight);
    jpeg_start_decompress(&info);

    if (target.rowsFor) {
        rows = (*target.rowsFor)(info.output_width, info.output_height);
        if (!rows.first) {
            jpeg_destroy_decompress(&info);
            return false;
        }
    } else {
        RgbImage& image = picture.image;
        image.width = info.output_width;
        image.height = info.output_height;
        image.pixels.resize(image.width * image.height * 3);
        rows = {image.pixels.data(), image.width * 3};
    }
    if (cmyk)
        cmykRow.resize(size_t(info.output_width) * 4);
    while (info.output_scanline < info.output_height) {
        uint8_t* row = rows.first + static_cast<size_t>(info.output_scanline) * rows.stride;
        JSAMPROW into = cmyk ? cmykRow.data() : row;
        if (jpeg_read_scanlines(&info, &into, 1) != 1)
            break;
        if (cmyk)
            cmykRowToPixels(cmykRow.data(), row, info.output_width, info.saw_Adobe_marker, bytes);
    }
    // What a damaged stream leaves undecoded is black.
    const size_t alphaAt = isLittleEndian() ? 3 : 0;
    for (size_t y = info.output_scanline; y < info.output_height; ++y) {
        uint8_t* row = rows.first + y * rows.stride;
        std::memset(row, 0, size_t(info.output_width) * size_t(bytes));
        for (size_t x = 0; bytes == 4 && x < info.output_width; ++x)
            row[x * 4 + alphaAt] = 255;
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

std::optional<JpegDecoder::Picture> JpegDecoder::read(const uint8_t* data, size_t size, size_t fitWidth,
                                                      size_t fitHeight)
{
    if (!data || size == 0 || countScans(data, size) > maxScans)
        return std::nullopt;
    Picture picture;
    Rows rows;
    std::vector<uint8_t> cmykRow;
    if (!decodeInto(data, size, fitWidth, fitHeight, maxPixels, Target{}, picture, rows, cmykRow))
        return std::nullopt;
    return picture;
}

bool JpegDecoder::readInto(const uint8_t* data, size_t size, size_t fitWidth, size_t fitHeight, uint64_t maxPixels,
                           const RowsFor& rowsFor, Picture& header, const std::function<bool()>& givesUp)
{
    if (!data || size == 0 || !rowsFor || countScans(data, size) > maxScans)
        return false;
    Rows rows;
    std::vector<uint8_t> cmykRow;
    return decodeInto(data, size, fitWidth, fitHeight, maxPixels, Target{&rowsFor, &givesUp}, header, rows, cmykRow);
}

std::optional<RgbImage> JpegDecoder::decode(const std::vector<uint8_t>& bytes)
{
    std::optional<Picture> picture = read(bytes.data(), bytes.size());
    if (!picture)
        return std::nullopt;
    return std::move(picture->image);
}
