#pragma once

#include "core/DecodeBudget.h"
#include "core/ImageHeader.h"
#include "core/ImageLimits.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <chrono>

// The one reader of the images that come from outside: a file opened as a capture or imported
// into one, a document's frames and imported images, the clipboard's image. Every way in reads
// through it with the same bounds, so that a few bytes cost what the picture they hold costs:
// - the size weighed is the canvas the decoder allocates (ImageHeader: a GIF's logical screen,
//   an animation's canvas, the largest picture an icon holds), before any pixel is decoded;
// - PNG, JPEG and still WebP are decoded once, straight into the image returned, at 8 bits a
//   channel (a 16-bit PNG is never held at 16 first); a PNG whose data cannot hold its rows is
//   refused before anything is allocated; a JPEG of more scans than any real file has
//   (JpegDecoder::maxScans) is refused as the stored pictures' reader refuses it;
// - GIF, TIFF and BMP, and for an import from a file the other raster formats ImageHeader names,
//   are decoded by Qt's decoder of that format alone (ImageHeader gives every picture its
//   decoder), a picture deeper than 8 bits a channel weighed at the depth its decoder decodes to
//   and then brought down to 8, an X pixmap's colour table weighed with its pixels; no other
//   format is read;
// - a decode that spends its DecodeBudget gives up, the picture unreadable;
// - the picture comes back at the size its file holds, never larger: a caller showing it at a
//   larger size scales it where it draws.
// Static and reentrant: any thread. A picture at the bound takes a second or more to decode, so
// the interface reads through it on a worker thread.
struct ImageReadLimits
{
    qint64 maxPixels = ImageLimits::kMaxPixels;
    // When both sides are above 0, a larger picture comes back scaled down to fit in it, keeping
    // its aspect (a JPEG decoded at the reduction that still covers it).
    QSize fitIn;
    // The decode's budget of processor time.
    std::chrono::milliseconds processorTime = DecodeBudget::kDefault;
    // The formats read: an import from a file also reads the raster formats only imported.
    ImageHeader::Formats formats = ImageHeader::Formats::Pictures;
};

class BoundedImageReader
{
public:
    enum class Outcome {
        Decoded,
        NoImage,  // no picture of a format we read, or no size
        TooLarge, // a canvas beyond the limit
        Damaged,  // the header is sound, the picture is not there
        GivenUp,  // the decode spent its budget, or the program is ending
    };

    using Limits = ImageReadLimits;

    struct Result
    {
        Outcome outcome = Outcome::NoImage;
        ImageHeader header;
        QImage image; // null unless decoded

        bool ok() const { return outcome == Outcome::Decoded; }
        // What the user is told of a refusal (empty when decoded).
        QString message() const;
    };

    BoundedImageReader() = delete;

    // The header alone: Decoded when the bytes start an image within the limits (no image then).
    static Result check(const QByteArray& head, const Limits& limits = {});
    // check() of a file, which also weighs what a header alone cannot say without decoding: a
    // PNG whose image data cannot hold its rows is Damaged. Reads the head and the chunks' headers.
    static Result checkFile(const QString& path, const Limits& limits = {});
    static Result read(const QByteArray& bytes, const Limits& limits = {});
    // An image decoded already (one this process holds), weighed by the same limits; it comes back
    // as it is when within them.
    static Result weigh(const QImage& image, const Limits& limits = {});
    // A file of more than kMaxFileBytes is refused unread.
    static Result readFile(const QString& path, const Limits& limits = {});

    // Twice what the largest picture within the bound takes uncompressed at 4 bytes a pixel.
    static constexpr qint64 kMaxFileBytes = ImageLimits::kMaxPixels * 8;
};
