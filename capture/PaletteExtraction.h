#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariant>

// The capture's harmonized palette: four colours sampled from the four quadrants of a frame's
// selection, made livelier and held to a middle brightness, for the "Capture" gradient of the
// artboard background. A pure function, safe on any thread.
namespace PaletteExtraction {

// Top-left, top-right, bottom-left and bottom-right quadrants of `selection` (the whole frame
// when the selection, clipped to the frame, is smaller than 4 x 4 pixels): each the mean colour,
// in whole units, of an 8 x 8 grid of samples an eighth of the quadrant apart from its first
// pixel, its saturation s raised to min(1, 1.6 s + 0.15) and its value held to 0.25 .. 0.85,
// opaque. Empty for a frame narrower or lower than 4 pixels.
QList<QColor> harmonizedPalette(const QImage& frame, const QRect& selection);

// The palette of `image`, decoded for a frame of `frameSize` pixels, with `rect` in the frame's
// pixels: an image stored with fewer pixels than its frame has the selection scaled onto what
// it holds. The colours as QVariant(QColor).
QList<QVariant> paletteOfFrameImage(const QImage& image, const QRect& rect, const QSize& frameSize);

} // namespace PaletteExtraction

// paletteOfFrameImage of the frame file at `path`, read for a frame of `size` pixels
// (CaptureStorage::readFrame). Empty for an empty path, a file that does not decode or an image
// smaller than 4 x 4 pixels. Any thread; it touches nothing but the file.
QList<QVariant> extractHarmonizedPalette(const QString& path, const QRect& rect, const QSize& size);
