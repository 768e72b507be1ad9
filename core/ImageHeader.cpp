#include "core/ImageHeader.h"

#include "core/PngImage.h"

#include <QBuffer>
#include <QByteArrayView>
#include <QImageReader>
#include <QList>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

quint8 byteAt(const QByteArray& head, qint64 at)
{
    return quint8(head.at(qsizetype(at)));
}

// The readers below take their bytes one at a time: callers have checked the head holds them.
quint32 little16(const QByteArray& head, qint64 at)
{
    return byteAt(head, at) | quint32(byteAt(head, at + 1)) << 8;
}

quint32 little32(const QByteArray& head, qint64 at)
{
    return little16(head, at) | little16(head, at + 2) << 16;
}

quint32 big16(const QByteArray& head, qint64 at)
{
    return quint32(byteAt(head, at)) << 8 | byteAt(head, at + 1);
}

quint32 little24(const QByteArray& head, qint64 at)
{
    return byteAt(head, at) | byteAt(head, at + 1) << 8 | byteAt(head, at + 2) << 16;
}

quint32 big32(const QByteArray& head, qint64 at)
{
    return big16(head, at) << 16 | big16(head, at + 2);
}

QSize largerOf(const QSize& a, const QSize& b)
{
    return QSize(std::max(a.width(), b.width()), std::max(a.height(), b.height()));
}

// The size in a PNG's header chunk at `at`, invalid when there is none there.
QSize pngSizeAt(const QByteArray& head, qint64 at, bool* sixteenBits = nullptr)
{
    if (at < 0 || at + 26 > head.size() || head.mid(at, 8) != pngSignature() || head.mid(at + 12, 4) != "IHDR")
        return QSize();
    const quint32 width = big32(head, at + 16);
    const quint32 height = big32(head, at + 20);
    if (sixteenBits)
        *sixteenBits = byteAt(head, at + 24) == 16;
    // The format allows 2^31 - 1 a side; anything above an int's range is no picture.
    if (width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff)
        return QSize();
    return QSize(int(width), int(height));
}

// Whether the head is shorter than the `least` bytes the header of its format takes: the
// header then asks for them.
bool tooShort(ImageHeader& header, const QByteArray& head, qint64 least)
{
    if (head.size() >= least)
        return false;
    header.bytesNeeded = least;
    return true;
}

ImageHeader png(const QByteArray& head)
{
    ImageHeader header;
    header.format = "png";
    if (!tooShort(header, head, 33))
        header.canvas = pngSizeAt(head, 0, &header.highBitDepth);
    return header;
}

// The markers that start a frame header: baseline, extended, progressive and lossless, in
// Huffman or arithmetic coding (not DHT, JPG, DAC).
bool isFrameMarker(quint8 marker)
{
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// Walks the segments up to the frame header, which may follow tens of kilobytes of metadata.
ImageHeader jpeg(const QByteArray& head)
{
    ImageHeader header;
    header.format = "jpeg";
    qint64 at = 2;
    while (true) {
        // Fill bytes may pad the space before a marker.
        while (at < head.size() && byteAt(head, at) == 0xff && at + 1 < head.size() && byteAt(head, at + 1) == 0xff)
            ++at;
        if (at + 4 > head.size()) {
            header.bytesNeeded = at + 4;
            return header;
        }
        if (byteAt(head, at) != 0xff)
            return header;
        const quint8 marker = byteAt(head, at + 1);
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
            at += 2;
            continue;
        }
        // Image data or its end before any frame header: no picture.
        if (marker == 0xda || marker == 0xd9 || marker == 0xd8)
            return header;
        const qint64 length = big16(head, at + 2);
        if (length < 2)
            return header;
        if (isFrameMarker(marker)) {
            if (at + 9 > head.size()) {
                header.bytesNeeded = at + 9;
                return header;
            }
            const int height = int(big16(head, at + 5));
            const int width = int(big16(head, at + 7));
            header.highBitDepth = byteAt(head, at + 4) > 8;
            if (width > 0 && height > 0)
                header.canvas = QSize(width, height);
            return header;
        }
        at += 2 + length;
    }
}

// A GIF's decoder allocates its logical screen for the first image, whatever that image's size;
// an image reaching beyond the screen widens it.
ImageHeader gif(const QByteArray& head)
{
    ImageHeader header;
    header.format = "gif";
    if (tooShort(header, head, 13))
        return header;
    const QSize screen(int(little16(head, 6)), int(little16(head, 8)));
    const quint8 flags = byteAt(head, 10);
    qint64 at = 13 + ((flags & 0x80) ? 3 * (2 << (flags & 7)) : 0);
    while (true) {
        if (at >= head.size()) {
            header.bytesNeeded = at + 10;
            break;
        }
        const quint8 block = byteAt(head, at);
        if (block == 0x2c) {
            if (at + 9 > head.size()) {
                header.bytesNeeded = at + 10;
                break;
            }
            const QSize reach(int(little16(head, at + 1) + little16(head, at + 5)),
                              int(little16(head, at + 3) + little16(head, at + 7)));
            header.canvas = largerOf(screen, reach);
            return header;
        }
        if (block != 0x21)
            break;
        // An extension: its label, then sub-blocks each led by its length, up to an empty one.
        at += 2;
        while (at < head.size() && byteAt(head, at) != 0)
            at += 1 + byteAt(head, at);
        ++at;
    }
    // No image before the head ends (or at all): the screen is what the decoder would allocate.
    if (screen.width() > 0 && screen.height() > 0)
        header.canvas = screen;
    return header;
}

ImageHeader webp(const QByteArray& head)
{
    ImageHeader header;
    header.format = "webp";
    if (tooShort(header, head, 30))
        return header;
    const QByteArray chunk = head.mid(12, 4);
    if (chunk == "VP8X") {
        header.animated = byteAt(head, 20) & 0x02;
        header.canvas = QSize(int(little24(head, 24) + 1), int(little24(head, 27) + 1));
    } else if (chunk == "VP8L") {
        if (byteAt(head, 20) != 0x2f)
            return header;
        const quint32 bits = little32(head, 21);
        header.canvas = QSize(int((bits & 0x3fff) + 1), int(((bits >> 14) & 0x3fff) + 1));
    } else if (chunk == "VP8 ") {
        if (head.mid(23, 3) != QByteArray("\x9d\x01\x2a", 3))
            return header;
        const QSize size(int(little16(head, 26) & 0x3fff), int(little16(head, 28) & 0x3fff));
        if (!size.isEmpty())
            header.canvas = size;
    }
    return header;
}

// Reads `count` bytes at `offset` of the image (fewer at its end).
using ReadAt = std::function<QByteArray(qint64 offset, qint64 count)>;

QSize atLeast(const QSize& canvas, const QSize& size)
{
    if (!size.isValid() || size.isEmpty())
        return canvas;
    return canvas.isValid() ? largerOf(canvas, size) : size;
}

// A PNG at `offset` that an icon holds, which Qt's PNG decoder decodes at its own depth; whether
// there is one.
bool weighHeldPng(const ReadAt& at, qint64 offset, ImageHeader& header)
{
    const QByteArray data = at(offset, 33);
    if (!data.startsWith(pngSignature()))
        return false;
    bool sixteenBits = false;
    header.canvas = atLeast(header.canvas, pngSizeAt(data, 0, &sixteenBits));
    if (sixteenBits)
        header.bitsPerPixel = 64;
    return true;
}

// An icon's or a cursor's first picture, the one its decoder reads: its directory gives at most
// 256 a side, and the picture it points at may be a PNG of any size or a bitmap of the size its
// own header says (whose height counts its mask too); the decoder allocates that.
void weighIcon(const ReadAt& at, ImageHeader& header)
{
    const QByteArray entry = at(6, 16);
    if (entry.size() < 16)
        return;
    const int width = byteAt(entry, 0) ? byteAt(entry, 0) : 256;
    const int height = byteAt(entry, 1) ? byteAt(entry, 1) : 256;
    header.canvas = atLeast(header.canvas, QSize(width, height));
    const qint64 offset = little32(entry, 12);
    if (weighHeldPng(at, offset, header))
        return;
    const QByteArray bitmap = at(offset, 12);
    if (bitmap.size() < 12)
        return;
    const qint32 bitmapWidth = qint32(little32(bitmap, 4));
    const qint32 bitmapHeight = qint32(little32(bitmap, 8));
    if (bitmapWidth > 0 && bitmapHeight > 1)
        header.canvas = atLeast(header.canvas, QSize(bitmapWidth, bitmapHeight / 2));
}

bool isIcnsContainer(const QByteArray& type)
{
    return type == "tile" || type == "over" || type == "open" || type == "drop" || type == "odrp";
}

// A macOS icon's elements between `from` and `to`, whichever of them its decoder reads: a PNG
// of any size, or raw pixels its decoder sizes by their length (at least a bit a pixel, at most
// 4096 a side). The elements of a container of variants are weighed as well. False for an icon
// holding a JPEG 2000 picture: with no decoder of that format, Qt's would hand it to whichever
// decoder claims its content.
bool weighIcnsElements(const ReadAt& at, qint64 from, qint64 to, bool inContainer, ImageHeader& header)
{
    static const QByteArray jpeg2000("\0\0\0\x0cjP  \r\n\x87\n", 12);
    for (qint64 offset = from; offset + 8 <= to;) {
        const QByteArray element = at(offset, 8);
        const qint64 length = element.size() == 8 ? qint64(big32(element, 4)) : 0;
        if (length < 8 || offset + length > to)
            break;
        if (!inContainer && isIcnsContainer(element.left(4))) {
            if (!weighIcnsElements(at, offset + 8, offset + length, true, header))
                return false;
        } else if (at(offset + 8, jpeg2000.size()) == jpeg2000) {
            return false;
        } else if (!weighHeldPng(at, offset + 8, header)) {
            const int side = int(std::min<qint64>(4096, qint64(std::sqrt(double(length - 8) * 8))));
            header.canvas = atLeast(header.canvas, QSize(side, side));
        }
        offset += length;
    }
    return true;
}

bool weighIcns(const ReadAt& at, qint64 size, ImageHeader& header)
{
    const QByteArray container = at(0, 8);
    return container.size() == 8
           && weighIcnsElements(at, 8, std::min<qint64>(size, big32(container, 4)), false, header);
}

// The colours an X pixmap's first string declares, which its decoder holds in a table before any
// pixel; -1 when it declares none.
qint64 xpmColours(const QByteArray& head)
{
    const qsizetype open = head.indexOf('"');
    const qsizetype close = open < 0 ? -1 : head.indexOf('"', open + 1);
    const QList<QByteArray> values =
        close < 0 ? QList<QByteArray>() : head.mid(open + 1, close - open - 1).simplified().split(' ');
    bool ok = false;
    const qint64 colours = values.size() >= 4 ? values.at(2).toLongLong(&ok) : -1;
    return ok && colours > 0 ? colours : -1;
}

// A TIFF's header (its directory may lie at its end), a BMP's and those of the formats only
// imported are read by the decoder that will read the picture, told which one it is: a reader
// left to choose by itself would hand any content to whichever plugin claims it. What a decoder
// does not say of what it allocates is read here: the picture an icon holds, an X pixmap's colours.
ImageHeader byDecoder(QIODevice* device, const QByteArray& format, const QByteArray& head, const ReadAt& at)
{
    QImageReader reader;
    ImageHeader::prepareDecoder(reader, device, format);
    ImageHeader header;
    header.format = format;
    const QSize size = reader.size();
    if (size.width() > 0 && size.height() > 0)
        header.canvas = size;
    header.bitsPerPixel = std::max<int>(32, QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel());
    if (format == "ico" || format == "cur") {
        weighIcon(at, header);
    } else if (format == "icns") {
        if (!weighIcns(at, device->size(), header))
            return {};
    } else if (format == "xpm") {
        header.colours = xpmColours(head);
        if (header.colours < 0)
            return {};
    }
    header.highBitDepth = header.bitsPerPixel > 32;
    return header;
}

bool isTiff(const QByteArray& head)
{
    return head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4));
}

bool isBmp(const QByteArray& head)
{
    return head.size() >= 26 && head.startsWith("BM");
}

// The formats whose headers are read here rather than by their decoder.
bool readsItself(const QByteArray& head)
{
    return head.startsWith(pngSignature()) || head.startsWith("\xff\xd8\xff") || head.startsWith("GIF87a")
           || head.startsWith("GIF89a") || (head.size() >= 16 && head.startsWith("RIFF") && head.mid(8, 4) == "WEBP");
}

ImageHeader readOwn(const QByteArray& head)
{
    if (head.startsWith(pngSignature()))
        return png(head);
    if (head.startsWith("\xff\xd8\xff"))
        return jpeg(head);
    if (head.startsWith("GIF"))
        return gif(head);
    return webp(head);
}

// A portable bitmap's, grey map's or pixmap's magic: P1 to P6 and the white space that ends it.
QByteArray pnmFormat(const QByteArray& head)
{
    if (head.size() < 3 || head.at(0) != 'P' || !QByteArrayView(" \t\r\n").contains(head.at(2)))
        return {};
    switch (head.at(1)) {
    case '1':
    case '4': return "pbm";
    case '2':
    case '5': return "pgm";
    case '3':
    case '6': return "ppm";
    default: return {};
    }
}

// The formats only an import reads, told by their signatures; a wireless bitmap, which has none,
// by its file's extension and its first byte (its type, always 0).
QByteArray importedFormat(const QByteArray& head, const QString& suffix)
{
    if (head.startsWith(QByteArray("\0\0\1\0", 4)))
        return "ico";
    if (head.startsWith(QByteArray("\0\0\2\0", 4)))
        return "cur";
    if (head.startsWith("icns"))
        return "icns";
    if (const QByteArray pnm = pnmFormat(head); !pnm.isEmpty())
        return pnm;
    if (head.startsWith("/* XPM */"))
        return "xpm";
    if (head.startsWith("#define"))
        return "xbm";
    if (suffix.compare(QLatin1String("wbmp"), Qt::CaseInsensitive) == 0 && head.startsWith('\0'))
        return "wbmp";
    return {};
}

// The format its decoder reads of the head, "tiff" or "bmp", or for an import one of the formats
// only imported; empty for any other.
QByteArray decoderFormat(const QByteArray& head, ImageHeader::Formats formats, const QString& suffix)
{
    if (isTiff(head))
        return "tiff";
    if (isBmp(head))
        return "bmp";
    return formats == ImageHeader::Formats::Imports ? importedFormat(head, suffix) : QByteArray();
}

} // namespace

ImageHeader ImageHeader::read(const QByteArray& head, Formats formats)
{
    if (readsItself(head))
        return readOwn(head);
    const QByteArray format = decoderFormat(head, formats, {});
    if (format.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(head);
    buffer.open(QIODevice::ReadOnly);
    return byDecoder(&buffer, format, head, [&head](qint64 offset, qint64 count) { return head.mid(offset, count); });
}

ImageHeader ImageHeader::read(QIODevice& device, Formats formats, const QString& suffix)
{
    const ReadAt at = [&device](qint64 offset, qint64 count) {
        return device.seek(offset) ? device.read(count) : QByteArray();
    };
    const QByteArray head = headOf([&at](qint64 count) { return at(0, count); });
    if (readsItself(head))
        return readOwn(head);
    const QByteArray format = decoderFormat(head, formats, suffix);
    // The decoder reads what it needs of the file: a TIFF's directory may lie at its end.
    if (format.isEmpty() || !device.seek(0))
        return {};
    return byDecoder(&device, format, head, at);
}

void ImageHeader::prepareDecoder(QImageReader& reader, QIODevice* device, const QByteArray& format)
{
    reader.setAutoDetectImageFormat(false);
    reader.setFormat(format);
    reader.setDevice(device);
}

QByteArray ImageHeader::headOf(const std::function<QByteArray(qint64)>& first)
{
    QByteArray head = first(kHeadBytes);
    // A header read here that runs past the head is read on, in larger steps, up to
    // kMaxHeadBytes; a TIFF's or a BMP's is read from the whole image by its decoder.
    const auto needed = [&head] { return readsItself(head) ? readOwn(head).bytesNeeded : 0; };
    for (qint64 more = needed(); more > head.size() && more <= kMaxHeadBytes; more = needed()) {
        const QByteArray longer = first(qMin(kMaxHeadBytes, qMax(more, 2 * head.size())));
        if (longer.size() <= head.size())
            break;
        head = longer;
    }
    return head;
}
