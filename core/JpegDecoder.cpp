#include "core/JpegDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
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

void ignoreMessage(j_common_ptr, int) {}

void limitScans(j_common_ptr info)
{
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > JpegDecoder::maxScans)
        leaveOnError(info);
}

void cmykRowToRgb(const uint8_t* cmyk, uint8_t* rgb, size_t width, bool inverted)
{
    for (size_t x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        // Adobe's files store the inks inverted, so that each byte is already 255 - ink.
        const unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
        for (int c = 0; c < 3; ++c) {
            const unsigned ink = inverted ? cmyk[c] : 255u - cmyk[c];
            rgb[c] = static_cast<uint8_t>((ink * k + 127) / 255);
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

// Everything that outlives a jump back to setjmp lives in the caller, reached by reference.
bool decodeInto(const uint8_t* data, size_t size, size_t fitWidth, size_t fitHeight, JpegDecoder::Picture& picture,
                std::vector<uint8_t>& cmykRow)
{
    jpeg_decompress_struct info {};
    DecoderErrors errors {};
    jpeg_progress_mgr progress {};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = leaveOnError;
    errors.manager.emit_message = ignoreMessage;
    progress.progress_monitor = limitScans;

    if (setjmp(errors.escape)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    info.progress = &progress;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK
        || static_cast<uint64_t>(info.image_width) * info.image_height > JpegDecoder::maxPixels) {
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
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    info.scale_num = 1;
    info.scale_denom = scaleDenominator(info.image_width, info.image_height, fitWidth, fitHeight);
    jpeg_start_decompress(&info);

    RgbImage& image = picture.image;
    image.width = info.output_width;
    image.height = info.output_height;
    image.pixels.resize(image.width * image.height * 3);
    if (cmyk)
        cmykRow.resize(image.width * 4);
    while (info.output_scanline < info.output_height) {
        uint8_t* row = image.pixels.data() + static_cast<size_t>(info.output_scanline) * image.width * 3;
        JSAMPROW target = cmyk ? cmykRow.data() : row;
        if (jpeg_read_scanlines(&info, &target, 1) != 1)
            break;
        if (cmyk)
            cmykRowToRgb(cmykRow.data(), row, image.width, info.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

std::optional<JpegDecoder::Picture> JpegDecoder::read(const uint8_t* data, size_t size, size_t fitWidth,
                                                      size_t fitHeight)
{
    if (!data || size == 0)
        return std::nullopt;
    Picture picture;
    std::vector<uint8_t> cmykRow;
    if (!decodeInto(data, size, fitWidth, fitHeight, picture, cmykRow))
        return std::nullopt;
    return picture;
}

std::optional<RgbImage> JpegDecoder::decode(const std::vector<uint8_t>& bytes)
{
    std::optional<Picture> picture = read(bytes.data(), bytes.size());
    if (!picture)
        return std::nullopt;
    return std::move(picture->image);
}
