#pragma once

#include <QByteArray>
#include <QSize>

#include <functional>

class QIODevice;

// What the first bytes of an image say of the picture its decoder makes: the format, told by
// the content and never by a file name, and the canvas the decoder allocates. For most formats
// that is the picture's size; a GIF's decoder allocates its logical screen whatever its images
// are, an animated WebP's its canvas, and an icon holds pictures (PNG among them) larger than its
// directory says, where QImageReader::size() reports the first image's size or the directory's.
// Reads no pixels. Any thread.
struct ImageHeader
{
    QByteArray format; // as QImageReader names it ("png", "jpeg", "gif", "webp", ...); empty: no image
    QSize canvas;      // what the decoder allocates; invalid when the bytes do not say
    bool animated = false;
    bool highBitDepth = false; // more than 8 bits a channel, which Qt's own decoders keep
    // For a head that ends before the header does (a JPEG's frame header may follow large
    // metadata segments): how many bytes from the start say it; 0 when the head says all it can.
    qint64 bytesNeeded = 0;

    bool isImage() const { return !format.isEmpty() && canvas.width() > 0 && canvas.height() > 0; }
    qint64 pixels() const { return isImage() ? qint64(canvas.width()) * canvas.height() : 0; }

    // `head` is the start of the file, or all of it. Plugins' formats whose headers lie further
    // on (a TIFF's directory at its end) say nothing of a head that stops short of them.
    static ImageHeader read(const QByteArray& head);
    // The header of the image the device holds from its start, reading as much as it takes.
    static ImageHeader read(QIODevice& device);

    // The first bytes of an image that say its header: the first kHeadBytes, or more up to
    // kMaxHeadBytes where the header runs on. `first(n)` gives the first n bytes of the image,
    // fewer when it is shorter.
    static QByteArray headOf(const std::function<QByteArray(qint64 bytes)>& first);
    static constexpr qint64 kHeadBytes = 64 << 10;
    static constexpr qint64 kMaxHeadBytes = 4 << 20;
};
