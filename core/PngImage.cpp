#include "core/PngImage.h"

#include "core/BoxShrink.h"

#include <QBuffer>
#include <QColorSpace>
#include <QtEndian>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <optional>
#include <vector>

#include <png.h>

namespace {

// The best deflate can do: a 258-byte match in two bits. No image data smaller than the rows
// divided by this can hold them.
constexpr qint64 kDeflateBestRatio = 1032;

struct Source
{
    const png_byte* data;
    size_t size;
    size_t at;
};

void readFromMemory(png_structp png, png_bytep out, size_t length)
{
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (length > source->size - source->at)
        png_error(png, "the data ends early");
    std::memcpy(out, source->data + source->at, length);
    source->at += length;
}

[[noreturn]] void leaveOnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp)
{
}

int channelsOf(int colourType)
{
    switch (colourType) {
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1; // grey, palette
    }
}

} // namespace

bool pngDataCanHoldRows(QIODevice& device)
{
    if (!device.seek(0))
        return false;
    const QByteArray header = device.read(33);
    if (header.size() < 33 || !header.startsWith(pngSignature()))
        return false;
    const auto big32 = [](const QByteArray& bytes, qint64 at) {
        return qint64(qFromBigEndian<quint32>(bytes.constData() + at));
    };
    const qint64 width = big32(header, 16);
    const qint64 height = big32(header, 20);
    const int depth = quint8(header.at(24));
    const int colourType = quint8(header.at(25));
    const qint64 rowBytes = 1 + (width * depth * channelsOf(colourType) + 7) / 8;
    const qint64 size = device.size();
    qint64 data = 0;
    for (qint64 at = 8; at + 8 <= size && device.seek(at);) {
        const QByteArray chunk = device.read(8);
        if (chunk.size() < 8)
            break;
        const qint64 length = big32(chunk, 0);
        const QByteArray type = chunk.mid(4, 4);
        if (type == "IEND")
            break;
        if (type == "IDAT")
            data += std::min<qint64>(length, size - (at + 8));
        at += 12 + length;
    }
    return data * kDeflateBestRatio + 1024 >= rowBytes * height;
}

namespace {

QColorSpace colourSpaceOf(png_structp png, png_infop info)
{
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 length = 0;
    if (png_get_iCCP(png, info, &name, &compression, &profile, &length) && profile && length > 0)
        return QColorSpace::fromIccProfile(QByteArray(reinterpret_cast<const char*>(profile), qsizetype(length)));
    int intent = 0;
    if (png_get_sRGB(png, info, &intent))
        return QColorSpace(QColorSpace::SRgb);
    double fileGamma = 0.0;
    if (!png_get_gAMA(png, info, &fileGamma) || fileGamma <= 0.0)
        return {};
    const float gamma = float(1.0 / fileGamma);
    double wx, wy, rx, ry, gx, gy, bx, by;
    if (png_get_cHRM(png, info, &wx, &wy, &rx, &ry, &gx, &gy, &bx, &by))
        return QColorSpace(QPointF(wx, wy), QPointF(rx, ry), QPointF(gx, gy), QPointF(bx, by),
                           QColorSpace::TransferFunction::Gamma, gamma);
    return QColorSpace(QColorSpace::Primaries::SRgb, gamma);
}

// Everything that outlives a jump back to setjmp lives in the caller, reached by reference.
bool decodeInto(const QByteArray& bytes, qint64 maxPixels, const std::function<bool()>& givesUp, const QSize& fitIn,
                QImage& image, std::vector<png_bytep>& rows, std::vector<png_byte>& line,
                std::optional<BoxShrink>& shrink, QColorSpace& space)
{
    Source source{reinterpret_cast<const png_byte*>(bytes.constData()), size_t(bytes.size()), 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, leaveOnError, ignoreWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, readFromMemory);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || qint64(width) * height > maxPixels)
        png_longjmp(png, 1);
    const int colourType = png_get_color_type(png, info);
    const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    space = colourSpaceOf(png, info);

    // Palette, low-depth grey and a transparent colour become 8-bit channels with alpha; 16 bits
    // are scaled to 8 as the rows are read. Format_ARGB32's words lie in memory as B, G, R, A.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    png_set_bgr(png);
    if (!alpha)
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
#else
    if (alpha)
        png_set_swap_alpha(png);
    else
        png_set_filler(png, 0xff, PNG_FILLER_BEFORE);
#endif
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 4)
        png_longjmp(png, 1);

    // A picture read in one pass and larger than it is to be shown is shrunk row by row as it is
    // read: it is never held whole.
    const QSize full{int(width), int(height)};
    if (passes == 1 && fitIn.isValid() && !fitIn.isEmpty()
        && (full.width() > fitIn.width() || full.height() > fitIn.height())) {
        shrink.emplace(full, full.scaled(fitIn, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
        line.resize(size_t(width) * 4);
        if (shrink->isNull())
            png_longjmp(png, 1);
        for (png_uint_32 y = 0; y < height; ++y) {
            if (givesUp && y % 64 == 0 && givesUp())
                png_longjmp(png, 1);
            png_read_row(png, line.data(), nullptr);
            auto* pixels = reinterpret_cast<QRgb*>(line.data());
            if (alpha) {
                for (png_uint_32 x = 0; x < width; ++x)
                    pixels[x] = qPremultiply(pixels[x]);
            }
            shrink->addRow(pixels);
        }
        png_destroy_read_struct(&png, &info, nullptr);
        return true;
    }
    image = QImage(int(width), int(height), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        png_longjmp(png, 1);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = image.scanLine(int(y));
    // Each pass of an interlaced picture reads into every row again.
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            if (givesUp && y % 64 == 0 && givesUp())
                png_longjmp(png, 1);
            png_read_row(png, rows[y], nullptr);
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

} // namespace

QImage readPngImage(const QByteArray& bytes, qint64 maxPixels, const std::function<bool()>& givesUp, const QSize& fitIn)
{
    QBuffer device;
    device.setData(bytes);
    if (!device.open(QIODevice::ReadOnly) || !pngDataCanHoldRows(device))
        return {};
    QImage image;
    std::vector<png_bytep> rows;
    std::vector<png_byte> line;
    std::optional<BoxShrink> shrink;
    QColorSpace space;
    if (!decodeInto(bytes, maxPixels, givesUp, fitIn, image, rows, line, shrink, space))
        return {};
    if (shrink)
        image = shrink->result();
    // A grey profile describes no RGB pixels: the picture is expanded to RGB here.
    if (space.isValid() && space.colorModel() == QColorSpace::ColorModel::Rgb)
        image.setColorSpace(space);
    return image;
}

const QByteArray& pngSignature()
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    return signature;
}

QByteArray pngWithoutMetadata(const QByteArray& png)
{
    const QByteArray& signature = pngSignature();
    static const QList<QByteArray> dropped{"tEXt", "zTXt", "iTXt", "eXIf", "tIME"};
    if (!png.startsWith(signature))
        return {};
    QByteArray kept = signature;
    qsizetype at = signature.size();
    while (at + 12 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        if (length > quint32(png.size() - at - 12))
            return {};
        const QByteArray type = png.mid(at + 4, 4);
        const qsizetype chunk = 12 + qsizetype(length);
        if (!dropped.contains(type))
            kept.append(png.constData() + at, chunk);
        at += chunk;
        if (type == "IEND")
            return kept;
    }
    return {};
}
