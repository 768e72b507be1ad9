/*
 * Derives four colours from a frame, one for each quadrant of the selected region, by averaging
 * sparse samples, then raising saturation and limiting brightness. The entry point that takes a
 * path reads the file, the rectangle is mapped to the pixels of the decoded image, and
 * harmonizedPalette does the sampling. A null or tiny image gives an empty list.
 */
#include "capture/PaletteExtraction.h"

#include "capture/CaptureStorage.h"
#include "capture/FramePixels.h"

#include <algorithm>
#include <cmath>

namespace PaletteExtraction {

namespace {

constexpr int GridSide = 8;

// The mean of an 8 x 8 grid of samples over the quadrant from (x0, y0) to (x1, y1), exclusive:
// each row and column starts a step of an eighth of the quadrant after the one before, from its
// first pixel, each sample kept within `region`. The alpha of the pixels plays no part.
QColor meanOfQuadrant(const QImage& image, const QRect& region, int x0, int y0, int x1, int y1)
{
    // A quadrant 100 pixels wide has a step of 12.5 and is sampled at offsets 0, 12, 25 and so on
    // to 87; one 2 pixels wide reads each column four times.
    const double stepX = (x1 - x0) / double(GridSide);
    const double stepY = (y1 - y0) / double(GridSide);
    const int right = region.x() + region.width();
    const int bottom = region.y() + region.height();
    int red = 0;
    int green = 0;
    int blue = 0;
    for (int row = 0; row < GridSide; ++row) {
        const int y = std::clamp(y0 + int(std::trunc(row * stepY)), region.y(), bottom);
        for (int column = 0; column < GridSide; ++column) {
            const int x = std::clamp(x0 + int(std::trunc(column * stepX)), region.x(), right);
            const QColor pixel = image.pixelColor(x, y);
            red += pixel.red();
            green += pixel.green();
            blue += pixel.blue();
        }
    }
    constexpr int samples = GridSide * GridSide;
    return QColor(red / samples, green / samples, blue / samples);
}

QColor harmonize(const QColor& mean)
{
    float hue = 0;
    float saturation = 0;
    float value = 0;
    float alpha = 0;
    mean.getHsvF(&hue, &saturation, &value, &alpha);
    // Saturation 0.5 becomes 0.95, and from about 0.53 up it is capped at 1; value is kept within
    // 0.25 to 0.85. A grey mean stays grey, since Qt gives it hue -1 and treats that as
    // achromatic.
    saturation = std::min(1.0f, std::fma(saturation, 1.6f, 0.15f));
    value = value > 0.85f ? 0.85f : std::max(value, 0.25f);
    QColor harmonized;
    harmonized.setHsvF(hue, saturation, value, alpha);
    return harmonized;
}

} // namespace

QList<QColor> harmonizedPalette(const QImage& frame, const QRect& selection)
{
    if (frame.width() < 4 || frame.height() < 4)
        return {};
    QRect region = selection.intersected(frame.rect());
    // A selection outside the frame or under 4 pixels on a side falls back to the whole frame, so
    // each quadrant is at least 2 pixels each way.
    if (region.width() < 4 || region.height() < 4)
        region = frame.rect();
    const int left = region.x();
    const int top = region.y();
    const int right = left + region.width();
    const int bottom = top + region.height();
    const int midX = left + (right - left) / 2;
    const int midY = top + (bottom - top) / 2;
    // The order is top left, top right, bottom left, bottom right.
    return {
        harmonize(meanOfQuadrant(frame, region, left, top, midX, midY)),
        harmonize(meanOfQuadrant(frame, region, midX, top, right, midY)),
        harmonize(meanOfQuadrant(frame, region, left, midY, midX, bottom)),
        harmonize(meanOfQuadrant(frame, region, midX, midY, right, bottom)),
    };
}

QList<QVariant> paletteOfFrameImage(const QImage& image, const QRect& rect, const QSize& frameSize)
{
    QList<QVariant> colors;
    // For a 3840 x 2160 frame stored as 1920 x 1080, the rectangle is halved before sampling.
    for (const QColor& color : harmonizedPalette(image, FramePixels::toImage(rect, frameSize, image.size())))
        colors.append(QVariant::fromValue(color));
    return colors;
}

} // namespace PaletteExtraction

QList<QVariant> extractHarmonizedPalette(const QString& path, const QRect& rect, const QSize& size)
{
    if (path.isEmpty())
        return {};
    return PaletteExtraction::paletteOfFrameImage(CaptureStorage::readFrame(path, size), rect, size);
}
