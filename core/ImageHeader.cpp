#include "core/ImageHeader.h"

#include "core/PngImage.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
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

// The size of the picture an icon entry at `offset` holds: a PNG's header, or a bitmap's (whose
// height counts its mask too).
QSize iconPictureAt(const ReadAt& at, qint64 offset)
{
    const QByteArray data = at(offset, 33);
    if (data.startsWith(pngSignature()))
        return pngSizeAt(data, 0);
    if (data.size() < 12)
        return QSize();
    const qint32 width = qint32(little32(data, 4));
    const qint32 height = qint32(little32(data, 8));
    return width > 0 && height > 1 ? QSize(width, height / 2) : QSize();
}

// An icon's directory gives at most 256 a side; a picture it holds may be a PNG of any size,
// and the decoder allocates that. Every entry is weighed: a reader may be asked for any.
QSize iconCanvas(const ReadAt& at, const QSize& declared)
{
    QSize canvas = declared;
    const QByteArray directory = at(0, 6);
    if (directory.size() < 6)
        return canvas;
    const int count = std::min<int>(little16(directory, 4), 512);
    const QByteArray entries = at(6, qint64(count) * 16);
    for (int i = 0; i + 1 <= count && (i + 1) * 16 <= entries.size(); ++i) {
        const qint64 entry = qint64(i) * 16;
        const int width = byteAt(entries, entry) ? byteAt(entries, entry) : 256;
        const int height = byteAt(entries, entry + 1) ? byteAt(entries, entry + 1) : 256;
        canvas = atLeast(canvas, QSize(width, height));
        canvas = atLeast(canvas, iconPictureAt(at, little32(entries, entry + 12)));
    }
    return canvas;
}

// A macOS icon file: a list of typed elements, the larger of them PNGs.
QSize icnsCanvas(const ReadAt& at, const QSize& declared, qint64 size)
{
    QSize canvas = declared;
    for (qint64 offset = 8; offset + 8 <= size;) {
        const QByteArray element = at(offset, 8);
        const qint64 length = element.size() == 8 ? qint64(big32(element, 4)) : 0;
        if (length < 8)
            break;
        const QByteArray data = at(offset + 8, 33);
        if (data.startsWith(pngSignature()))
            canvas = atLeast(canvas, pngSizeAt(data, 0));
        offset += length;
    }
    return canvas;
}

// Every other format, as Qt's own plugins read it from the device.
ImageHeader byPlugin(QIODevice* device, const ReadAt& at)
{
    QImageReader reader(device);
    const QByteArray format = reader.format();
    if (format.isEmpty())
        return {};
    ImageHeader header;
    header.format = format;
    const QSize size = reader.size();
    if (size.width() > 0 && size.height() > 0)
        header.canvas = size;
    if (format == "ico" || format == "cur")
        header.canvas = iconCanvas(at, header.canvas);
    else if (format == "icns")
        header.canvas = icnsCanvas(at, header.canvas, device->size());
    header.animated = reader.supportsAnimation() && reader.imageCount() > 1;
    header.highBitDepth = QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel() > 32;
    return header;
}

// The formats whose headers are read here rather than by a plugin.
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

} // namespace

ImageHeader ImageHeader::read(const QByteArray& head)
{
    if (readsItself(head))
        return readOwn(head);
    QBuffer buffer;
    buffer.setData(head);
    buffer.open(QIODevice::ReadOnly);
    return byPlugin(&buffer, [&head](qint64 offset, qint64 count) { return head.mid(offset, count); });
}

ImageHeader ImageHeader::read(QIODevice& device)
{
    const ReadAt at = [&device](qint64 offset, qint64 count) {
        return device.seek(offset) ? device.read(count) : QByteArray();
    };
    const QByteArray head = headOf([&at](qint64 count) { return at(0, count); });
    if (readsItself(head))
        return readOwn(head);
    // A plugin reads what it needs of the file: a TIFF's directory may lie at its end.
    if (!device.seek(0))
        return {};
    return byPlugin(&device, at);
}

QByteArray ImageHeader::headOf(const std::function<QByteArray(qint64)>& first)
{
    QByteArray head = first(kHeadBytes);
    // A header read here that runs past the head is read on, in larger steps, up to
    // kMaxHeadBytes; a plugin's format is read from the whole image by its plugin.
    const auto needed = [&head] { return readsItself(head) ? readOwn(head).bytesNeeded : 0; };
    for (qint64 more = needed(); more > head.size() && more <= kMaxHeadBytes; more = needed()) {
        const QByteArray longer = first(qMin(kMaxHeadBytes, qMax(more, 2 * head.size())));
        if (longer.size() <= head.size())
            break;
        head = longer;
    }
    return head;
}
