#pragma once

#include <QCoreApplication>
#include <QSize>
#include <QString>

// How large an image the application opens may be: a frame of a document, an image opened or
// imported, an imported image of a document. Its pixels are decoded whole (a frame 4 bytes a
// pixel, and again as the texture that shows it), so a few bytes that declare a huge picture
// would otherwise cost gigabytes. The captures themselves stay below the bound.
namespace ImageLimits {

// 256 MB decoded: twice a stitched capture of a 4K screen at the tallest texture.
constexpr qint64 kMaxPixels = qint64(8192) * 8192;

// Whether a declared size is within the bound; a size that was not declared (negative) is
// not beyond it, the decoder refuses such images itself.
inline bool fits(const QSize& size)
{
    return size.width() < 0 || size.height() < 0 || qint64(size.width()) * size.height() <= kMaxPixels;
}

// What the user is told of an image of `size` that is refused, whose decoder decodes to
// `bitsPerPixel`: one deeper than 8 bits a channel is bounded by the bytes it takes.
inline QString tooLargeMessage(const QSize& size, int bitsPerPixel = 32)
{
    if (bitsPerPixel > 32)
        return QCoreApplication::translate("ImageLimits", "This image is %1 × %2 pixels of %3 bits each, more than "
                                                          "Quillora can open (at most %4 megapixels at that depth).")
            .arg(size.width())
            .arg(size.height())
            .arg(bitsPerPixel)
            .arg(kMaxPixels * 32 / bitsPerPixel / 1000000);
    return QCoreApplication::translate("ImageLimits", "This image is %1 × %2 pixels, more than Quillora can open (at "
                                                      "most %3 megapixels).")
        .arg(size.width())
        .arg(size.height())
        .arg(kMaxPixels / 1000000);
}

// What the user is told of an image refused for the colour table its decoder would hold.
inline QString tooManyColoursMessage(qint64 colours)
{
    return QCoreApplication::translate("ImageLimits", "This image declares %1 colours, more than Quillora can open.")
        .arg(colours);
}

} // namespace ImageLimits
