#pragma once

// Images a hostile user would hand over, made by the tests themselves: each is a few bytes to a
// few kilobytes that declare a huge picture (or thousands of passes over one), as once cost the
// application gigabytes or minutes.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QSize>
#include <QtEndian>

#include <zlib.h>

namespace HostileImages {

namespace Detail {

inline void putBigEndian32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

inline QByteArray pngChunk(const char* type, const QByteArray& data)
{
    QByteArray chunk;
    putBigEndian32(chunk, quint32(data.size()));
    const QByteArray typed = QByteArray(type, 4) + data;
    chunk += typed;
    putBigEndian32(chunk, quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))));
    return chunk;
}

} // namespace Detail

// `data` written `repeat` times, deflated at the best compression: with a zlib wrapper for
// MAX_WBITS as `windowBits`, raw for -MAX_WBITS.
inline QByteArray deflatedRepeats(const QByteArray& data, qint64 repeat, int windowBits)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY);
    QByteArray result;
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (qint64 r = 0; r < repeat; ++r) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
        stream.avail_in = uInt(data.size());
        const int flush = r + 1 == repeat ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
            stream.avail_out = uInt(chunk.size());
            deflate(&stream, flush);
            result.append(chunk.constData(), chunk.size() - qsizetype(stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return result;
}

// A valid PNG of `size` in one-bit grey, every pixel black: a few kilobytes for any size,
// as a blank screen compresses. With `depth` 16 it is 16-bit RGB, still black: some 400 KB at
// 8192 x 8192, the least the format allows for its rows.
inline QByteArray blankPng(const QSize& size, int depth = 1)
{
    QByteArray header;
    Detail::putBigEndian32(header, quint32(size.width()));
    Detail::putBigEndian32(header, quint32(size.height()));
    const int colourType = depth == 16 ? 2 : 0;
    header.append(char(depth)).append(char(colourType)).append(char(0)).append(char(0)).append(char(0));
    const int bitsPerPixel = depth * (colourType == 2 ? 3 : 1);
    const QByteArray row(1 + (qint64(size.width()) * bitsPerPixel + 7) / 8, '\0');
    const QByteArray compressed = deflatedRepeats(row, size.height(), MAX_WBITS);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + Detail::pngChunk("IHDR", header) + Detail::pngChunk("IDAT", compressed)
           + Detail::pngChunk("IEND", {});
}

// A valid PNG of `size` in 8-bit RGBA, every pixel transparent black: a few hundred kilobytes
// at 8192 a side, which decode to four bytes a pixel.
inline QByteArray blankRgbaPng(const QSize& size)
{
    QByteArray header;
    Detail::putBigEndian32(header, quint32(size.width()));
    Detail::putBigEndian32(header, quint32(size.height()));
    header.append(char(8)).append(char(6)).append(char(0)).append(char(0)).append(char(0));
    const QByteArray row(1 + 4 * qsizetype(size.width()), '\0');
    const QByteArray compressed = deflatedRepeats(row, size.height(), MAX_WBITS);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + Detail::pngChunk("IHDR", header) + Detail::pngChunk("IDAT", compressed)
           + Detail::pngChunk("IEND", {});
}

// A valid lossless WebP of `size` (at most 16384 a side), every pixel opaque black, in 48 bytes:
// each of its prefix codes has one symbol, so a pixel takes no bits at all. `shortest` leaves
// out the padding that readers which look at the first 40 bytes before anything else need: the
// file is then 30 bytes, as valid as before.
inline QByteArray uniformWebP(const QSize& size, bool shortest = false)
{
    QByteArray bits;
    quint64 accumulator = 0;
    int filled = 0;
    const auto put = [&](quint32 value, int count) {
        accumulator |= quint64(value) << filled;
        filled += count;
        while (filled >= 8) {
            bits.append(char(accumulator & 0xff));
            accumulator >>= 8;
            filled -= 8;
        }
    };
    put(0x2f, 8);
    put(quint32(size.width() - 1), 14);
    put(quint32(size.height() - 1), 14);
    put(0, 1); // no alpha
    put(0, 3); // version
    put(0, 1); // no transform
    put(0, 1); // no colour cache
    put(0, 1); // no meta prefix codes
    // Green, red, blue: one symbol, 0, in one bit; alpha: 255 in eight; distance: 0.
    for (int code = 0; code < 3; ++code) {
        put(1, 1);
        put(0, 1);
        put(0, 1);
        put(0, 1);
    }
    put(1, 1);
    put(0, 1);
    put(1, 1);
    put(255, 8);
    put(1, 1);
    put(0, 1);
    put(0, 1);
    put(0, 1);
    if (filled > 0)
        put(0, 8 - filled);
    if (!shortest)
        bits.append(QByteArray(28 - bits.size(), '\0'));
    const quint32 length = quint32(bits.size());
    // A chunk of odd length is followed by a byte of padding that its length leaves out.
    if (bits.size() % 2)
        bits.append('\0');
    const QByteArray& chunk = bits;
    const auto little32 = [](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        return QByteArray(b, 4);
    };
    const QByteArray body = QByteArray("WEBPVP8L") + little32(length) + chunk;
    return QByteArray("RIFF") + little32(quint32(body.size())) + body;
}

// A GIF of 34 bytes whose logical screen is `screen` and whose one image, at its top left, is
// `image`: the image's one code says clear, then ends. The decoder allocates the screen.
inline QByteArray gifOnScreen(const QSize& screen, const QSize& image)
{
    QByteArray gif("GIF89a");
    const auto little16 = [&gif](int v) { gif.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    little16(screen.width());
    little16(screen.height());
    gif.append(char(0x80)).append(char(0)).append(char(0)); // a global table of two colours
    gif.append(QByteArray("\0\0\0\xff\xff\xff", 6));
    gif.append(',');
    little16(0);
    little16(0);
    little16(image.width());
    little16(image.height());
    gif.append(char(0));
    gif.append(char(2)).append(char(1)).append(char(0x2c)).append(char(0)); // clear, end
    gif.append(';');
    return gif;
}

// A GIF of 34 bytes whose screen and image say `size`.
inline QByteArray tinyGif(const QSize& size)
{
    return gifOnScreen(size, size);
}

// The header of a PNG of `size`, `depth` bits a channel of RGBA, its data a zlib stream of
// nothing: some sixty bytes that a decoder which allocates at the header's word pays for in full.
inline QByteArray pngHeaderOnly(const QSize& size, int depth = 16)
{
    QByteArray header;
    Detail::putBigEndian32(header, quint32(size.width()));
    Detail::putBigEndian32(header, quint32(size.height()));
    header.append(char(depth)).append(char(6)).append(char(0)).append(char(0)).append(char(0));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + Detail::pngChunk("IHDR", header)
           + Detail::pngChunk("IDAT", deflatedRepeats(QByteArray(), 1, MAX_WBITS)) + Detail::pngChunk("IEND", {});
}

// An icon whose one picture is `png`: its directory says 256 x 256, the PNG what it holds.
inline QByteArray iconHolding(const QByteArray& png)
{
    QByteArray icon;
    const auto little16 = [&icon](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        icon.append(b, 2);
    };
    const auto little32 = [&icon](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        icon.append(b, 4);
    };
    little16(0);
    little16(1);                                                          // an icon
    little16(1);                                                          // of one picture
    icon.append(char(0)).append(char(0)).append(char(0)).append(char(0)); // 256 x 256, no palette
    little16(1);
    little16(32);
    little32(quint32(png.size()));
    little32(22);
    return icon + png;
}

// The start of an animated WebP on a canvas of `canvas` whose one frame is a pixel: its header
// says the canvas the decoder composes every frame on.
inline QByteArray animatedWebPOn(const QSize& canvas)
{
    const auto little = [](quint32 v, int bytes) {
        char b[4];
        qToLittleEndian(v, b);
        return QByteArray(b, bytes);
    };
    const auto chunk = [&little](const char* type, const QByteArray& data) {
        return QByteArray(type, 4) + little(quint32(data.size()), 4) + data + QByteArray(data.size() % 2, '\0');
    };
    const QByteArray extended = QByteArray(1, char(0x02)) + QByteArray(3, '\0') + little(quint32(canvas.width() - 1), 3)
                                + little(quint32(canvas.height() - 1), 3);
    const QByteArray animation = little(0, 4) + little(0, 2);
    const QByteArray pixel = uniformWebP(QSize(1, 1), true).mid(12);
    const QByteArray frame =
        little(0, 3) + little(0, 3) + little(0, 3) + little(0, 3) + little(100, 3) + QByteArray(1, '\0') + pixel;
    const QByteArray body =
        QByteArray("WEBP") + chunk("VP8X", extended) + chunk("ANIM", animation) + chunk("ANMF", frame);
    return QByteArray("RIFF") + little(quint32(body.size()), 4) + body;
}

// A progressive JPEG of a few hundred bytes whose frame header declares `declared`, with
// `extraScans` more copies of its last scan (each a pass the decoder makes over every block).
inline QByteArray progressiveJpegDeclaring(const QSize& declared, int extraScans = 0)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "JPEG");
        writer.setProgressiveScanWrite(true);
        writer.setQuality(10);
        writer.write(image);
    }
    const qsizetype frame = jpeg.indexOf(QByteArray("\xFF\xC2", 2));
    if (frame < 0)
        return {};
    jpeg[frame + 5] = char(declared.height() >> 8);
    jpeg[frame + 6] = char(declared.height() & 0xff);
    jpeg[frame + 7] = char(declared.width() >> 8);
    jpeg[frame + 8] = char(declared.width() & 0xff);
    const qsizetype lastScan = jpeg.lastIndexOf(QByteArray("\xFF\xDA", 2));
    const qsizetype end = jpeg.lastIndexOf(QByteArray("\xFF\xD9", 2));
    if (lastScan < 0 || end < lastScan)
        return {};
    const QByteArray scan = jpeg.mid(lastScan, end - lastScan);
    QByteArray scans;
    for (int i = 0; i < extraScans; ++i)
        scans += scan;
    jpeg.insert(end, scans);
    return jpeg;
}

} // namespace HostileImages
