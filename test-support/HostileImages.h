#pragma once

// Images a hostile user would hand over, made by the tests themselves: each is a few bytes to a
// few kilobytes that declare a huge picture (or thousands of passes over one), as once cost the
// application gigabytes or minutes.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QSize>
#include <QString>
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

inline void putLittleEndian16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

inline void putLittleEndian32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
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
// MAX_WBITS as `windowBits`, raw for -MAX_WBITS. `prefix` and `suffix`, when given, stand before
// and after the repeats.
inline QByteArray deflatedRepeats(const QByteArray& data, qint64 repeat, int windowBits, const QByteArray& prefix = {},
                                  const QByteArray& suffix = {})
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY);
    QByteArray result;
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    const auto put = [&](const QByteArray& bytes, int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
        stream.avail_in = uInt(bytes.size());
        do {
            stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
            stream.avail_out = uInt(chunk.size());
            deflate(&stream, flush);
            result.append(chunk.constData(), chunk.size() - qsizetype(stream.avail_out));
        } while (stream.avail_out == 0);
    };
    put(prefix, Z_NO_FLUSH);
    for (qint64 r = 0; r < repeat; ++r)
        put(data, Z_NO_FLUSH);
    put(suffix, Z_FINISH);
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
    const auto little16 = [&icon](quint16 v) { Detail::putLittleEndian16(icon, v); };
    const auto little32 = [&icon](quint32 v) { Detail::putLittleEndian32(icon, v); };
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

// An icon whose one picture is a bitmap of 32 bits a pixel whose header says `size` (its height
// counting the mask's rows too), and whose pixels are not there: its directory says 256 x 256.
inline QByteArray iconOfBitmapDeclaring(const QSize& size)
{
    QByteArray bitmap;
    Detail::putLittleEndian32(bitmap, 40);
    Detail::putLittleEndian32(bitmap, quint32(size.width()));
    Detail::putLittleEndian32(bitmap, quint32(size.height()) * 2);
    Detail::putLittleEndian16(bitmap, 1);
    Detail::putLittleEndian16(bitmap, 32);
    bitmap.append(QByteArray(24, '\0'));
    return iconHolding(bitmap);
}

// A macOS icon whose one element, of a 512 x 512 picture, holds `data`.
inline QByteArray icnsHolding(const QByteArray& data)
{
    QByteArray icon("icns");
    Detail::putBigEndian32(icon, quint32(16 + data.size()));
    icon.append("ic09");
    Detail::putBigEndian32(icon, quint32(8 + data.size()));
    return icon + data;
}

// A binary portable pixmap whose header says `size`, and one pixel of it.
inline QByteArray pixmapDeclaring(const QSize& size)
{
    return QByteArray("P6\n") + QByteArray::number(size.width()) + ' ' + QByteArray::number(size.height()) + "\n255\n"
           + QByteArray(3, '\0');
}

// An X pixmap of `size` whose colour table says it holds `colours`, of which it gives two.
inline QByteArray xpmOfColours(qint64 colours, const QSize& size = QSize(1, 1))
{
    return QByteArray("/* XPM */\nstatic char *hostile[] = {\n\"") + QByteArray::number(size.width()) + ' '
           + QByteArray::number(size.height()) + ' ' + QByteArray::number(colours)
           + " 4\",\n\"aaaa c #000000\",\n\"aaab c #ffffff\",\n};\n";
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

// Pictures of formats the program does not read, whose decoders would cost what their content
// asks: a vector picture named as a raster one. Each is refused as no image, whatever its name.

// An SVG of 64 x 64 holding `count` images, each a GIF of a pixel on a `screen` screen embedded
// as data: its decoder decodes every one at its screen's size.
inline QByteArray svgOfEmbeddedGifs(int count, const QSize& screen = QSize(16000, 16000))
{
    QByteArray svg("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                   "width=\"64\" height=\"64\">");
    const QByteArray gif = gifOnScreen(screen, QSize(1, 1)).toBase64();
    for (int i = 0; i < count; ++i)
        svg += "<image x=\"" + QByteArray::number((i % 4) * 16) + "\" y=\"" + QByteArray::number((i / 4) * 16)
               + "\" width=\"16\" height=\"16\" xlink:href=\"data:image/gif;base64," + gif + "\"/>";
    return svg + "</svg>";
}

// An SVG of `size` that shows the picture at `href`: a path on the disk of whoever opens it.
inline QByteArray svgShowingFile(const QString& href, const QSize& size = QSize(1024, 1024))
{
    const QByteArray w = QByteArray::number(size.width());
    const QByteArray h = QByteArray::number(size.height());
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"" + w
           + "\" height=\"" + h + "\"><image width=\"" + w + "\" height=\"" + h + "\" xlink:href=\""
           + href.toUtf8().toPercentEncoding("/:.") + "\"/></svg>";
}

// An SVG whose one rectangle of a pixel is used `fanout` times at each of `levels` levels: a few
// kilobytes that draw fanout^levels rectangles.
inline QByteArray nestedSvg(int levels = 8, int fanout = 10)
{
    QByteArray svg("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                   "width=\"64\" height=\"64\"><defs><rect id=\"l0\" width=\"1\" height=\"1\"/>");
    for (int level = 1; level <= levels; ++level) {
        svg += "<g id=\"l" + QByteArray::number(level) + "\">";
        for (int i = 0; i < fanout; ++i)
            svg += "<use xlink:href=\"#l" + QByteArray::number(level - 1) + "\"/>";
        svg += "</g>";
    }
    return svg + "</defs><use xlink:href=\"#l" + QByteArray::number(levels) + "\"/></svg>";
}

// A TIFF of `size` in RGB of 32-bit floating-point samples, every pixel black, in some kilobytes:
// strips of 64 rows that all point at one deflated block. Qt's decoder decodes it at 16 bytes a
// pixel before bringing it to 8 bits a channel.
inline QByteArray floatTiff(const QSize& size)
{
    const quint32 rowsPerStrip = 64;
    const quint32 strips = (quint32(size.height()) + rowsPerStrip - 1) / rowsPerStrip;
    const QByteArray strip = deflatedRepeats(QByteArray(qsizetype(size.width()) * 12, '\0'), rowsPerStrip, MAX_WBITS);
    QByteArray out("II*\0", 4);
    const auto put16 = [&out](quint16 v) { Detail::putLittleEndian16(out, v); };
    const auto put32 = [&out](quint32 v) { Detail::putLittleEndian32(out, v); };
    struct Field
    {
        quint16 tag;
        quint16 type; // 3 short, 4 long
        quint32 count;
        quint32 value; // or the offset of the values
    };
    const quint16 entries = 11;
    const quint32 ifd = 8;
    const quint32 afterIfd = ifd + 2 + entries * 12 + 4;
    const quint32 bits = afterIfd;               // three shorts, padded to 8 bytes
    const quint32 formats = bits + 8;            // three shorts, padded
    const quint32 offsets = formats + 8;         // the strips' offsets
    const quint32 counts = offsets + strips * 4; // their byte counts
    const quint32 data = counts + strips * 4;
    const Field fields[entries] = {{256, 4, 1, quint32(size.width())},
                                   {257, 4, 1, quint32(size.height())},
                                   {258, 3, 3, bits},
                                   {259, 3, 1, 8},
                                   {262, 3, 1, 2},
                                   {273, 4, strips, offsets},
                                   {277, 3, 1, 3},
                                   {278, 4, 1, rowsPerStrip},
                                   {279, 4, strips, counts},
                                   {284, 3, 1, 1},
                                   {339, 3, 3, formats}};
    put32(ifd);
    put16(entries);
    for (const Field& field : fields) {
        put16(field.tag);
        put16(field.type);
        put32(field.count);
        if (field.type == 3 && field.count == 1) {
            put16(quint16(field.value));
            put16(0);
        } else {
            put32(field.value);
        }
    }
    put32(0);
    for (int i = 0; i < 3; ++i)
        put16(32);
    put16(0);
    for (int i = 0; i < 3; ++i)
        put16(3);
    put16(0);
    for (quint32 i = 0; i < strips; ++i)
        put32(data);
    for (quint32 i = 0; i < strips; ++i)
        put32(quint32(strip.size()));
    return out + strip;
}

// `count` photographs of `size` as JPEG, each of its own bytes (a comment tells them apart): a
// few hundred kilobytes each, every one a gigabyte's tenth decoded at 6000 x 4000.
inline QList<QByteArray> photographs(int count, const QSize& size = QSize(6000, 4000))
{
    QImage photo(size, QImage::Format_RGB32);
    photo.fill(QColor(90, 140, 60));
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "JPEG").write(photo);
    }
    QList<QByteArray> photos;
    for (int i = 0; i < count; ++i)
        photos.append(jpeg.left(2) + QByteArray("\xff\xfe\x00\x04", 4) + char('a' + i / 26) + char('a' + i % 26)
                      + jpeg.mid(2));
    return photos;
}

} // namespace HostileImages
