#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>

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

} // namespace PaletteExtraction
