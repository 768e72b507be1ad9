#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <functional>

class QIODevice;
class QImageReader;

// What the first bytes of an image say of the picture its decoder makes: the format, told by
// the content (only a format without a signature by its file's name), and the canvas the decoder
// allocates. For most formats
// that is the picture's size; a GIF's decoder allocates its logical screen whatever its images
// are, an animated WebP's its canvas. Reads no pixels. Any thread.
//
// This is where every picture from outside is given its decoder. The formats read are the raster
// formats of pictures: PNG, JPEG, GIF, WebP, TIFF and BMP; an image imported from a file may also
// be any other raster format the image writers encode: an icon or cursor, a macOS icon, a
// portable bitmap, grey map or pixmap, an X bitmap or pixmap, or a wireless bitmap. Any other
// content is no image, whatever its name: a vector picture's decoder would fetch the files and
// pictures it names (from the user's folders, or decoding embedded ones each as large as its own
// header says) and may nest without end. A format is told by its content; only the wireless
// bitmap, which has no signature, is told by its file's extension, and only where no other
// format's signature says otherwise.
struct ImageHeader
{
    // The formats a picture is read in.
    enum class Formats {
        Pictures, // what is opened, handed over, pasted or held in a document
        Imports,  // those and the other raster formats an image imported from a file may be
    };

    QByteArray format; // as QImageReader names it ("png", "jpeg", "gif", "webp", ...); empty: no image
    QSize canvas;      // what the decoder allocates; invalid when the bytes do not say
    bool animated = false;
    bool highBitDepth = false; // more than 8 bits a channel, which Qt's own decoders keep
    // The depth the decoder decodes to, before the picture is brought to 8 bits a channel: 32
    // for the formats decoded here straight into 8 bits, Qt's format for TIFF and BMP (a TIFF of
    // floating-point samples is decoded at 128).
    int bitsPerPixel = 32;
    // The colours of the table its decoder holds beside the pixels (an X pixmap's), each costing
    // kBytesPerColour.
    qint64 colours = 0;
    static constexpr qint64 kBytesPerColour = 64;
    // For a head that ends before the header does (a JPEG's frame header may follow large
    // metadata segments): how many bytes from the start say it; 0 when the head says all it can.
    qint64 bytesNeeded = 0;

    bool isImage() const { return !format.isEmpty() && canvas.width() > 0 && canvas.height() > 0; }
    qint64 pixels() const { return isImage() ? qint64(canvas.width()) * canvas.height() : 0; }
    // What the decoder allocates for the picture.
    qint64 decodedBytes() const { return pixels() * bitsPerPixel / 8 + colours * kBytesPerColour; }

    // `head` is the start of the file, or all of it. A TIFF whose directory lies further on (at
    // its end) says nothing of a head that stops short of it.
    static ImageHeader read(const QByteArray& head, Formats formats = Formats::Pictures);
    // The header of the image the device holds from its start, reading as much as it takes.
    // `suffix` is the extension of the file's name, which tells a format that has no signature.
    static ImageHeader read(QIODevice& device, Formats formats = Formats::Pictures, const QString& suffix = {});

    // The first bytes of an image that say its header: the first kHeadBytes, or more up to
    // kMaxHeadBytes where the header runs on. `first(n)` gives the first n bytes of the image,
    // fewer when it is shorter.
    static QByteArray headOf(const std::function<QByteArray(qint64 bytes)>& first);
    static constexpr qint64 kHeadBytes = 64 << 10;
    static constexpr qint64 kMaxHeadBytes = 4 << 20;

    // Sets `reader` to read `device` with the decoder of `format` alone (one read() told),
    // never one that another plugin's look at the content would choose.
    static void prepareDecoder(QImageReader& reader, QIODevice* device, const QByteArray& format);
};
