#pragma once

#include <QRect>
#include <QSize>

// A frame's pixels beside those of the image decoded for it: a frame stored at a lower
// resolution than it was taken at (or a file smaller than its record) decodes to fewer pixels,
// and is never scaled up to the frame's size. Rectangles in the frame's pixels are mapped onto
// the image where its pixels are read.
namespace FramePixels {

// `rect` in the pixels of a frame of `frameSize`, in those of its image of `imageSize`, cut to
// the image. A frame whose image holds all its pixels (or a size not known) maps as it is.
inline QRect toImage(const QRect& rect, const QSize& frameSize, const QSize& imageSize)
{
    // An empty (or inverted) rectangle is the callers' "none" and stays.
    if (rect.isEmpty() || frameSize.isEmpty() || imageSize.isEmpty() || frameSize == imageSize)
        return rect;
    const double sx = double(imageSize.width()) / frameSize.width();
    const double sy = double(imageSize.height()) / frameSize.height();
    const QRect mapped = QRectF(rect.x() * sx, rect.y() * sy, rect.width() * sx, rect.height() * sy).toAlignedRect();
    return mapped.intersected(QRect(QPoint(0, 0), imageSize));
}

} // namespace FramePixels
