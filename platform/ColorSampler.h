#pragma once

#include <QImage>
#include <QStringList>

// Reads the colours around a point of a small image grabbed about the cursor: the grid the
// eyedropper's loupe shows. Stateless; callable from any thread.
namespace ColorSampler {

// The colour names ("#rrggbb", alpha dropped) of the (2 × radius + 1)² pixels around (x, y),
// row by row from the top-left; a position outside the image gives "#000000". A negative radius
// or a null image gives an empty list.
QStringList sampleFromImage(const QImage& image, int x, int y, int radius);

} // namespace ColorSampler
